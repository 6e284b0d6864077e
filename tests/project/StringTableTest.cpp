// The project's string tables, written by the project writer and read by the
// one reader that the runtime, the test tool and the tag part share: the
// first text of an id stays, length fields 0 and 1 are empty texts, and a
// table that does not lie inside the file fails the load with the message
// that the project file cannot be read.

#include "tests/project/ProjectLoadFixture.h"

#include "project/file/SectionReader.h"
#include "project/file/StringMap.h"
#include "project/tables/ProjectTables.h"
#include "utility/FileStream.h"

#include <fstream>
#include <map>
#include <vector>

using namespace ProjectTest;
using Fixtures::StringRecord;
using Fixtures::StringTable;
using KPN::DeSer::LoadMode;
using KPN::DeSer::StringMap;

namespace {

const StringTable AllTables[] = {StringTable::Tags, StringTable::Project, StringTable::Table2, StringTable::Table3};

// Each table: id 1 twice, an empty text with length field 1, one with
// length field 0 (its bytes are in the file but not part of the text).
Fixtures::ProjectWriter Texts() {
  Fixtures::ProjectWriter w("texts");
  w.AddTag(Fixtures::SpecOf(Fixtures::CodeInt16));
  w.AddText(1, "tag text");
  w.AddHeaderText(1, "Plant");
  w.AddTableText(2, 1, "two");
  w.AddTableText(3, 1, "three");
  for (StringTable table : AllTables) {
    w.AddStringRecord(table, StringRecord{1, "later"});
    w.AddStringRecord(table, StringRecord{7, "", 1});
    w.AddStringRecord(table, StringRecord{8, "bytes", 0});
  }
  return w;
}

void ExpectTheCases(const StringMap& map, const std::string& first) {
  EXPECT_EQ(map.Get(1), first);
  EXPECT_TRUE(map.Contains(7));
  EXPECT_EQ(map.Get(7), "");
  EXPECT_EQ(map.GetView(7), (std::pair<const char*, std::size_t>(nullptr, 0)));
  EXPECT_TRUE(map.Contains(8));
  EXPECT_EQ(map.Get(8), "");
  const std::pair<const char*, std::size_t> view = map.GetView(1);
  EXPECT_EQ(std::string(view.first, view.second), first);
  // An unknown id is the empty text, and stays unknown.
  const std::size_t size = map.Size();
  EXPECT_EQ(map.Get(99), "");
  EXPECT_EQ(map.GetView(99), (std::pair<const char*, std::size_t>(nullptr, 0)));
  std::string text = "unchanged";
  EXPECT_FALSE(map.TryGet(99, text));
  EXPECT_EQ(text, "unchanged");
  EXPECT_TRUE(map.TryGet(1, text));
  EXPECT_EQ(text, first);
  EXPECT_EQ(map.Size(), size);
}

TEST_F(ProjectLoadTest, TheRuntimeReadsItsStringTablesWithTheFirstTextOfAnId) {
  ASSERT_TRUE(Load(Texts(), LoadMode::Runtime)) << recorder->All();
  ExpectTheCases(project.GetTextMap(), "Plant");
  EXPECT_EQ(project.GetProjectText(1), "Plant");
  EXPECT_EQ(project.GetProjectTextView(7), (std::pair<const char*, std::size_t>(nullptr, 0)));
  ExpectTheCases(project.GetTextTable2(), "two");
  EXPECT_EQ(project.GetText2(1), "two");
  ExpectTheCases(project.GetTextTable3(), "three");
  EXPECT_EQ(project.GetText3(1), "three");
  ExpectTheCases(parameters->tagPart->GetTexts(), "tag text");
}

TEST_F(ProjectLoadTest, TheToolReadsTheProjectTextTableTheSameWay) {
  ASSERT_TRUE(Load(Texts(), LoadMode::Tool)) << recorder->All();
  ExpectTheCases(project.GetTextMap(), "Plant");
  ExpectTheCases(parameters->tagPart->GetTexts(), "tag text");
  // The runtime's further tables are not the tool's.
  EXPECT_EQ(project.GetTextTable2().Size(), 0u);
}

// The further table at 428/432 is the project's image list: each image's
// file name below appl/bmp/ under its number; a number wider than 16 bits
// names no image.
TEST_F(ProjectLoadTest, TheFurtherTableNamesTheProjectsImagesByNumber) {
  Fixtures::ProjectWriter w("images");
  w.AddTag(Fixtures::SpecOf(Fixtures::CodeInt16));
  w.AddTableText(3, 2, "run.png");
  w.AddTableText(3, 5, "menu/stop.png");
  w.AddTableText(3, 0x10000, "far.png");
  ASSERT_TRUE(Load(w, LoadMode::Runtime)) << recorder->All();
  EXPECT_EQ(project.GetImageFileName(2), "run.png");
  EXPECT_EQ(project.GetImageFileName(5), "menu/stop.png");
  EXPECT_EQ(project.GetImageFileName(3), "");
  EXPECT_EQ(project.GetImageCount(), 6u);
}

// A text beyond the end of the file, in each table: the load fails with
// message 2 naming the project file, and goes no further.
class DamagedStringTable : public ProjectLoadTest, public ::testing::WithParamInterface<StringTable> {};

TEST_P(DamagedStringTable, FailsTheLoadAsAnUnreadableFile) {
  Fixtures::ProjectWriter w = Texts();
  w.AddStringRecord(GetParam(), StringRecord{9, "far", -1, 0x7FFFFFF0u});
  const std::string path = w.WriteTo(dir.Path());
  EXPECT_FALSE(LoadWritten(LoadMode::Runtime));
  ASSERT_FALSE(recorder->messages.empty());
  EXPECT_EQ(recorder->messages.back().id, 2);
  EXPECT_EQ(recorder->messages.back().text, "Can't find or read from file '" + path + "' !");
}

INSTANTIATE_TEST_SUITE_P(EachTable, DamagedStringTable, ::testing::ValuesIn(AllTables));

TEST_F(ProjectLoadTest, AnIndexBeyondTheFileFailsTheLoadAsAnUnreadableFile) {
  EXPECT_FALSE(Load(Texts(), LoadMode::Tool, Fixtures::Break::TextTableHuge));
  ASSERT_FALSE(recorder->messages.empty());
  EXPECT_EQ(recorder->messages.back().id, 2) << recorder->All();
}

// The reader alone, on a file of one index record and its text.
class StringTableReader : public ProjectLoadTest {
 protected:
  void SetUp() override {
    ProjectLoadTest::SetUp();
    // {id 5, text at 12, length field 4} "abc"
    const std::vector<std::uint8_t> bytes = {5, 0, 0, 0, 12, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c'};
    path = dir.Path() + "texts.bin";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
    reader.reset(new KPN::DeSer::SectionReader(stream, bytes.size(), path));
  }
  void TearDown() override {
    reader.reset();
    stream.Close();
    ProjectLoadTest::TearDown();
  }

  std::string path;
  KPN::Utility::FileStream stream;
  std::unique_ptr<KPN::DeSer::SectionReader> reader;
};

TEST_F(StringTableReader, ReadsTheTableAndNothingForCountZero) {
  StringMap map;
  EXPECT_TRUE(KPN::DeSer::LoadStringTable(*reader, 0xFFFFFFF0u, 0, map));
  EXPECT_EQ(map.Size(), 0u);
  EXPECT_TRUE(KPN::DeSer::LoadStringTable(*reader, 0, 1, map));
  EXPECT_EQ(map.Get(5), "abc");
  EXPECT_TRUE(recorder->messages.empty()) << recorder->All();
}

TEST_F(StringTableReader, RefusesWhatDoesNotLieInsideTheFile) {
  StringMap map;
  // Two records where the file holds one; an index beyond the end; a text
  // read from the middle of the file that runs past its end.
  EXPECT_FALSE(KPN::DeSer::LoadStringTable(*reader, 0, 2, map));
  EXPECT_FALSE(KPN::DeSer::LoadStringTable(*reader, 0xFFFFFFF0u, 1, map));
  EXPECT_FALSE(KPN::DeSer::LoadStringTable(*reader, 3, 1, map));
  ASSERT_EQ(recorder->messages.size(), 3u) << recorder->All();
  for (const Message& m : recorder->messages) EXPECT_EQ(m.text, "Can't find or read from file '" + path + "' !");
}

// Several records out of id order, texts of every length, then one that
// runs past the end of the file: what was read before it stays.
TEST_F(StringTableReader, KeepsTheTextsBeforeOneThatCannotBeRead) {
  const std::string longText = "a text of more than sixteen bytes";
  // Index {id, offset, length + 1}: {9, "nine"}, {2, long}, {5, ""},
  // {3, far beyond the file}.
  const std::uint32_t texts = 4 * 12;
  const std::uint32_t longField = std::uint32_t(longText.size()) + 1;
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t w : {9u, texts, 5u, 2u, texts + 4, longField, 5u, texts, 1u, 3u, 0x7FFFFFF0u, 4u})
    for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(w >> (8 * i)));
  for (char c : std::string("nine") + longText) bytes.push_back(std::uint8_t(c));
  const std::string file = dir.Path() + "more-texts.bin";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  KPN::Utility::FileStream more;
  ASSERT_TRUE(more.Open(file, KPN::Utility::FileStream::ModeRead));
  KPN::DeSer::SectionReader moreReader(more, bytes.size(), file);
  StringMap map;
  EXPECT_FALSE(KPN::DeSer::LoadStringTable(moreReader, 0, 4, map));
  EXPECT_EQ(3u, map.Size());
  EXPECT_EQ("nine", map.Get(9));
  EXPECT_EQ(longText, map.View(2));
  EXPECT_TRUE(map.Contains(5));
  EXPECT_EQ("", map.Get(5));
  EXPECT_FALSE(map.Contains(3));
  more.Close();
}

