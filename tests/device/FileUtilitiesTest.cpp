/*
 * Checks path handling and file operations in two groups. The path tests compare texts and need no
 * files, apart from the base directory, which is shared by the process and set back to empty. The
 * FileOpsTest cases work in a fresh temporary folder with a recorder registered for system
 * messages, since failed operations are expected to return false and, in the cases checked here,
 * tell the operator why. The full-disk case runs in a forked child because its limit cannot be
 * confined to one call.
 */
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "device/FileUtilities.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"

namespace fs = boost::filesystem;
using namespace KPN::Utility;

namespace {

TEST(FileUtilities, NormalizeAndSplit) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a/./b/../c", "a\\c\\"},
               {"/x//y/", "\\x\\y\\"},
               {"../a", "a\\"},
               {"/", "\\"},
               {"", ""},
               {"\\\\server\\share\\dir", "\\\\server\\share\\dir\\"},
               {"\\a", "\\a\\"},
               {"/a", "\\a\\"}};
  for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
  // The title loses the folder and the last extension. A dot in a folder name does not count, and
  // ".hidden" is all extension, so nothing is left.
  EXPECT_EQ(GetFileTitle("/data/archive.tar.gz"), "archive.tar");
  EXPECT_EQ(GetFileTitle("dir.old/file"), "file");
  EXPECT_EQ(GetFileTitle("a/.hidden"), "");
  EXPECT_EQ(GetFileTitle(""), "");
  EXPECT_EQ(ToPlatformPath("a/b/"), "a\\b");
  // The closing separator is removed unless it is the whole path, because the root would otherwise
  // become empty.
  EXPECT_EQ(ToPlatformPath("/"), "\\");
  EXPECT_EQ(GetDirectoryPart("a/b/c.txt"), "a\\b");
  EXPECT_EQ(GetDirectoryPart("c.txt"), "");
  EXPECT_EQ(GetDirectoryPart("/"), "\\");
}

TEST(FileUtilities, AbsolutePathsUseTheBaseDirectoryOnceSet) {
  SetBaseDirectory("");
  EXPECT_EQ(MakeAbsolutePath("x/y"), "x\\y\\");
  SetBaseDirectory("\\proj");
  EXPECT_EQ(MakeAbsolutePath("x/y"), "\\proj\\x\\y\\");
  EXPECT_EQ(MakeAbsolutePath("/abs"), "\\abs\\");
  // The base directory stays set for the process, so later tests would get other absolute paths
  // without this.
  SetBaseDirectory("");
}

class Recorder : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    ids.push_back(id);
    texts.push_back(text);
  }
  std::vector<SystemMessage::ID> ids;
  std::vector<std::string> texts;
};

class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name into its argument, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/kaveno-fileops-XXXXXX";
    dir = mkdtemp(tmpl);
    recorder = boost::make_shared<Recorder>();
    SystemMessage::RegisterObserver(recorder);
  }
  void TearDown() override {
    SystemMessage::ClearObservers();
    fs::remove_all(dir);
  }
  std::string dir;
  boost::shared_ptr<Recorder> recorder;
};

TEST_F(FileOpsTest, FreeSpaceAndSizes) {
  EXPECT_TRUE(CheckFreeDiskSpace(dir, 1));
  // 2^62 bytes is more than a disk offers, so this must fail. One message in total also shows that
  // the successful check before it stayed silent.
  EXPECT_FALSE(CheckFreeDiskSpace(dir, 1ull << 62));
  ASSERT_EQ(recorder->ids.size(), 1u);
  EXPECT_EQ(recorder->ids[0], 21);
  // The message gives the needed kilobytes cut to 32 bits: 2^62 / 1024 is 2^52, whose low 32 bits
  // are 0, so "0" is looked for.
  EXPECT_NE(recorder->texts[0].find(std::to_string((1ull << 62) / 1024 & 0xFFFFFFFFu)), std::string::npos);
  EXPECT_EQ(GetPathSize(dir), 0u);
  // The temporary stream closes at the end of the statement, so the five bytes are in the file
  // before its size is asked.
  std::ofstream(dir + "/f.bin") << "12345";
  EXPECT_EQ(GetPathSize(dir + "/f.bin"), 5u);
}

