/*
 * Checks how card folders are derived from registry profiles, how a path is matched against that
 * set, and how registry strings and path roots are read. SetFolder writes the values that
 * BuildStorageFolders and ReadStorageFolder then read back, and the first test expects an empty
 * set before its first write. The availability test prepares the registry, forks and runs this
 * same program again with a filter for StorageChild.Run. That child reports its result to the
 * parent through its exit code alone.
 */
#include "utility/StorageFolders.h"

#include <sys/wait.h>

#include "platform/wince/Registry.h"
#include "utility/FileStream.h"
#include "utility/RegistryKey.h"
#include "tests/platform/wince/FileTestDir.h"

using namespace KPN::Utility;

namespace {

class StorageFoldersTest : public FileTestDir {
 protected:
  void SetFolder(const std::string& key, const std::u16string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, key, &k), ERROR_SUCCESS);
    // The size is in bytes and includes the terminating null: u"CF Card" has 7 units, so (7 + 1) *
    // 2 = 16.
    ASSERT_EQ(RegSetValueExW(k, u"Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
};

TEST_F(StorageFoldersTest, ReadsTheProfilesFromTheRegistry) {
  EXPECT_TRUE(BuildStorageFolders().empty());
  SetFolder("\\System\\StorageManager\\Profiles\\PCMCIA", u"CF Card");
  SetFolder("\\System\\StorageManager\\Profiles\\SDMemory", u"SDMemory");
  SetFolder("\\System\\StorageManager\\Profiles\\USBHDProfile", u"USB Hard Disk");
  // An empty folder name adds nothing, so four profiles give the six names of the other three.
  SetFolder("\\System\\StorageManager\\Profiles\\FlashDisk", u"");
  // Each name comes back in lower case with a leading backslash, and once more with a 2 appended.
  EXPECT_EQ(BuildStorageFolders(), (StorageFolderSet{"\\cf card", "\\cf card2", "\\sdmemory", "\\sdmemory2",
                                                     "\\usb hard disk", "\\usb hard disk2"}));
  // The first PC card key wins over the profile.
  SetFolder("\\Drivers\\PCMCIA\\ATADisk", u"Storage Card");
  EXPECT_EQ(ReadStorageFolder("\\Drivers\\PCMCIA\\ATADisk"), "\\storage card");
  // Every call reads the registry again, so the key written just above already replaces "\\cf
  // card".
  EXPECT_EQ(BuildStorageFolders().count("\\cf card"), 0u);
  EXPECT_EQ(BuildStorageFolders().count("\\storage card2"), 1u);
}

TEST_F(StorageFoldersTest, ClassifiesPaths) {
  // The first path component has to equal an entry apart from case, so SDMemory3 fails. Server
  // paths, forward slashes and paths containing http: or ftp: are no match either.
  const StorageFolderSet set{"\\sdmemory", "\\sdmemory2"};
  struct Case {
    std::string path;
    bool found;
    std::string folder;
  } cases[] = {
      {"\\SDMemory\\x.csv", true, "\\sdmemory"}, {"\\SDMemory2\\x.csv", true, "\\sdmemory2"},
      {"\\SDMemory3\\x.csv", false, ""},         {"\\SDMemory", true, "\\sdmemory"},
      {"\\\\srv\\SDMemory\\x", false, ""},       {"\\SDMemory\\http:x", false, ""},
      {"\\SDMemory\\ftp:x", false, ""},          {"/SDMemory/x.csv", false, ""},
  };
  for (const Case& c : cases) {
    std::string folder;
    EXPECT_EQ(GetStorageFolder(set, c.path, folder), c.found) << c.path;
    // On a miss the content of folder is left open.
    if (c.found) {
      EXPECT_EQ(folder, c.folder);
    }
  }
}

TEST_F(StorageFoldersTest, RegistryKeyReadsStringsThatFit) {
  SetFolder("\\Test", u"x");
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "\\Test", &k), ERROR_SUCCESS);
  const DWORD number = 5;
  RegSetValueExW(k, u"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  // With its null, 2047 characters take 2048 units and are read; one character more is refused.
  for (size_t length : {2047u, 2048u}) {
    const std::u16string value(length, u'v');
    RegSetValueExW(k, u"Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((length + 1) * 2));
    RegistryKey key(HKEY_LOCAL_MACHINE, "\\Test", true, false);
    std::string text;
    EXPECT_EQ(key.ReadString("Long", text), length == 2047) << length;
  }
  RegCloseKey(k);
  RegistryKey key(HKEY_LOCAL_MACHINE, "\\Test", true, false);
  EXPECT_TRUE(key.IsOpen());
  EXPECT_TRUE(key.GetFlag());
  std::string text;
  // Value names are found regardless of case: the value was written as "Folder".
  EXPECT_TRUE(key.ReadString("folder", text));
  EXPECT_EQ(text, "x");
  // The value exists, but its type is REG_DWORD, so it is not returned as text.
  EXPECT_FALSE(key.ReadString("Number", text));
  EXPECT_FALSE(key.ReadString("Missing", text));
  RegistryKey missing(HKEY_LOCAL_MACHINE, "\\NotThere", true, false);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(missing.GetFlag());
  EXPECT_FALSE(missing.ReadString("Folder", text));
  // With false, true the key is created together with its parent, which the lines above showed to
  // be absent.
  RegistryKey created(HKEY_LOCAL_MACHINE, "\\NotThere\\Now", false, true);
  EXPECT_TRUE(created.IsOpen());
}

TEST(PathRoots, RootsAndRootedDirectories) {
  // The root ends before the last separator that closes it: a share counts only when something
  // follows it, so "\\\\srv\\share" alone gives "\\\\srv". Without such a separator the whole path
  // comes back with forward slashes and a leading one.
  struct Root {
    std::string path, root;
  } roots[] = {
      {"\\\\srv\\share\\dir\\f", "\\\\srv\\share"},
      {"\\\\srv", "\\\\srv"},
      {"\\\\srv\\share", "\\\\srv"},
      {"\\Storage Card\\a", "\\Storage Card"},
      {"\\Storage Card", "/Storage Card"},
      {"dir\\f", "/dir/f"},
      {"/tmp/x", "/tmp/x"},
  };
  for (const Root& r : roots) EXPECT_EQ(GetPathRoot(r.path), r.root) << r.path;
  struct Rooted {
    std::string path, rooted;
  } rooted[] = {
      {"data", "\\data/"},
      {"\\data\\", "\\data\\"},
      {"\\\\srv\\share", "\\\\srv\\share/"},
      {"", "\\"},
  };
  for (const Rooted& r : rooted) EXPECT_EQ(MakeRootedDirectory(r.path), r.rooted) << r.path;
}

// The process-wide set is read before main, so the availability test runs
// in a child process started with a prepared device directory.
TEST_F(StorageFoldersTest, AvailabilityFollowsTheVolume) {
  SetFolder("\\System\\StorageManager\\Profiles\\SDMemory", u"SDMemory");
  // The registry value has to be in place before the child starts, because the child reads it
  // before main.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("KAVENO_STORAGE_CHILD", "1", 1);
    ::execl("/proc/self/exe", "child", "--gtest_filter=StorageChild.Run", static_cast<char*>(nullptr));
    ::_exit(100);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit code, so this is checked before the code is used.
  ASSERT_TRUE(WIFEXITED(status));
  // The child's bits add up to 63 at most, so 100 can only mean that execl failed. A code of 10 is
  // 2 + 8: the card was reported and the file opened, both without a folder.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StorageChild, Run) {
  if (!std::getenv("KAVENO_STORAGE_CHILD")) GTEST_SKIP() << "runs as a child process only";
  int failures = 0;
  if (StorageFolders() != StorageFolderSet{"\\sdmemory", "\\sdmemory2"}) failures |= 1;
  if (IsStorageAvailable("\\SDMemory\\x.csv")) failures |= 2;  // no card
  // Paths outside the set do not depend on a card and count as available.
  if (!IsStorageAvailable("\\SDMemory3\\x.csv") || !IsStorageAvailable("\\\\srv\\SDMemory\\x")) failures |= 4;
  FileStream s;
  if (s.Open("\\SDMemory\\x.csv", FileStream::ModeWrite)) failures |= 8;
  ::mkdir((wince::DeviceRoot() + "/SDMemory").c_str(), 0777);  // the card is inserted
  // The set is unchanged; availability follows the folder that now exists, whatever the case of
  // the path.
  if (!IsStorageAvailable("\\sdmemory\\x.csv")) failures |= 16;
  if (!s.Open("\\SDMemory\\x.csv", FileStream::ModeWrite)) failures |= 32;
  ::_exit(failures);
}

}  // namespace
