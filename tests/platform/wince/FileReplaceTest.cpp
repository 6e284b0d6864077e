#include "FileTestDir.h"

#include "platform/wince/FileReplace.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class FileReplace : public FileTestDir {};

// A replaced file keeps who may read it: a private file stays private, a new
// one gets the mode it is made with.
TEST_F(FileReplace, TheReplacedFileKeepsItsPermissions) {
  const std::string privateFile = root_ + "/private.txt";
  WriteText(privateFile, "old");
  ASSERT_EQ(0, ::chmod(privateFile.c_str(), 0600));
  ASSERT_TRUE(wince::ReplaceFileContents(privateFile, "new"));
  EXPECT_EQ("new", ReadText(privateFile));
  EXPECT_EQ(0600u, ModeOf(privateFile));

  const std::string fresh = root_ + "/fresh.txt";
  ASSERT_TRUE(wince::ReplaceFileContents(fresh, "one", 0640));
  EXPECT_EQ(0640u, ModeOf(fresh));
  ASSERT_TRUE(wince::ReplaceFileContents(root_ + "/default.txt", "two"));
  EXPECT_EQ(0644u, ModeOf(root_ + "/default.txt"));
}

}  // namespace