// Records that all give one text's offset: together the texts come to more
// than the whole file, and each id still reads the text.
TEST_F(StringTableReader, TextsOfOneOffsetGivenAgainComeToMoreThanTheFile) {
  const std::string text = "one text that every record names";
  const std::uint32_t count = 40;
  const std::uint32_t at = count * 12;
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t id = 0; id < count; ++id)
    for (std::uint32_t w : {id, at, std::uint32_t(text.size()) + 1})
      for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(w >> (8 * i)));
  for (char c : text) bytes.push_back(std::uint8_t(c));
  ASSERT_GT(std::size_t(count) * text.size(), bytes.size());
  const std::string file = dir.Path() + "one-text.bin";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  KPN::Utility::FileStream same;
  ASSERT_TRUE(same.Open(file, KPN::Utility::FileStream::ModeRead));
  KPN::DeSer::SectionReader sameReader(same, bytes.size(), file);
  StringMap map;
  EXPECT_TRUE(KPN::DeSer::LoadStringTable(sameReader, 0, count, map));
  ASSERT_EQ(count, map.Size());
  for (std::uint32_t id = 0; id < count; ++id) EXPECT_EQ(text, map.View(id)) << id;
  EXPECT_TRUE(recorder->messages.empty()) << recorder->All();
  same.Close();
}

