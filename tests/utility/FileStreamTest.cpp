#include "utility/FileStream.h"

#include <algorithm>
#include <vector>

#include "platform/logger/OutputPolicy.h"
#include "tests/platform/wince/FileTestDir.h"

using KPN::Utility::FileStream;

namespace {

class FileStreamTest : public FileTestDir {
 protected:
  std::string Path(const std::string& name) const { return m_root + "/" + name; }
  std::string Make(const std::string& name, const std::string& bytes) const {
    WriteText(Path(name), bytes);
    return Path(name);
  }
  std::vector<std::string> Lines(const std::string& bytes) {
    FileStream s;
    EXPECT_TRUE(s.Open(Make("lines.txt", bytes), FileStream::ModeRead));
    std::vector<std::string> lines;
    std::string line;
    while (s.ReadLine(line)) lines.push_back(line);
    return lines;
  }
  static std::string Utf16(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  }
};

TEST_F(FileStreamTest, DetectsTheByteOrderMark) {
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    uint32_t encoding;
    uint64_t contentSize;
  } cases[] = {
      {"utf-8",
       "\xEF\xBB\xBF"
       "A",
       true, FileStream::UTF8, 1},
      {"utf-16le",
       std::string("\xFF\xFE"
                   "A\0",
                   4),
       true, FileStream::UTF16LE, 2},
      {"utf-16le empty", "\xFF\xFE", true, FileStream::UTF16LE, 0},
      {"utf-16be", std::string("\xFE\xFF\0A", 4), false, 0, 0},
      {"none", "AB", true, FileStream::NONE, 2},
      {"empty", "", true, FileStream::NONE, 0},
      {"half a mark", "\xEF\xBB", true, FileStream::NONE, 2},
  };
  for (const Case& c : cases) {
    const std::string path = Make("bom.bin", c.bytes);
    for (uint32_t mode : {uint32_t(FileStream::ModeRead), uint32_t(FileStream::ModeModify)}) {
      FileStream s;
      ASSERT_EQ(s.Open(path, mode), c.opens) << c.name << " mode " << mode;
      if (!c.opens) continue;
      EXPECT_EQ(s.GetEncoding(), c.encoding) << c.name;
      uint64_t size = 0;
      EXPECT_TRUE(s.GetContentSize(size));
      EXPECT_EQ(size, c.contentSize) << c.name;
      EXPECT_TRUE(s.GetFileSize(size));
      EXPECT_EQ(size, c.bytes.size()) << c.name;
    }
  }
  FileStream s;
  ASSERT_TRUE(s.Open(Path("bom.bin").substr(0, 0) + Make("a.bin",
                                                         "\xEF\xBB\xBF"
                                                         "A"),
                     FileStream::ModeRead));
  unsigned char byte = 0;
  uint32_t n = 0;
  EXPECT_TRUE(s.Read(&byte, 1, &n));
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(byte, 0x41);
  EXPECT_FALSE(s.Open(Path("missing"), FileStream::ModeRead));
  EXPECT_FALSE(s.Open(Path("missing"), FileStream::ModeModify));
}

