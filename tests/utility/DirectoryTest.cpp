#include "utility/Directory.h"

#include <fcntl.h>

#include "utility/PathFunctions.h"
#include "tests/platform/wince/FileTestDir.h"

using namespace KPN::Utility;

namespace {

TEST(PathFunctions, Predicates) {
  struct Case {
    std::string path;
    bool unc, sep, drive, absolute;
  } cases[] = {
      {"\\\\srv\\x", true, true, false, true}, {"\\\\", false, true, false, true},
      {"\\\\\\a", false, true, false, true},   {"\\\\9", true, true, false, true},
      {"/tmp", false, true, false, true},      {"C:\\x", false, false, true, true},
      {"1:", false, false, false, false},      {"rel", false, false, false, false},
      {"", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUncPath(c.path), c.unc) << c.path;
    EXPECT_EQ(StartsWithSeparator(c.path), c.sep) << c.path;
    EXPECT_EQ(HasDriveLetter(c.path), c.drive) << c.path;
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
  }
  struct Join {
    std::string a, b, joined;
  } joins[] = {
      {"a\\", "\\b", "a\\b"}, {"", "b", "b"},      {"a", "", "a"},
      {"a/", "b", "a\\b"},    {"a", "/b", "a\\b"}, {"a", "b", "a\\b"},
  };
  for (const Join& j : joins) EXPECT_EQ(CombinePath(j.a, j.b), j.joined);
  EXPECT_EQ(GetParentDirectory("a/b\\c"), "a/b");
  EXPECT_EQ(GetParentDirectory("abc"), "");
  struct Root {
    std::string path;
    bool root;
  } roots[] = {
      {"\\USBStorage", true}, {"\\storagecard", true}, {"\\StorageCard\\", false},
      {"/usbstorage", false}, {"\\usbstorag", false},  {"\\Storage Card", false},
  };
  for (const Root& r : roots) EXPECT_EQ(IsStorageRootPath(r.path), r.root) << r.path;
}

class DirectoryTest : public FileTestDir {
 protected:
  void Touch(const std::string& name, const std::string& text = "", time_t mtime = 1000000000) {
    WriteText(m_root + "/" + name, text);
    struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, (m_root + "/" + name).c_str(), times, 0);
  }
  std::vector<std::string> Names(const Directory& d) {
    std::vector<std::string> names;
    EXPECT_TRUE(d.GetFileNames(names));
    return names;
  }
};

TEST_F(DirectoryTest, CreatePathStopsAtAnAbsentStorageRoot) {
  EXPECT_FALSE(CreatePath("\\StorageCard\\logs\\2024"));
  EXPECT_FALSE(Exists(wince::DeviceRoot() + "/StorageCard"));
  ASSERT_EQ(::mkdir((wince::DeviceRoot() + "/StorageCard").c_str(), 0777), 0);
  EXPECT_TRUE(CreatePath("\\StorageCard\\logs\\2024\\"));
  EXPECT_TRUE(IsDirectory("\\storagecard\\LOGS\\2024"));
  EXPECT_TRUE(CreatePath(m_root + "/a/b/c"));
  EXPECT_TRUE(IsDirectory(m_root + "/a/b/c"));
  EXPECT_TRUE(CreatePath(""));
  Touch("file");
  EXPECT_FALSE(CreatePath(m_root + "/file/sub"));
}

TEST_F(DirectoryTest, ListsSortedWithoutDuplicates) {
  Touch("b.csv");
  Touch("A.csv");
  Touch("c.txt");
  Touch("ab.csv");
  ASSERT_EQ(::mkdir((m_root + "/Sub.csv").c_str(), 0777), 0);
  Directory d;
  ASSERT_TRUE(d.OpenAndList(m_root, {"*.csv", "a*", "none*"}, false));
  EXPECT_EQ(Names(d), (std::vector<std::string>{"A.csv", "ab.csv", "b.csv"}));
  ASSERT_TRUE(d.OpenAndList(m_root, {"*.csv"}, true));
  EXPECT_EQ(Names(d), (std::vector<std::string>{"A.csv", "ab.csv", "b.csv", "Sub.csv"}));
  EXPECT_TRUE(d.GetEntries()[3].isDirectory);
  EXPECT_TRUE(d.Contains("b.csv"));
  EXPECT_FALSE(d.Contains("B.csv"));
  ASSERT_TRUE(d.OpenAndList(m_root, {"nothing*"}, true));
  EXPECT_TRUE(d.GetEntries().empty());
  EXPECT_FALSE(d.OpenAndList(m_root + "/missing", {"*"}, true));
  EXPECT_FALSE(d.Open(m_root + "/c.txt"));
  EXPECT_FALSE(d.IsOpened());
}

