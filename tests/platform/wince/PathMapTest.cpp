/*
 * Checks how device paths and text are turned into native ones. The path tests work with real
 * folders, files and a link below the fixture's m_root, because the translation looks at the disk
 * to settle upper and lower case. The wildcard, conversion and splitting tests are plain tables of
 * input and expected output and need no disk.
 */
#include "platform/wince/PathMap.h"

#include <sys/stat.h>
#include <unistd.h>

#include "tests/platform/wince/FileTestDir.h"

namespace {

class PathMapTest : public FileTestDir {};

TEST_F(PathMapTest, DevicePathsLieBelowTheDeviceRoot) {
  const std::string dev = wince::DeviceRoot();
  EXPECT_EQ(dev, m_root + "/device/root");
  // Paths already below m_root stay there and relative ones stay relative; the other rooted paths
  // go below the device root and cannot climb out of it. In the row ending in "b", two ".." use up
  // "a" and "Storage Card", the third finds nothing left to remove, and dev + "/b" remains.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\\Storage Card\\x.txt", dev + "/Storage Card/x.txt"},
      {"/Storage Card/x.txt", dev + "/Storage Card/x.txt"},
      {"\\", dev + "/"},
      {"\\\\Storage Card\\\\a\\", dev + "/Storage Card/a/"},
      {m_root + "\\a/b", m_root + "/a/b"},
      {"rel\\x", "rel/x"},
      {"\\..\\..\\etc\\passwd", dev + "/etc/passwd"},
      {"\\Storage Card\\.\\a\\..\\..\\..\\b", dev + "/b"},
      {"/NoSuchTop/../../x", dev + "/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(wince::ToNativePath(c.in), c.out) << c.in;
  ::setenv("KAVENO_DEVICE_ROOT", (m_root + "/other/").c_str(), 1);
  // The root changed after earlier calls, so it must be looked up anew, and its trailing slash
  // must not be doubled.
  EXPECT_EQ(wince::ToNativePath("\\Windows\\f"), m_root + "/other/Windows/f");
}

TEST_F(PathMapTest, MissingComponentsMatchWithoutCase) {
  ASSERT_EQ(::mkdir((m_root + "/Hard Disk").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir((m_root + "/Hard Disk/Proj").c_str(), 0777), 0);
  WriteText(m_root + "/Hard Disk/Proj/Data.KVP", "x");
  struct Case {
    std::string in, out;
  } cases[] = {
      {m_root + "/hard disk/proj/data.kvp", m_root + "/Hard Disk/Proj/Data.KVP"},
      {m_root + "\\HARD DISK\\PROJ\\new.txt", m_root + "/Hard Disk/Proj/new.txt"},
      {m_root + "/hard disk/missing/Data.kvp", m_root + "/Hard Disk/missing/Data.kvp"},
      {m_root + "/Hard Disk/Proj/Data.KVP", m_root + "/Hard Disk/Proj/Data.KVP"},
      {m_root + "//Hard Disk\\Proj\\", m_root + "/Hard Disk/Proj/"},
      {m_root + "/Link/Data.KVP", m_root + "/Link/Data.KVP"},
      {m_root + "/link/data.kvp", m_root + "/Link/Data.KVP"},
      {m_root + "/Link/../Hard Disk/Proj", m_root + "/Link/../Hard Disk/Proj"},
  };
  // The link must exist before the loop, since the Link rows look it up on disk. Natively
  // "Link/.." is Hard Disk, the parent of the link's target, so cancelling the two as text would
  // name another place.
  ASSERT_EQ(::symlink((m_root + "/Hard Disk/Proj").c_str(), (m_root + "/Link").c_str()), 0);
  for (const Case& c : cases) EXPECT_EQ(wince::ToNativePath(c.in), c.out) << c.in;
}

TEST(PathMatch, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "a", true},
      {"*.*", "noext", true},
      {"*.csv", "Log.CSV", true},
      {"*.csv", "log.csvx", false},
      {"log?.txt", "LOG1.txt", true},
      {"log?.txt", "log12.txt", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"exact", "EXACT", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wince::MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(PathText, WideAndUtf8) {
  struct Case {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wince::Utf8ToWide(c.utf8), c.wide);
    EXPECT_EQ(wince::WideToUtf8(c.wide.c_str()), c.utf8);
  }
  EXPECT_EQ(wince::Utf8ToWide("a\xFF"), u"a\uFFFD");
  // A high surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8, and the "x"
  // after it is kept.
  const char16_t lone[] = {0xD800, u'x', 0};
  EXPECT_EQ(wince::WideToUtf8(lone), "\xEF\xBF\xBDx");
}

}  // namespace

namespace {

TEST(PathText, SplitNamesAndFoldCase) {
  typedef std::vector<std::string> V;
  struct Case {
    std::string path;
    const char* separators;
    V names;
  } cases[] = {
      {"", "/\\", V{}},
      {"\\\\", "/\\", V{}},
      {"a", "/\\", V{"a"}},
      {"\\a//b\\", "/\\", V{"a", "b"}},
      {"a/b\\c", "\\", V{"a/b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wince::SplitNames(c.path, c.separators), c.names) << c.path;
  // Only ASCII letters are folded: C3 89, a capital E with acute, comes back unchanged.
  EXPECT_EQ(wince::FoldCase("AbC \xC3\x89"), "abc \xC3\x89");
}

}  // namespace