TEST_F(FileStreamTest, SplitsLinesAtCrLfOnly) {
  typedef std::vector<std::string> V;
  struct Case {
    const char* name;
    std::string bytes;
    V lines;
  } cases[] = {
      {"empty line between", "a\r\n\r\nb", V{"a", "", "b"}},
      {"trailing pair", "a\r\nb\r\n", V{"a", "b"}},
      {"lf only", "a\nb\nc", V{"a\nb\nc"}},
      {"lone cr", "a\rb\r\nc", V{"a\rb", "c"}},
      {"utf-8 mark",
       "\xEF\xBB\xBF"
       "x\xC3\xA9\r\ny",
       V{"x\xC3\xA9", "y"}},
      {"utf-16", "\xFF\xFE" + Utf16(u"\u00E9t\u00E9\r\n\r\nz\U0001F600"),
       V{"\xC3\xA9t\xC3\xA9", "", "z\xF0\x9F\x98\x80"}},
      {"utf-16 lf only", "\xFF\xFE" + Utf16(u"a\nb"), V{"a\nb"}},
      {"utf-16 no content", "\xFF\xFE", V{}},
      {"nul hides the rest of the window", std::string("ab\0cd\r\nef", 9), V{"ab"}},
      {"nothing", "", V{}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.name;
}

TEST_F(FileStreamTest, CrLfSplitAcrossWindows) {
  // The CR is the last byte (or unit) of the first window.
  struct Case {
    const char* name;
    std::string bytes;
    std::string first;
    std::string second;
  } cases[] = {
      {"8-bit", std::string(8191, 'x') + "\r\nnext", std::string(8191, 'x'), "next"},
      {"utf-8 mark", "\xEF\xBB\xBF" + std::string(8191, 'y') + "\r\nnext", std::string(8191, 'y'), "next"},
      {"utf-16", "\xFF\xFE" + Utf16(std::u16string(8191, u'z') + u"\r\nnext"), std::string(8191, 'z'), "next"},
      {"pair after the window", std::string(8192, 'w') + "\r\nnext", std::string(8192, 'w'), "next"},
      {"lone cr at the window end", std::string(8191, 'v') + "\rnext", std::string(8191, 'v') + "\rnext", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Lines(c.bytes);
    ASSERT_GE(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], c.first) << c.name;
    if (!c.second.empty()) {
      ASSERT_EQ(lines.size(), 2u) << c.name;
      EXPECT_EQ(lines[1], c.second) << c.name;
    } else {
      EXPECT_EQ(lines.size(), 1u) << c.name;
    }
  }
}

TEST_F(FileStreamTest, Tokens) {
  FileStream s;
  ASSERT_TRUE(s.Open(Make("t.txt", "a;b;;c"), FileStream::ModeRead));
  std::string token;
  const char* expected[] = {"a", "b", ""};
  for (const char* e : expected) {
    EXPECT_TRUE(s.ReadToken(token, ';'));
    EXPECT_EQ(token, e);
  }
  EXPECT_FALSE(s.ReadToken(token, ';'));  // a partial token at the end fails
  s.Close();
  ASSERT_TRUE(s.Open(Make("t16.txt", "\xFF\xFE" + Utf16(u"\u00E9,x,")), FileStream::ModeRead));
  EXPECT_TRUE(s.ReadToken(token, ','));
  EXPECT_EQ(token, "\xC3\xA9");
  EXPECT_TRUE(s.ReadToken(token, ','));
  EXPECT_EQ(token, "x");
  EXPECT_FALSE(s.ReadToken(token, ','));
  EXPECT_FALSE(s.ReadToken(token, '\xE9'));  // not one UTF-16 unit
}

TEST_F(FileStreamTest, ReadsBytesAndRecordsByContentOffset) {
  std::string content;
  for (int i = 0; i < 120; ++i) content += static_cast<char>('0' + i % 10);
  FileStream s;
  ASSERT_TRUE(s.Open(Make("r.bin", "\xEF\xBB\xBF" + content), FileStream::ModeRead));
  char buffer[100];
  uint32_t n = 0;
  ASSERT_TRUE(s.Seek(50));
  EXPECT_TRUE(s.Read(buffer, 100, &n));
  EXPECT_EQ(n, 70u);
  EXPECT_EQ(std::string(buffer, n), content.substr(50));
  EXPECT_TRUE(s.Read(buffer, 100, &n));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(s.IsEof());
  EXPECT_FALSE(s.Seek(120));
  EXPECT_TRUE(s.Seek(119));
  EXPECT_TRUE(s.Seek(3));  // inside the window: no file access
  EXPECT_TRUE(s.SeekRelative(7));
  EXPECT_EQ(s.GetPosition(), 10u);
  std::string text;
  EXPECT_TRUE(s.ReadText(text, 5));
  EXPECT_EQ(text, "01234");
  EXPECT_TRUE(s.Seek(117));
  text.clear();
  EXPECT_TRUE(s.ReadText(text, 10));
  EXPECT_EQ(text, "789");

  // Reads across several windows.
  std::string big;
  for (int i = 0; i < 30000; ++i) big += static_cast<char>(i * 7);
  ASSERT_TRUE(s.Open(Make("big.bin", big), FileStream::ModeRead));
  std::string back;
  for (;;) {
    char chunk[777];
    ASSERT_TRUE(s.Read(chunk, sizeof(chunk), &n));
    if (n == 0) break;
    back.append(chunk, n);
  }
  EXPECT_EQ(back, big);
}

// A read larger than a window comes straight from the file; small reads,
// seeks and the end of the file around it see the same bytes as before.
TEST_F(FileStreamTest, LargeReadsAndSmallReadsAroundThemSeeTheContentInOrder) {
  std::string content;
  for (int i = 0; i < 50000; ++i) content += static_cast<char>(i * 13 + i / 256);
  FileStream s;
  ASSERT_TRUE(s.Open(Make("large.bin", "\xEF\xBB\xBF" + content), FileStream::ModeRead));
  std::vector<char> buffer(60000);
  uint32_t n = 0;
  ASSERT_TRUE(s.Seek(10));
  ASSERT_TRUE(s.Read(buffer.data(), 5, &n));
  EXPECT_EQ(std::string(buffer.data(), n), content.substr(10, 5));
  // Partly from the window, the rest straight from the file.
  ASSERT_TRUE(s.Read(buffer.data(), 20000, &n));
  EXPECT_EQ(std::string(buffer.data(), n), content.substr(15, 20000));
  EXPECT_EQ(s.GetPosition(), 20015u);
  ASSERT_TRUE(s.Read(buffer.data(), 3, &n));
  EXPECT_EQ(std::string(buffer.data(), n), content.substr(20015, 3));
  ASSERT_TRUE(s.Seek(100));
  ASSERT_TRUE(s.Read(buffer.data(), 60000, &n));
  EXPECT_EQ(n, content.size() - 100);
  EXPECT_EQ(std::string(buffer.data(), n), content.substr(100));
  EXPECT_TRUE(s.IsEof());
  ASSERT_TRUE(s.Read(buffer.data(), 10000, &n));
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(s.Seek(49990));
  ASSERT_TRUE(s.Read(buffer.data(), 20000, &n));
  EXPECT_EQ(std::string(buffer.data(), n), content.substr(49990));
}

// A read at an offset sees the content's bytes there (behind the mark),
// short at the end and none beyond it, and reads after it go on from
// where it stopped.
TEST_F(FileStreamTest, ReadsAtAContentOffset) {
  std::string content;
  for (int i = 0; i < 30000; ++i) content += static_cast<char>(i * 7 + i / 256);
  FileStream s;
  ASSERT_TRUE(s.Open(Make("at.bin", "\xEF\xBB\xBF" + content), FileStream::ModeRead));
  std::vector<char> buffer(40000);
  uint32_t n = 0;
  ASSERT_TRUE(s.Read(buffer.data(), 4, &n));  // a window filled before
  const struct {
    uint64_t offset;
    uint32_t count;
    uint32_t got;
  } cases[] = {{0, 16, 16},   {20000, 9000, 9000}, {3, 30000, 29997}, {29990, 100, 10},
               {30000, 8, 0}, {31000, 8, 0},       {5, 0, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(s.ReadAt(c.offset, buffer.data(), c.count, n)) << c.offset;
    EXPECT_EQ(n, c.got) << c.offset;
    EXPECT_EQ(std::string(buffer.data(), n), content.substr(std::min<uint64_t>(c.offset, content.size()), c.got))
        << c.offset;
    EXPECT_EQ(s.GetPosition(), c.offset + c.got) << c.offset;
  }
  ASSERT_TRUE(s.ReadAt(100, buffer.data(), 10, n));
  ASSERT_TRUE(s.Read(buffer.data(), 5, &n));
  EXPECT_EQ(std::string(buffer.data(), n), content.substr(110, 5));
  ASSERT_TRUE(s.Seek(7));
  ASSERT_TRUE(s.Read(buffer.data(), 3, &n));
  EXPECT_EQ(std::string(buffer.data(), n), content.substr(7, 3));
  FileStream closed;
  EXPECT_FALSE(closed.ReadAt(0, buffer.data(), 1, n));
}

TEST_F(FileStreamTest, WritesTheMarkOfItsEncoding) {
  struct Case {
    uint32_t encoding;
    std::string text;
    std::string bytes;
  } cases[] = {
      {FileStream::NONE, "\xC3\xA9", "\xC3\xA9"},
      {FileStream::UTF8, "\xC3\xA9", "\xEF\xBB\xBF\xC3\xA9"},
      {FileStream::UTF16LE, "\xC3\xA9", std::string("\xFF\xFE\xE9\x00", 4)},
      {FileStream::UTF16LE, "a\r\n", "\xFF\xFE" + Utf16(u"a\r\n")},
  };
  for (const Case& c : cases) {
    FileStream s;
    ASSERT_TRUE(s.Open(Path("w.txt"), FileStream::ModeWrite, c.encoding));
    EXPECT_TRUE(s.WriteString(c.text));
    EXPECT_FALSE(s.WriteString(""));
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(ReadText(Path("w.txt")), c.bytes) << c.encoding;
  }
  FileStream s;
  EXPECT_FALSE(s.Open(Path("be.txt"), FileStream::ModeWrite, FileStream::UTF16BE));
}

TEST_F(FileStreamTest, WritesLargeDataInBufferLoads) {
  std::string expected;
  FileStream s;
  ASSERT_TRUE(s.Open(Path("large.bin"), FileStream::ModeWrite, FileStream::NONE));
  for (uint32_t size : {1u, 16383u, 1u, 16384u, 40000u, 5u}) {
    std::string chunk(size, static_cast<char>('a' + size % 26));
    EXPECT_TRUE(s.Write(chunk.data(), size));
    expected += chunk;
  }
  uint64_t fileSize = 0;
  EXPECT_TRUE(s.GetFileSize(fileSize));
  EXPECT_EQ(fileSize, expected.size());
  EXPECT_TRUE(s.WriteText("tail-not-all", 4));
  expected += "tail";
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(ReadText(Path("large.bin")), expected);

  std::u16string units;
  ASSERT_TRUE(s.Open(Path("large16.txt"), FileStream::ModeWrite, FileStream::UTF16LE));
  for (int i = 0; i < 3000; ++i) {
    EXPECT_TRUE(s.WriteString("l\xC3\xA9ne\r\n"));
    units += u"l\u00E9ne\r\n";
  }
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(ReadText(Path("large16.txt")), "\xFF\xFE" + Utf16(units));
}

TEST_F(FileStreamTest, ModifyWritesAtTheStartOrTheEnd) {
  FileStream s;
  ASSERT_TRUE(s.Open(Make("m.txt",
                          "\xEF\xBB\xBF"
                          "abc"),
                     FileStream::ModeModify | FileStream::ModeAtEnd));
  EXPECT_TRUE(s.WriteString("de"));
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(ReadText(Path("m.txt")),
            "\xEF\xBB\xBF"
            "abcde");
  ASSERT_TRUE(s.Open(Path("m.txt"), FileStream::ModeModify));
  EXPECT_TRUE(s.WriteString("X"));
  EXPECT_TRUE(s.Seek(4));
  EXPECT_TRUE(s.WriteString("Y"));
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(ReadText(Path("m.txt")),
            "\xEF\xBB\xBF"
            "XbcdY");
  std::string line;
  ASSERT_TRUE(s.Open(Path("m.txt"), FileStream::ModeModify));
  EXPECT_FALSE(s.ReadLine(line));  // reading needs the read mode
  s.Close();
  ASSERT_TRUE(s.Open(Path("m.txt"), FileStream::ModeRead));
  EXPECT_FALSE(s.WriteString("no"));
}

TEST_F(FileStreamTest, ModesAreExclusiveButReadersShare) {
  FileStream writer, reader, second;
  ASSERT_TRUE(writer.Open(Path("x.txt"), FileStream::ModeWrite));
  EXPECT_FALSE(reader.Open(Path("x.txt"), FileStream::ModeRead));
  writer.Close();
  ASSERT_TRUE(reader.Open(Path("x.txt"), FileStream::ModeRead));
  EXPECT_TRUE(second.Open(Path("x.txt"), FileStream::ModeRead));
  EXPECT_FALSE(writer.Open(Path("x.txt"), FileStream::ModeWrite));
}

TEST_F(FileStreamTest, CloseReportsAndLogsAFailedFlush) {
  std::vector<std::string> logged;
  kq::Logger::OutputPolicy::Dynamic::SetSink([&](const std::string& line) { logged.push_back(line); });
  {
    FileStream s;
    ASSERT_TRUE(s.Open("/dev/full", FileStream::ModeWrite, FileStream::NONE));
    EXPECT_TRUE(s.WriteString("lost"));
    EXPECT_FALSE(s.Close());
    EXPECT_TRUE(s.Close());  // nothing is left pending
  }
  kq::Logger::OutputPolicy::Dynamic::Close();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("4 bytes could not be written to '/dev/full'"), std::string::npos) << logged[0];
}

TEST_F(FileStreamTest, ClosedStreamsRefuseEverything) {
  FileStream s;
  std::string text;
  char c;
  uint64_t size;
  EXPECT_FALSE(s.Read(&c, 1));
  EXPECT_FALSE(s.ReadLine(text));
  EXPECT_FALSE(s.WriteString("x"));
  EXPECT_FALSE(s.Seek(0));
  EXPECT_FALSE(s.GetFileSize(size));
  EXPECT_FALSE(s.IsEof());
  EXPECT_TRUE(s.Close());
}

}  // namespace

namespace {

TEST_F(FileStreamTest, ReopeningFlushesTheOldFileFirst) {
  FileStream s;
  ASSERT_TRUE(s.Open(Path("first.txt"), FileStream::ModeWrite, FileStream::NONE));
  EXPECT_TRUE(s.WriteString("pending"));
  ASSERT_TRUE(s.Open(Path("second.txt"), FileStream::ModeWrite, FileStream::NONE));
  EXPECT_TRUE(s.Close());
  EXPECT_EQ(ReadText(Path("first.txt")), "pending");
  EXPECT_EQ(ReadText(Path("second.txt")), "");
}

TEST_F(FileStreamTest, ReadsUtf16Records) {
  FileStream s;
  ASSERT_TRUE(s.Open(Make("rec.txt", "\xFF\xFE" + Utf16(u"AAAA\u00E9BBB")), FileStream::ModeRead));
  ASSERT_TRUE(s.Seek(8));  // content offsets count bytes
  std::string text;
  EXPECT_TRUE(s.ReadText(text, 2));
  EXPECT_EQ(text,
            "\xC3\xA9"
            "B");
  EXPECT_TRUE(s.ReadText(text, 10));
  EXPECT_EQ(text,
            "\xC3\xA9"
            "BBB");
}

}  // namespace