// Listing a folder reads it once: what it finds, and whether it is a folder
// that can be listed at all, is as an open and a listing apart tell.
TEST_F(DirectoryTest, ListingAtOnceAgreesWithOpenThenList) {
  Touch("a.kvp");
  Touch("b.txt");
  ASSERT_EQ(::mkdir((m_root + "/empty").c_str(), 0777), 0);
  const struct {
    std::string path;
    std::vector<std::string> patterns;
    bool listed;
    std::vector<std::string> names;
  } cases[] = {
      {m_root, {"*.kvp"}, true, {"a.kvp"}},  {m_root, {"*.KVP", "*.txt"}, true, {"a.kvp", "b.txt"}},
      {m_root, {"a.kvp"}, true, {"a.kvp"}},  {m_root, {"nothing"}, true, {}},
      {m_root + "/empty", {"*"}, true, {}},  {m_root + "/empty", {}, true, {}},
      {m_root + "/a.kvp", {"*"}, false, {}}, {m_root + "/missing", {"*"}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.patterns.size()));
    Directory atOnce, apart;
    EXPECT_EQ(c.listed, atOnce.OpenAndList(c.path, c.patterns, false));
    EXPECT_EQ(c.listed, atOnce.IsOpened());
    EXPECT_EQ(c.listed, atOnce.IsListed());
    EXPECT_EQ(c.names, Names(atOnce));
    EXPECT_EQ(c.listed, apart.Open(c.path));
    for (const std::string& pattern : c.patterns) {
      if (c.listed) {
        EXPECT_TRUE(apart.AddEntries(pattern, false));
      }
    }
    EXPECT_EQ(Names(apart), Names(atOnce));
  }
}

TEST_F(DirectoryTest, SortsByNameOrTime) {
  Touch("b", "", 200);
  Touch("a", "", 300);
  Touch("c", "", 200);
  Touch("ab", "", 100);
  Directory d;
  ASSERT_TRUE(d.OpenAndList(m_root, {"*"}, false));
  typedef std::vector<std::string> V;
  struct Case {
    bool ascending, byName;
    V order;
  } cases[] = {
      {true, true, V{"a", "ab", "b", "c"}},
      {false, true, V{"c", "b", "ab", "a"}},
      {true, false, V{"ab", "b", "c", "a"}},
      {false, false, V{"a", "c", "b", "ab"}},
  };
  for (const Case& c : cases) {
    d.Sort(c.ascending, c.byName);
    EXPECT_EQ(Names(d), c.order) << c.ascending << c.byName;
  }
}

TEST_F(DirectoryTest, DeletesThroughTheListing) {
  Touch("x.log");
  Touch("y.log");
  Directory opened;
  ASSERT_TRUE(opened.Open(m_root));
  EXPECT_TRUE(opened.DeleteFile("x.log"));
  EXPECT_FALSE(Exists(m_root + "/x.log"));
  EXPECT_TRUE(opened.GetEntries().empty());
  Directory listed;
  ASSERT_TRUE(listed.OpenAndList(m_root, {"*.log"}, false));
  EXPECT_TRUE(listed.DeleteFile("y.log"));
  EXPECT_TRUE(listed.GetEntries().empty());
  EXPECT_FALSE(listed.DeleteFile("y.log"));
  Directory closed;
  Touch("z.log");
  EXPECT_FALSE(closed.DeleteFile("z.log"));
  EXPECT_TRUE(Exists(m_root + "/z.log"));
}

TEST_F(DirectoryTest, SizeOfATreeNeverFollowsDirectoryLinks) {
  ASSERT_TRUE(CreatePath(m_root + "/tree/sub/deeper"));
  WriteText(m_root + "/tree/a.bin", std::string(100, 'a'));
  WriteText(m_root + "/tree/sub/b.bin", std::string(20, 'b'));
  WriteText(m_root + "/tree/sub/deeper/c.txt", std::string(3, 'c'));
  // A link back up the tree would make a walker that follows it loop.
  ASSERT_EQ(::symlink((m_root + "/tree").c_str(), (m_root + "/tree/sub/loop").c_str()), 0);
  ASSERT_EQ(::symlink((m_root + "/tree/a.bin").c_str(), (m_root + "/tree/sub/filelink.bin").c_str()), 0);
  EXPECT_EQ(GetDirectorySize(m_root + "/tree", "*.*", false), 223u);
  EXPECT_EQ(GetDirectorySize(m_root + "\\tree/", "*.*", true), 223u);
  EXPECT_EQ(GetDirectorySize("", "*.*", false), 0u);
  EXPECT_EQ(GetDirectorySize(m_root + "/missing", "*.*", false), 0u);
  Directory d;
  ASSERT_TRUE(d.OpenAndList(m_root + "/tree/sub", {"*"}, true));
  EXPECT_EQ(Names(d), (std::vector<std::string>{"b.bin", "deeper", "filelink.bin"}));
}

TEST_F(DirectoryTest, OpensCFiles) {
  FILE* f = OpenCFile(m_root + "/\xC3\xA9.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("x", f);
  std::fclose(f);
  f = OpenCFile(m_root + "\\\xC3\xA9.TXT", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'x');
  std::fclose(f);
  EXPECT_EQ(OpenCFile(m_root + "/missing", "rb"), nullptr);
}

}  // namespace
