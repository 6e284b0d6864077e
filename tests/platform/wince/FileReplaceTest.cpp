#include "FileTestDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <random>
#include <set>

#include "platform/wince/FileReplace.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* listing = ::opendir(folder.c_str())) {
    while (const struct dirent* entry = ::readdir(listing))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
    ::closedir(listing);
  }
  return names;
}

class FileReplace : public FileTestDir {};

// Writers killed at any moment of a save leave the old file or the new one
// whole, and after the next save of the same file nothing but the file is
// left in its folder (a power cut during each save must not fill the disk).
TEST_F(FileReplace, KilledWritersLeaveNothingOnceTheFileIsSavedAgain) {
  const std::string folder = m_root + "/data", path = folder + "/copy.bin";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
  const std::string versions[2] = {std::string(4 << 20, 'a'), std::string(3 << 20, 'b')};
  ASSERT_TRUE(wince::ReplaceFileContents(path, versions[0]));
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay(0, 30000);
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      for (unsigned n = 0;; ++n) wince::ReplaceFileContents(path, versions[n % 2]);
    ::usleep(static_cast<useconds_t>(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    const std::string text = ReadText(path);
    EXPECT_TRUE(text == versions[0] || text == versions[1]) << round << ": " << text.size() << " bytes";
  }
  ASSERT_TRUE(wince::ReplaceFileContents(path, "last"));
  EXPECT_EQ(Entries(folder), std::set<std::string>{"copy.bin"});
  EXPECT_EQ("last", ReadText(path));
}

// What a killed writer left goes at the next save of its file; a copy a
// live writer holds, names of another form and other files' copies stay.
TEST_F(FileReplace, TheNextSaveRemovesOnlyAbandonedCopiesOfItsFile) {
  const std::string folder = m_root + "/data";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
  struct Case {
    const char* name;
    bool held;
    bool stays;
  } cases[] = {
      {"f.txt.~Ab3dE9", false, false},                                 // abandoned: goes
      {"f.txt.~zzzzzz", false, false}, {"f.txt.~Held01", true, true},  // a live writer holds it
      {"f.txt.~short", false, true},                                   // not six characters
      {"f.txt.~Ab3dE9x", false, true}, {"f.txt.backup", false, true},  // the user's own file
      {"f.txt.Ab3dE9", false, true},                                   // another form
      {"g.txt.~Ab3dE9", false, true},                                  // another file's
      {"xf.txt.~Ab3dE9", false, true},
  };
  std::vector<int> holders;
  for (const Case& c : cases) {
    WriteText(folder + "/" + c.name, "x");
    if (!c.held) continue;
    const int fd = ::open((folder + "/" + c.name).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ::flock(fd, LOCK_EX));
    holders.push_back(fd);
  }
  ASSERT_TRUE(wince::ReplaceFileContents(folder + "/f.txt", "new"));
  const std::set<std::string> left = Entries(folder);
  for (const Case& c : cases) EXPECT_EQ(c.stays, left.count(c.name) == 1) << c.name;
  EXPECT_EQ(1u, left.count("f.txt"));
  // A sweep of the folder (a start) takes every file's abandoned copies.
  wince::RemoveAbandonedReplacementsIn(folder);
  const std::set<std::string> swept = Entries(folder);
  EXPECT_EQ(0u, swept.count("g.txt.~Ab3dE9"));
  EXPECT_EQ(0u, swept.count("xf.txt.~Ab3dE9"));
  EXPECT_EQ(1u, swept.count("f.txt.~Held01"));
  EXPECT_EQ(1u, swept.count("f.txt.backup"));
  for (int fd : holders) ::close(fd);
}

// A replaced file keeps who may read it: a private file stays private, a new
// one gets the mode it is made with.
TEST_F(FileReplace, TheReplacedFileKeepsItsPermissions) {
  const std::string privateFile = m_root + "/private.txt";
  WriteText(privateFile, "old");
  ASSERT_EQ(0, ::chmod(privateFile.c_str(), 0600));
  ASSERT_TRUE(wince::ReplaceFileContents(privateFile, "new"));
  EXPECT_EQ("new", ReadText(privateFile));
  EXPECT_EQ(0600u, ModeOf(privateFile));

  const std::string fresh = m_root + "/fresh.txt";
  ASSERT_TRUE(wince::ReplaceFileContents(fresh, "one", 0640));
  EXPECT_EQ(0640u, ModeOf(fresh));
  ASSERT_TRUE(wince::ReplaceFileContents(m_root + "/default.txt", "two"));
  EXPECT_EQ(0644u, ModeOf(m_root + "/default.txt"));
}

}  // namespace
