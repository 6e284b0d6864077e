#include "platform/wince/FileApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "platform/wince/LastError.h"
#include "tests/platform/wince/FileTestDir.h"

namespace {

class FileApiTest : public FileTestDir {
 protected:
  HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
    return CreateFileW(W(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  std::vector<std::string> Find(const std::string& pattern, DWORD* error) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(W(pattern).c_str(), &data);
    *error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(wince::WideToUtf8(data.cFileName));
    while (FindNextFileW(h, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(FileApiTest, WriteSeekReadRoundTrip) {
  const std::string path = m_root + "/a.bin";
  HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  EXPECT_EQ(GetFileSize(h, nullptr), 11u);
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
  EXPECT_EQ(n, 5u);  // a short read at the end is a success
  EXPECT_EQ(std::string(buf, n), "world");
  ASSERT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(h, -7, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 6u);
  // A refused move from the end leaves the pointer where it was, too.
  EXPECT_EQ(SetFilePointer(h, -12, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 6u);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(ReadText(path), "hello ");
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
}

TEST_F(FileApiTest, LargeOffsetsUseTheHighWord) {
  HANDLE h = Open(m_root + "/sparse", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
  EXPECT_EQ(high, 1);
  DWORD n;
  ASSERT_TRUE(WriteFile(h, "x", 1, &n, nullptr));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 17u);
  EXPECT_EQ(sizeHigh, 1u);
  CloseHandle(h);
}

TEST_F(FileApiTest, Dispositions) {
  const std::string path = m_root + "/d.txt";
  struct Case {
    DWORD disposition;
    bool exists;
    bool ok;
    DWORD error;
    std::string content;
  } cases[] = {
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    ::unlink(path.c_str());
    if (c.exists) WriteText(path, "old");
    HANDLE h = Open(path, GENERIC_WRITE, 0, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << c.disposition << " " << c.exists;
    EXPECT_EQ(GetLastError(), c.error) << c.disposition << " " << c.exists;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (c.ok || c.exists) {
      EXPECT_EQ(ReadText(path), c.content) << c.disposition;
    }
  }
  EXPECT_EQ(Open(m_root + "/no/such/f", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Open(m_root, GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileApiTest, ShareModesAreEnforcedInTheProcess) {
  const std::string path = m_root + "/s.txt";
  WriteText(path, "keep");
  HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  HANDLE second = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_NE(second, INVALID_HANDLE_VALUE);
  CloseHandle(second);
  // An exclusive writer is refused and must not truncate the file.
  EXPECT_EQ(Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ReadText(path), "keep");
  EXPECT_FALSE(DeleteFileW(W(path).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(reader);
  HANDLE writer = Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  CloseHandle(writer);
  EXPECT_TRUE(DeleteFileW(W(path).c_str()));
  EXPECT_FALSE(Exists(path));
}

TEST_F(FileApiTest, FileAndFolderCalls) {
  const std::string dir = m_root + "/Dir";
  EXPECT_TRUE(CreateDirectoryW(W(dir).c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(W(m_root + "/dir").c_str(), nullptr));  // same folder, other case
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryW(W(m_root + "/x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  WriteText(dir + "/f.txt", "data");
  EXPECT_EQ(GetFileAttributesW(W(m_root + "\\DIR").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(W(m_root + "\\DIR\\").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(W(dir + "/F.TXT").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(W(dir + "/F.TXT/").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(W(dir + "/none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(SetFileAttributesW(W(dir + "/f.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(W(dir + "/f.txt").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(SetFileAttributesW(W(dir + "/f.txt").c_str(), FILE_ATTRIBUTE_NORMAL));

  EXPECT_TRUE(CopyFileW(W(dir + "/f.txt").c_str(), W(dir + "/g.txt").c_str(), TRUE));
  EXPECT_EQ(ReadText(dir + "/g.txt"), "data");
  EXPECT_FALSE(CopyFileW(W(dir + "/f.txt").c_str(), W(dir + "/g.txt").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  WriteText(dir + "/f.txt", "new");
  EXPECT_TRUE(CopyFileW(W(dir + "/f.txt").c_str(), W(dir + "/g.txt").c_str(), FALSE));
  EXPECT_EQ(ReadText(dir + "/g.txt"), "new");

  EXPECT_FALSE(MoveFileW(W(dir + "/f.txt").c_str(), W(dir + "/G.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileW(W(dir + "/f.txt").c_str(), W(dir + "/h.txt").c_str()));
  EXPECT_EQ(ReadText(dir + "/h.txt"), "new");

  EXPECT_FALSE(RemoveDirectoryW(W(dir).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(DeleteFileW(W(dir).c_str()));
  EXPECT_TRUE(DeleteFileW(W(dir + "/G.TXT").c_str()));
  EXPECT_TRUE(DeleteFileW(W(dir + "/h.txt").c_str()));
  EXPECT_FALSE(DeleteFileW(W(dir + "/h.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(RemoveDirectoryW(W(dir).c_str()));
}

TEST_F(FileApiTest, ACopyOverAFileReplacesItWhole) {
  // The old file's bytes are never written over: a copy killed or failing
  // half way leaves it as it was. A reader that has it open still reads it
  // after the copy took its name; the name keeps its mode and gets the
  // source's last write time.
  const std::string source = m_root + "/source.txt", target = m_root + "/target.txt";
  WriteText(source, "the new contents");
  WriteText(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  struct timespec when[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), when, 0), 0);
  const int reader = ::open(target.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(CopyFileW(W(source).c_str(), W(m_root + "/TARGET.TXT").c_str(), FALSE));
  char held[16] = {};
  const ssize_t got = ::pread(reader, held, sizeof held, 0);
  ::close(reader);
  EXPECT_EQ(std::string(held, got > 0 ? static_cast<size_t>(got) : 0), "old");
  EXPECT_EQ(ReadText(target), "the new contents");
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);

  // A copy onto its own source keeps it (it read nothing from an emptied
  // file), and no temporary file stays beside either.
  ASSERT_TRUE(CopyFileW(W(source).c_str(), W(source).c_str(), FALSE));
  EXPECT_EQ(ReadText(source), "the new contents");
  // A copy that cannot be made leaves the file there as it was.
  EXPECT_FALSE(CopyFileW(W(m_root).c_str(), W(target).c_str(), FALSE));
  EXPECT_EQ(ReadText(target), "the new contents");
  DWORD error = 0;
  std::vector<std::string> names = Find(m_root + "/*", &error);
  std::set<std::string> files(names.begin(), names.end());
  EXPECT_EQ(files, (std::set<std::string>{"source.txt", "target.txt"}));
}

TEST_F(FileApiTest, FileTimesRoundTrip) {
  const std::string path = m_root + "/t.txt";
  HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SYSTEMTIME st = {2020, 5, 0, 17, 8, 30, 15, 0};
  FILETIME ft, got;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
  EXPECT_EQ(CompareFileTime(&ft, &got), 0);
  CloseHandle(h);
}

TEST_F(FileApiTest, SearchWithWildcards) {
  for (const char* name : {"b.csv", "A.csv", "c.txt", "noext"}) WriteText(m_root + "/" + name, "x");
  ASSERT_EQ(::mkdir((m_root + "/Sub").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir((m_root + "/empty").c_str(), 0777), 0);
  DWORD error = 0;
  EXPECT_EQ(Find(m_root + "/*", &error),
            (std::vector<std::string>{"A.csv", "b.csv", "c.txt", "empty", "noext", "Sub"}));
  EXPECT_EQ(Find(m_root + "\\*.*", &error).size(), 6u);
  EXPECT_EQ(Find(m_root + "/*.CSV", &error), (std::vector<std::string>{"A.csv", "b.csv"}));
  EXPECT_EQ(Find(m_root + "/SUB", &error), std::vector<std::string>{"Sub"});
  EXPECT_TRUE(Find(m_root + "/empty/*", &error).empty());
  EXPECT_EQ(error, ERROR_NO_MORE_FILES);
  EXPECT_TRUE(Find(m_root + "/missing/*", &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);

  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(W(m_root + "/Sub").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
}

TEST_F(FileApiTest, SymbolicLinksAreMarked) {
  ASSERT_EQ(::mkdir((m_root + "/real").c_str(), 0777), 0);
  ASSERT_EQ(::symlink((m_root + "/real").c_str(), (m_root + "/link").c_str()), 0);
  EXPECT_EQ(GetFileAttributesW(W(m_root + "/link").c_str()), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(W(m_root + "/link").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  FindClose(h);
}

// A listing finds each entry as the path itself would: a link to a file
// with the file's size, a link to nothing as a link alone, a plain file
// with its own size and read-only mark.
TEST_F(FileApiTest, AListingDescribesFilesAndLinksAsTheirPathsDo) {
  WriteText(m_root + "/target", "12345");
  WriteText(m_root + "/plain", "123");
  ASSERT_EQ(::chmod((m_root + "/plain").c_str(), 0444), 0);
  ASSERT_EQ(::symlink((m_root + "/target").c_str(), (m_root + "/tofile").c_str()), 0);
  ASSERT_EQ(::symlink((m_root + "/gone").c_str(), (m_root + "/tonothing").c_str()), 0);
  const struct {
    const char* name;
    DWORD attributes;
    DWORD size;
  } cases[] = {
      {"plain", FILE_ATTRIBUTE_READONLY, 3},
      {"target", FILE_ATTRIBUTE_NORMAL, 5},
      {"tofile", FILE_ATTRIBUTE_REPARSE_POINT, 5},
      {"tonothing", FILE_ATTRIBUTE_REPARSE_POINT, static_cast<DWORD>(m_root.size() + 5)},
  };
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(W(m_root + "/*").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::size_t seen = 0;
  do {
    std::string name;
    for (const char16_t* c = data.cFileName; *c; ++c) name += static_cast<char>(*c);
    SCOPED_TRACE(name);
    ASSERT_LT(seen, sizeof cases / sizeof cases[0]);
    EXPECT_EQ(cases[seen].name, name);
    EXPECT_EQ(cases[seen].attributes, data.dwFileAttributes);
    EXPECT_EQ(cases[seen].size, data.nFileSizeLow);
    if (std::string(cases[seen].name) != "tonothing") {
      EXPECT_EQ(cases[seen].attributes & ~FILE_ATTRIBUTE_REPARSE_POINT,
                GetFileAttributesW(W(m_root + "/" + name).c_str()) & ~FILE_ATTRIBUTE_REPARSE_POINT);
    }
    ++seen;
  } while (FindNextFileW(h, &data));
  EXPECT_EQ(sizeof cases / sizeof cases[0], seen);
  FindClose(h);
}

TEST_F(FileApiTest, VolumesExistWhileTheirFolderDoes) {
  EXPECT_EQ(Open("\\Storage Card\\VOL:", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  ASSERT_EQ(::mkdir((wince::DeviceRoot() + "/Storage Card").c_str(), 0777), 0);
  HANDLE vol = Open("\\storage card\\VOL:", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(vol, INVALID_HANDLE_VALUE);
  char c;
  DWORD n;
  EXPECT_FALSE(ReadFile(vol, &c, 1, &n, nullptr));
  EXPECT_TRUE(CloseHandle(vol));
}

TEST_F(FileApiTest, DevicePathsWorkThroughTheCalls) {
  HANDLE h = Open("\\Hard Disk\\x.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(CreateDirectoryW(u"\\Hard Disk", nullptr));
  h = Open("\\Hard Disk\\x.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n;
  WriteFile(h, "abc", 3, &n, nullptr);
  CloseHandle(h);
  EXPECT_EQ(ReadText(m_root + "/device/root/Hard Disk/x.txt"), "abc");
}

TEST_F(FileApiTest, TempPathReportsTheSizeItNeeds) {
  WCHAR buffer[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, buffer);
  EXPECT_EQ(std::u16string(buffer, n), u"\\Temp\\");
  EXPECT_TRUE(Exists(m_root + "/device/root/Temp"));
  const std::string dir = "/" + std::string(250, 'x');
  ::setenv("TMPDIR", dir.c_str(), 1);
  struct Case {
    DWORD length;
    DWORD result;
    bool filled;
  } cases[] = {
      {0, 253, false},
      {252, 253, false},
      {253, 252, true},
      {MAX_PATH, 252, true},
  };
  for (const Case& c : cases) {
    buffer[0] = u'#';
    EXPECT_EQ(GetTempPathW(c.length, buffer), c.result) << c.length;
    EXPECT_EQ(buffer[0] != u'#', c.filled) << c.length;
  }
  EXPECT_EQ(GetTempPathW(MAX_PATH, nullptr), 253u);
}

}  // namespace