TEST_F(FileOpsTest, CopyMoveDelete) {
  const std::string src = dir + "/src.txt";
  std::ofstream(src) << "data";
  EXPECT_TRUE(CopyFileCreatingPath(src, dir + "/deep/er/copy.txt"));
  EXPECT_TRUE(fs::exists(dir + "/deep/er/copy.txt"));
  std::string upper = src;
  // "src.txt" has 7 characters, so this index hits its first letter. Names that differ in case
  // alone count as one file, and copying a file onto itself succeeds.
  upper[upper.size() - 7] = 'S';  // same file, other letter case
  EXPECT_TRUE(CopyFileCreatingPath(src, upper));
  EXPECT_FALSE(CopyFileCreatingPath(dir + "/missing.txt", dir + "/x.txt"));
  // The folder "moved" does not exist yet; the move makes it, as the copy above made "deep/er".
  EXPECT_TRUE(MoveFile(dir + "/deep/er/copy.txt", dir + "/moved/copy.txt"));
  EXPECT_FALSE(fs::exists(dir + "/deep/er/copy.txt"));
  EXPECT_TRUE(fs::exists(dir + "/moved/copy.txt"));
  EXPECT_TRUE(DeleteFile(dir + "/moved/copy.txt"));
  EXPECT_FALSE(fs::exists(dir + "/moved/copy.txt"));
  EXPECT_FALSE(DeleteFile(dir + "/nofolder/x.txt"));
}

// A copy that meets a full disk (here the file-size limit, with SIGXFSZ
// ignored as the programs do) is reported to the operator, the program goes
// on, and the old file stays whole with nothing beside it. In a child: the
// limit is the process's.
TEST_F(FileOpsTest, ACopyThatMeetsAFullDiskIsReportedAndKeepsTheOldFile) {
  const std::string source = dir + "/big.bin", target = dir + "/copy.bin";
  std::ofstream(source, std::ios::binary) << std::string(1 << 20, 'n');
  std::ofstream(target, std::ios::binary) << "the old copy";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The exit codes 10 to 13 tell the parent which step failed. Leaving through _exit skips the
  // fixture's TearDown, which would delete the folder the parent still has to look at.
  if (child == 0) {
    // Without this the signal would end the child at the limit, and the write could not come back
    // as an error.
    std::signal(SIGXFSZ, SIG_IGN);
    // The 1 MiB source is far above these 64 KiB, so the copy breaks off part way.
    const struct rlimit limit = {64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
    if (CopyFileReplacing(source, target)) ::_exit(11);
    if (recorder->texts.size() != 1 || recorder->texts[0].find("copy.bin") == std::string::npos) ::_exit(12);
    // The program goes on: a copy within the limit still works.
    std::ofstream(dir + "/small.bin") << "small";
    if (!CopyFileReplacing(dir + "/small.bin", dir + "/small-copy.bin")) ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(0, WEXITSTATUS(status));
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ("the old copy", std::string(std::istreambuf_iterator<char>(in), {}));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory order is not defined, so the names are sorted. The full list is compared because a
  // leftover partial copy would appear as an extra name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"big.bin", "copy.bin", "small-copy.bin", "small.bin"}), names);
}

TEST_F(FileOpsTest, FoldersThatCannotBeMadeAreReported) {
  std::ofstream(dir + "/blocker") << "a file where a folder should go";
  // A regular file stands where the parent folder would have to be, so creating "sub" must fail
  // whatever rights the test runs with.
  EXPECT_FALSE(CopyFileCreatingPath(dir + "/blocker", dir + "/blocker/sub/x.txt"));
  ASSERT_FALSE(recorder->texts.empty());
  EXPECT_NE(recorder->texts.back().find("Cannot create path '"), std::string::npos);
  // A path with a drive letter is refused.
  EXPECT_FALSE(CreateDirectoryPath("C:\\x", 100));
  EXPECT_TRUE(CreateDirectoryPath(dir + "/made/here", 100));
  EXPECT_TRUE(fs::is_directory(dir + "/made/here"));
}

TEST_F(FileOpsTest, UncPathsAreProbedNotCreated) {
  // A path that does not start with a double separator names no server, so the answer is no.
  EXPECT_FALSE(IsUncServerReachable("/not/unc", 100));
  // Nothing listens on port 445 of this machine's loopback.
  EXPECT_FALSE(CreateDirectoryPath("\\\\127.0.0.1\\share\\x", 300));
  EXPECT_FALSE(IsUncServerReachable("\\\\127.0.0.1", 300));
}

}  // namespace
