// The host's plain paths as the runtime asks about them: what a path is,
// folders made once with their permissions and again without harm, the
// file names of a folder.
#include "platform/wince/HostFiles.h"
#include "platform/wince/HostFile.h"

#include "tests/platform/wince/FileTestDir.h"

#include <fcntl.h>

#include <algorithm>

namespace {

class HostFiles : public FileTestDir {};

TEST_F(HostFiles, APathIsAFileAFolderOrNotThere) {
  WriteText(m_root + "/file.txt", "12345");
  struct Case {
    const char* what;
    std::string path;
    bool exists, directory, regular, missing;
    std::int64_t size;
  };
  // A size of -1 means that the size is not compared, since a folder's size depends on the file
  // system. An empty path gets the same answer as a name that is not there: missing, with size 0.
  for (const Case& c : {Case{"a file", m_root + "/file.txt", true, false, true, false, 5},
                        Case{"a folder", m_root, true, true, false, false, -1},
                        Case{"nothing", m_root + "/gone", false, false, false, true, 0},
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
    // The time of the last change must be nonzero just when something was found, so a missing path
    // reports 0.
    EXPECT_EQ(c.exists, status.modified != 0);
  }
}

TEST_F(HostFiles, AFolderIsMadeWithItsPermissionsAndAgainWithoutFailing) {
  const std::string folder = m_root + "/private";
  ASSERT_TRUE(wince::MakeHostFolder(folder, 0700));
  EXPECT_TRUE(wince::IsHostDirectory(folder));
  // The folder is there by now, and the call still succeeds, so a caller need not look first.
  EXPECT_TRUE(wince::MakeHostFolder(folder, 0700));
  struct stat info;
  ASSERT_EQ(0, ::stat(folder.c_str(), &info));
  // The mask drops the bits of st_mode that tell the file type and keeps the nine permission bits.
  EXPECT_EQ(0700u, info.st_mode & 0777u);
  ASSERT_TRUE(wince::SetHostPermissions(folder, 0750));
  ASSERT_EQ(0, ::stat(folder.c_str(), &info));
  EXPECT_EQ(0750u, info.st_mode & 0777u);
  // A folder above that is not there fails, and says why.
  EXPECT_FALSE(wince::MakeHostFolder(m_root + "/none/below", 0700));
  EXPECT_FALSE(wince::HostErrorText().empty());
}

TEST_F(HostFiles, AFolderListsItsFilesNotItsFolders) {
  WriteText(m_root + "/a.txt", "a");
  WriteText(m_root + "/b.txt", "b");
  ASSERT_TRUE(wince::MakeHostFolder(m_root + "/sub", 0700));
  std::vector<std::string> names = wince::ListHostFileNames(m_root);
  // The order in which a folder gives its entries is not fixed, so the names are sorted before
  // they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), names);
  // A folder that is not there gives an empty list, which the result alone does not tell from a
  // folder without files.
  EXPECT_TRUE(wince::ListHostFileNames(m_root + "/gone").empty());
}

TEST_F(HostFiles, ADescriptorIsKnownByTheFileBehindIt) {
  WriteText(m_root + "/a.txt", "a");
  WriteText(m_root + "/b.txt", "b");
  const int a = ::open((m_root + "/a.txt").c_str(), O_RDONLY | O_CLOEXEC);
  // A second open of a.txt gives another descriptor number but the same device and file numbers.
  // b.txt lies in the same folder, so only its file number is expected to differ.
  const int again = ::open((m_root + "/a.txt").c_str(), O_RDONLY | O_CLOEXEC);
  const int b = ::open((m_root + "/b.txt").c_str(), O_RDONLY | O_CLOEXEC);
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
  // The number in b was valid until the close above. It now fails just as -1 does, which was never
  // a descriptor.
  EXPECT_FALSE(wince::DescriptorIdentity(b, device[2], file[2]));
  EXPECT_FALSE(wince::DescriptorIdentity(-1, device[2], file[2]));
}

TEST_F(HostFiles, AFileIsWrittenInPlaceAndMadePrivateAnew) {
  // Three HostFile objects use this path one after the other, each in a block of its own, so that
  // its life is over before the file is looked at from outside.
  const std::string path = m_root + "/data.bin";
  WriteText(path, "0123456789");
  ::chmod(path.c_str(), 0644);
  {
    // Written in place: the rest stays.
    wince::HostFile file(path, wince::HostFile::Write);
    ASSERT_TRUE(file.Ok());
    const std::uint8_t ab[] = {'a', 'b'};
    // Takes the bytes, their count and the offset: two bytes at offset 3 replace "34", so the
    // length stays 10.
    EXPECT_TRUE(file.WriteAt(ab, 2, 3));
    std::uint64_t size = 0;
    EXPECT_TRUE(file.Size(size));
    EXPECT_EQ(10u, size);
    EXPECT_TRUE(file.Sync());
    EXPECT_TRUE(file.Close());
  }
  EXPECT_EQ("012ab56789", ReadText(path));
  {
    wince::HostFile file(path, wince::HostFile::Read);
    std::uint8_t four[4] = {};
    // Four bytes from offset 2 are "2ab5". From offset 8 only two of the ten are left, and the
    // call then fails instead of giving a part.
    ASSERT_TRUE(file.ReadAt(four, 4, 2));
    EXPECT_EQ("2ab5", std::string(four, four + 4));
    // Past the end there is not enough.
    EXPECT_FALSE(file.ReadAt(four, 4, 8));
    std::uint8_t all[16] = {};
    // Reads on from the file's own position, which the ReadAt calls have not moved. 16 bytes are
    // asked for and the ten there are come back; the next call gives 0 for the end.
    EXPECT_EQ(10, file.ReadOn(all, sizeof all));
    EXPECT_EQ(0, file.ReadOn(all, sizeof all));
  }
  {
    // Made anew: empty, and only for this user, though it was not before.
    wince::HostFile file(path, wince::HostFile::CreatePrivate);
    ASSERT_TRUE(file.Ok());
  }
  EXPECT_EQ("", ReadText(path));
  struct stat info;
  ASSERT_EQ(0, ::stat(path.c_str(), &info));
  // The file was there with mode 0644, and the mode given to open counts only for a file that it
  // creates. The permissions of an existing file therefore have to be changed as well.
  EXPECT_EQ(0600u, info.st_mode & 0777u);
  // Neither Read nor Write creates a missing file. The object is built all the same, and Ok tells
  // that the open failed.
  EXPECT_FALSE(wince::HostFile(m_root + "/gone", wince::HostFile::Read).Ok());
  EXPECT_FALSE(wince::HostFile(m_root + "/gone", wince::HostFile::Write).Ok());
}

}  // namespace