// Tables in id order without gaps, with gaps, out of order, with an id
// twice (the first text counts) and with two ids of one text: each text is
// read, whether the map was empty or held texts before, and whether the
// texts lie back to back with their terminating bytes (as compilers write
// them, read in one go) or without.
TEST_F(StringTableReader, ReadsTablesOfEveryOrderIntoEmptyAndFilledMaps) {
  struct Text {
    std::uint32_t id;
    std::string text;
    int sameAs = -1;  // the record whose text it shares
  };
  struct Case {
    const char* name;
    std::vector<Text> texts;
    std::map<std::uint32_t, std::string> expected;
  };
  const std::string longText(40, 'L');
  const Case cases[] = {
      {"in order", {{4, "four"}, {5, ""}, {6, longText}, {7, "x"}}, {{4, "four"}, {5, ""}, {6, longText}, {7, "x"}}},
      {"gaps", {{1, "one"}, {10, "ten"}, {11, longText}}, {{1, "one"}, {10, "ten"}, {11, longText}}},
      {"out of order", {{8, "eight"}, {2, "two"}, {5, "five"}}, {{2, "two"}, {5, "five"}, {8, "eight"}}},
      {"twice", {{3, "first"}, {3, "second"}, {4, "four"}}, {{3, "first"}, {4, "four"}}},
      {"shared text", {{20, "shared"}, {21, "", 0}, {22, "own"}}, {{20, "shared"}, {21, "shared"}, {22, "own"}}},
      // A text is at most 65,534 bytes; together they outgrow the reader's
      // window of 64 KiB.
      {"together longer than a read window",
       {{1, "a"}, {2, std::string(65000, 'w')}, {3, std::string(9000, 'v')}, {4, "c"}},
       {{1, "a"}, {2, std::string(65000, 'w')}, {3, std::string(9000, 'v')}, {4, "c"}}},
  };
  int file = 0;
  for (bool terminated : {false, true})
    for (const Case& c : cases) {
      const std::uint32_t textsAt = std::uint32_t(c.texts.size()) * 12;
      std::vector<std::uint8_t> index, chars;
      std::vector<std::uint32_t> offsets;
      for (const Text& t : c.texts) {
        const std::string& text = t.sameAs < 0 ? t.text : c.texts[std::size_t(t.sameAs)].text;
        const std::uint32_t at = t.sameAs < 0 ? textsAt + std::uint32_t(chars.size()) : offsets[std::size_t(t.sameAs)];
        offsets.push_back(at);
        if (t.sameAs < 0) {
          chars.insert(chars.end(), text.begin(), text.end());
          if (terminated) chars.push_back(0);
        }
        for (std::uint32_t w : {t.id, at, std::uint32_t(text.size()) + 1})
          for (int i = 0; i < 4; ++i) index.push_back(std::uint8_t(w >> (8 * i)));
      }
      index.insert(index.end(), chars.begin(), chars.end());
      const std::string path = dir.Path() + "table" + std::to_string(file++) + ".bin";
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(index.data()), std::streamsize(index.size()));
      for (bool filled : {false, true}) {
        KPN::Utility::FileStream in;
        ASSERT_TRUE(in.Open(path, KPN::Utility::FileStream::ModeRead));
        KPN::DeSer::SectionReader tableReader(in, index.size(), path);
        StringMap map;
        if (filled) map.Insert(1000, "held");
        const std::string name = std::string(c.name) + (terminated ? ", terminated" : "");
        EXPECT_TRUE(KPN::DeSer::LoadStringTable(tableReader, 0, std::uint32_t(c.texts.size()), map)) << name;
        EXPECT_EQ(map.Size(), c.expected.size() + (filled ? 1 : 0)) << name;
        for (const auto& e : c.expected)
          EXPECT_TRUE(map.Get(e.first) == e.second)
              << name << " id " << e.first << ": " << map.Get(e.first).size() << " bytes";
        EXPECT_EQ(map.Get(1000), filled ? "held" : "") << c.name;
        EXPECT_FALSE(map.Contains(999)) << c.name;
        in.Close();
      }
    }
  EXPECT_TRUE(recorder->messages.empty()) << recorder->All();
}

}  // namespace

