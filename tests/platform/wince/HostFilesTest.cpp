// The host's plain paths as the runtime asks about them: what a path is,
// folders made once with their permissions and again without harm, the
// file names of a folder.
#include "platform/wince/HostFiles.h"

#include "tests/platform/wince/FileTestDir.h"

#include <fcntl.h>

#include <algorithm>

namespace {

class HostFiles : public FileTestDir {};

TEST_F(HostFiles, APathIsAFileAFolderOrNotThere) {
  WriteText(root_ + "/file.txt", "12345");
  struct Case {
    const char* what;
    std::string path;
    bool exists, directory, regular, missing;
    std::int64_t size;
  };
  for (const Case& c : {Case{"a file", root_ + "/file.txt", true, false, true, false, 5},
                        Case{"a folder", root_, true, true, false, false, -1},
                        Case{"nothing", root_ + "/gone", false, false, false, true, 0},
                        Case{"no path", std::string(), false, false, false, true, 0}}) {
    SCOPED_TRACE(c.what);
    const wince::HostFileStatus status = wince::StatHostPath(c.path);
    EXPECT_EQ(c.exists, status.exists);
    EXPECT_EQ(c.directory, status.directory);
    EXPECT_EQ(c.regular, status.regular);
    EXPECT_EQ(c.missing, status.missing);
    if (c.size >= 0) {
      EXPECT_EQ(c.size, status.size);
    }
    EXPECT_EQ(c.exists, status.modified != 0);
  }
}

TEST_F(HostFiles, AFolderIsMadeWithItsPermissionsAndAgainWithoutFailing) {
  const std::string folder = root_ + "/private";
  ASSERT_TRUE(wince::MakeHostFolder(folder, 0700));
  EXPECT_TRUE(wince::IsHostDirectory(folder));
  EXPECT_TRUE(wince::MakeHostFolder(folder, 0700));
  struct stat info;
  ASSERT_EQ(0, ::stat(folder.c_str(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777u);
  ASSERT_TRUE(wince::SetHostPermissions(folder, 0750));
  ASSERT_EQ(0, ::stat(folder.c_str(), &info));
  EXPECT_EQ(0750u, info.st_mode & 0777u);
  // A folder above that is not there fails, and says why.
  EXPECT_FALSE(wince::MakeHostFolder(root_ + "/none/below", 0700));
  EXPECT_FALSE(wince::HostErrorText().empty());
}

TEST_F(HostFiles, AFolderListsItsFilesNotItsFolders) {
  WriteText(root_ + "/a.txt", "a");
  WriteText(root_ + "/b.txt", "b");
  ASSERT_TRUE(wince::MakeHostFolder(root_ + "/sub", 0700));
  std::vector<std::string> names = wince::ListHostFileNames(root_);
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), names);
  EXPECT_TRUE(wince::ListHostFileNames(root_ + "/gone").empty());
}

TEST_F(HostFiles, ADescriptorIsKnownByTheFileBehindIt) {
  WriteText(root_ + "/a.txt", "a");
  WriteText(root_ + "/b.txt", "b");
  const int a = ::open((root_ + "/a.txt").c_str(), O_RDONLY | O_CLOEXEC);
  const int again = ::open((root_ + "/a.txt").c_str(), O_RDONLY | O_CLOEXEC);
  const int b = ::open((root_ + "/b.txt").c_str(), O_RDONLY | O_CLOEXEC);
  std::uint64_t device[3] = {}, file[3] = {};
  ASSERT_TRUE(wince::DescriptorIdentity(a, device[0], file[0]));
  ASSERT_TRUE(wince::DescriptorIdentity(again, device[1], file[1]));
  ASSERT_TRUE(wince::DescriptorIdentity(b, device[2], file[2]));
  EXPECT_EQ(device[0], device[1]);
  EXPECT_EQ(file[0], file[1]);
  EXPECT_NE(file[0], file[2]);
  ::close(a);
  ::close(again);
  ::close(b);
  EXPECT_FALSE(wince::DescriptorIdentity(b, device[2], file[2]));
  EXPECT_FALSE(wince::DescriptorIdentity(-1, device[2], file[2]));
}

}  // namespace
