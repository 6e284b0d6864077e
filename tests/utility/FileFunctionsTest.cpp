#include "utility/FileFunctions.h"

#include <algorithm>
#include <fcntl.h>
#include <ostream>
#include <stdexcept>

#include "platform/wince/FileApi.h"
#include "tests/platform/wince/FileTestDir.h"

using namespace KPN::Utility;

namespace {

TEST(FileFunctions, PathSplitting) {
  struct Case {
    std::string path, directory, file;
  } cases[] = {
      {"", "", ""},
      {"name.txt", "name.txt", "name.txt"},
      {"/name.txt", "", "name.txt"},
      {"dir/sub/", "dir", ""},
      {"dir\\a.txt", "dir", "a.txt"},
      {"dir/", "dir/", ""},
      {"\\Storage Card\\log\\a.csv", "\\Storage Card\\log", "a.csv"},
      {"a/b\\\\", "a", ""},
      {"///", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDirectoryName(c.path), c.directory) << c.path;
    EXPECT_EQ(GetFileName(c.path), c.file) << c.path;
  }
  struct Slash {
    std::string in, out;
  } slashes[] = {{"", ""}, {"a", "a/"}, {"a\\", "a\\"}, {"a/", "a/"}};
  for (const Slash& s : slashes) EXPECT_EQ(EnsureTrailingSlash(s.in), s.out);
  EXPECT_TRUE(IsRelativePath("appl/"));
  EXPECT_TRUE(IsRelativePath(""));
  EXPECT_FALSE(IsRelativePath("\\Windows"));
  EXPECT_FALSE(IsRelativePath("/tmp"));
}

class FileFunctionsTest : public FileTestDir {};

TEST_F(FileFunctionsTest, FilesOnDisk) {
  const std::string a = m_root + "/A.txt";
  EXPECT_FALSE(PathExists(a));
  CreateEmptyFile(a);
  EXPECT_TRUE(PathExists(m_root + "\\a.TXT"));
  EXPECT_TRUE(PathExists(m_root));
  EXPECT_EQ(GetFileSizeByStream(a), 0);
  WriteText(a, "12345");
  EXPECT_EQ(GetFileSizeByStream(m_root + "/a.txt"), 5);
  EXPECT_EQ(GetFileSizeByStream(m_root + "/none"), 0);
  EXPECT_TRUE(CopyFile(a, m_root + "/b.txt"));
  WriteText(a, "x");
  EXPECT_TRUE(CopyFile(a, m_root + "/b.txt"));  // overwrites
  EXPECT_EQ(ReadText(m_root + "/b.txt"), "x");
  CreateEmptyFile(m_root + "/b.txt");
  EXPECT_EQ(ReadText(m_root + "/b.txt"), "");
  EXPECT_TRUE(Utils::System::DeleteFile(m_root + "/B.TXT"));
  EXPECT_FALSE(Utils::System::DeleteFile(m_root + "/b.txt"));
  EXPECT_FALSE(CopyFile(m_root + "/none", m_root + "/c.txt"));
}

TEST_F(FileFunctionsTest, ReplacingWriteKeepsTheOldFileUnlessTheWriterSucceeds) {
  const std::string file = m_root + "/state.ini";
  WriteText(file, "old");
  const auto writes = [](const char* text, bool answer) {
    return [text, answer](std::ostream& out) {
      out << text;
      return answer;
    };
  };
  EXPECT_FALSE(WriteFileReplacing(file, writes("half", false)));
  EXPECT_FALSE(WriteFileReplacing(file, [](std::ostream& out) -> bool {
    out << "half";
    throw std::runtime_error("writer failed");
  }));
  EXPECT_EQ(ReadText(file), "old");
  EXPECT_FALSE(Exists(file + ".tmp"));
  EXPECT_TRUE(WriteFileReplacing(file, writes("new", true)));
  EXPECT_EQ(ReadText(file), "new");
  EXPECT_FALSE(Exists(file + ".tmp"));
  EXPECT_FALSE(WriteFileReplacing(m_root + "/missing/state.ini", writes("x", true)));
}

TEST_F(FileFunctionsTest, ModificationTime) {
  ::setenv("TZ", "UTC0", 1);
  tzset();
  const std::string path = m_root + "/t.txt";
  WriteText(path, "x");
  struct timespec times[2] = {{1589704215, 0}, {1589704215, 0}};  // 2020-05-17 08:30:15 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  const ClockTime t = GetFileModificationTime(path);
  EXPECT_EQ(t.year, 2020);
  EXPECT_EQ(t.month, 5);
  EXPECT_EQ(t.day, 17);
  EXPECT_EQ(t.hour, 8);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 15);
  EXPECT_EQ(t.milliseconds, 0);
  EXPECT_EQ(t.dayOfWeek, 0);
  const ClockTime missing = GetFileModificationTime(m_root + "/missing");
  const uint16_t* fields = &missing.milliseconds;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(fields[i], 0) << i;
}

TEST_F(FileFunctionsTest, ListDirectory) {
  std::vector<std::string> names;
  ASSERT_EQ(::mkdir((m_root + "/empty").c_str(), 0777), 0);
  EXPECT_TRUE(ListDirectory(m_root + "/empty", names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(ListDirectory(m_root + "/missing", names));
  EXPECT_FALSE(ListDirectory("/" + std::string(256, 'x'), names));
  WriteText(m_root + "/f1", "");
  names.push_back("kept");
  EXPECT_TRUE(ListDirectory(m_root + "/", names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"empty", "f1", "kept"}));
}

TEST_F(FileFunctionsTest, TempDirectoryMustFitTheBuffer) {
  EXPECT_EQ(GetTempDirectory(), "\\Temp\\");
  // The call's buffer holds 259 characters and the terminator.
  struct Case {
    size_t length;
    bool fits;
  } cases[] = {{258, true}, {259, true}, {260, false}, {261, false}, {300, false}};
  for (const Case& c : cases) {
    const std::string dir = "/" + std::string(c.length - 2, 'd');  // plus the "/" added at the end
    ::setenv("TMPDIR", dir.c_str(), 1);
    if (c.fits) {
      EXPECT_EQ(GetTempDirectory().size(), c.length);
    } else {
      EXPECT_THROW(GetTempDirectoryWide(), std::runtime_error) << c.length;
    }
  }
}

}  // namespace