// The map answers the same for every order of insertion: ids with and
// without gaps, the first text of an id kept, one by one or all at once.
TEST(StringMap, FindsEveryTextWhateverTheOrderAndTheGaps) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::string>> texts;
  };
  const Case cases[] = {
      {"ascending without gaps", {{4, "d"}, {5, "e"}, {6, "f"}}},
      {"descending with gaps", {{90, "z"}, {6, "f"}, {0, "a"}}},
      {"repeated ids", {{5, "first"}, {4, "d"}, {5, "second"}, {0xFFFFFFFF, "last"}}},
      // Texts of every length side by side in one buffer: a gap that is
      // filled later, and ids extended at both ends.
      {"gap filled later", {{1, "one"}, {3, "a text longer than sixteen bytes"}, {2, ""}}},
      {"extended at both ends", {{5, "e"}, {6, "ff"}, {4, "dddd"}, {3, ""}, {7, "the seventh text"}}},
      {"gap at the front", {{6, "f"}, {7, "g"}, {0, "zero"}, {5, "five"}}},
  };
  for (const Case& c : cases) {
    std::map<std::uint32_t, std::string> expected;
    for (const auto& t : c.texts) expected.emplace(t.first, t.second);
    StringMap single, bulk;
    for (const auto& t : c.texts) single.Insert(t.first, t.second);
    auto texts = c.texts;
    bulk.InsertAll(texts);
    for (const StringMap* map : {&single, &bulk}) {
      EXPECT_EQ(expected.size(), map->Size()) << c.name;
      for (std::uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 89u, 90u, 91u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        const auto it = expected.find(id);
        const std::string text = it != expected.end() ? it->second : std::string();
        EXPECT_EQ(it != expected.end(), map->Contains(id)) << c.name << " id " << id;
        EXPECT_EQ(text, map->Get(id)) << c.name << " id " << id;
        EXPECT_EQ(text, map->View(id)) << c.name << " id " << id;
      }
    }
  }
}

TEST(StringMap, KeepsTheTextsItHoldsWhenMoreAreInsertedAtOnce) {
  StringMap map;
  map.Insert(5, "held");
  map.Insert(9, "nine");
  std::vector<std::pair<std::uint32_t, std::string>> more = {{7, "seven"}, {5, "new"}, {1, "one"}};
  map.InsertAll(more);
  EXPECT_EQ(4u, map.Size());
  EXPECT_EQ("held", map.Get(5));
  EXPECT_EQ("one", map.Get(1));
  EXPECT_EQ("seven", map.Get(7));
  EXPECT_EQ("nine", map.Get(9));
  std::string text;
  EXPECT_FALSE(map.TryGet(8, text));
  EXPECT_EQ(std::make_pair(static_cast<const char*>(nullptr), std::size_t(0)), map.GetView(8));
}
