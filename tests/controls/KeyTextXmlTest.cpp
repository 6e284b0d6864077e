// The key text reader on "syskeytext.xml" files, compact and indented: the
// version check, "data" entries and the key rows of the named key sets.
#include "controls/windows/KeyTextXml.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/XmlText.h"

#include <gtest/gtest.h>

using KPN::Utility::KeyTextXml;

namespace {

// Pastes the version text unchanged into the fileversion tag, so a case controls which attributes
// are there and in what order.
std::string KeyFile(const std::string& version, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><keytexts><fileversion " + version + "/>" + body + "</keytexts>";
}

class KeyTextFiles : public ::testing::Test {
 protected:
  // Writes to one fixed file name, so each text takes the place of the one before it, and hands
  // back the path for Open.
  std::string Path(const std::string& text) { return Fixtures::WriteXml(dir.Path() + "syskeytext.xml", text); }
  // Declared before the reader and so destroyed after it: the reader is gone before the directory
  // that holds its file.
  Fixtures::TempDir dir;
  KeyTextXml reader;
};

}  // namespace

TEST_F(KeyTextFiles, OnlyVersionsWithMajorAndMinorAboveZeroOpen) {
  struct Case {
    std::string version;
    bool opens;
  } cases[] = {
      {"major=\"1\" minor=\"1\"", true},
      {"minor=\"2\" major=\"3\"", true},
      {"major=\"1\" minor=\"0\"", false},
      {"major=\"0\" minor=\"1\"", false},
      {"major=\"1\"", false},
      {"major=\"x\" minor=\"1\"", false},
      {"major=\"1\" minor=\"1\" build=\"0\"", true},
  };
  for (const Case& c : cases) {
    for (const std::string& text : Fixtures::CompactAndIndented(KeyFile(c.version, "<data id=\"1\" text=\"a\"/>"))) {
      EXPECT_EQ(c.opens, reader.Open(Path(text))) << text;
      // Close follows a refused Open too, so the next text starts from a closed reader.
      reader.Close();
    }
  }
  // Without a fileversion element the file is refused, even though its data entry is complete.
  EXPECT_FALSE(reader.Open(Path("<keytexts><data id=\"1\" text=\"a\"/></keytexts>")));
  reader.Close();
  EXPECT_FALSE(reader.Open(dir.Path() + "missing.xml"));
}

TEST_F(KeyTextFiles, AnOpenReaderIsNotOpenedAgain) {
  // The empty body shows that Open depends on the version alone, not on there being entries.
  const std::string path = Path(KeyFile("major=\"1\" minor=\"1\"", ""));
  ASSERT_TRUE(reader.Open(path));
  EXPECT_FALSE(reader.Open(path));
  reader.Close();
  EXPECT_TRUE(reader.Open(path));
}

TEST_F(KeyTextFiles, DataEntriesNeedIdAndTextAsTheirFirstTwoAttributes) {
  // Entry 6 has its two attributes swapped and a third behind them, which is accepted. Entry 7 has
  // text only in third place, which is not. The keysP row in between must be skipped by ReadData.
  const std::string body =
      "<data id=\"5\" text=\"Enter\"/>"
      "<data text=\"Esc\" id=\"6\" hint=\"ignored\"/>"
      "<keysP id=\"1\" K200=\"a\" K201=\"b\" K202=\"c\" K203=\"d\"/>"
      "<data id=\"7\" hint=\"x\" text=\"late\"/>"
      "<data id=\"8\" text=\"after\"/>";
  for (const std::string& text : Fixtures::CompactAndIndented(KeyFile("major=\"1\" minor=\"1\"", body))) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(reader.Open(Path(text)));
    int id = 0;
    std::string value;
    ASSERT_TRUE(reader.ReadData(id, value));
    EXPECT_EQ(5, id);
    EXPECT_EQ("Enter", value);
    ASSERT_TRUE(reader.ReadData(id, value));
    EXPECT_EQ(6, id);
    EXPECT_EQ("Esc", value);
    // False here means a refused entry, not the end of the file: id has already been set to 7, and
    // the next call goes on to entry 8. The false after that entry is the real end.
    EXPECT_FALSE(reader.ReadData(id, value));
    EXPECT_EQ(7, id);
    ASSERT_TRUE(reader.ReadData(id, value));
    EXPECT_EQ(8, id);
    EXPECT_FALSE(reader.ReadData(id, value));
    reader.Close();
  }
}

TEST_F(KeyTextFiles, KeyRowsOfANamedSetNeedIdAndTheFourKeyTexts) {
  // Row 2 belongs to the other set and has its attributes shuffled, row 3 lacks K203, and row 4
  // has escaped characters, an empty text and an extra attribute.
  const std::string body =
      "<keysP id=\"1\" K200=\"a\" K201=\"b\" K202=\"c\" K203=\"d\"/>"
      "<keysF K203=\"4\" K202=\"3\" id=\"2\" K201=\"2\" K200=\"1\"/>"
      "<keysP id=\"3\" K200=\"a\" K201=\"b\" K202=\"c\"/>"
      "<keysP id=\"4\" K200=\"&lt;\" K201=\"\" K202=\"x&amp;y\" K203=\"z\" extra=\"1\"/>";
  for (const std::string& text : Fixtures::CompactAndIndented(KeyFile("major=\"2\" minor=\"1\"", body))) {
    SCOPED_TRACE(text);
    // One pass per key set, as the key text loader reads them.
    ASSERT_TRUE(reader.Open(Path(text)));
    int id = 0;
    std::string texts[4] = {"old", "old", "old", "old"};
    ASSERT_TRUE(reader.ReadKeys("keysP", id, texts));
    EXPECT_EQ(1, id);
    EXPECT_EQ("d", texts[3]);
    EXPECT_FALSE(reader.ReadKeys("keysP", id, texts));
    EXPECT_EQ(3, id);
    // The missing K203 leaves an empty text, not the "d" that row 1 put in the same array.
    EXPECT_EQ("", texts[3]);
    ASSERT_TRUE(reader.ReadKeys("keysP", id, texts));
    EXPECT_EQ(4, id);
    EXPECT_EQ("<", texts[0]);
    // An attribute that is present but empty counts as given, so row 4 succeeds where row 3
    // failed.
    EXPECT_EQ("", texts[1]);
    EXPECT_EQ("x&y", texts[2]);
    EXPECT_FALSE(reader.ReadKeys("keysP", id, texts));
    reader.Close();

    // The first pass has read to the end, so the other set needs a fresh Open to start from the
    // top.
    ASSERT_TRUE(reader.Open(Path(text)));
    ASSERT_TRUE(reader.ReadKeys("keysF", id, texts));
    EXPECT_EQ(2, id);
    // Texts are placed by attribute name, not by position: K200 goes to index 0 and K203 to index
    // 3, although K203 comes first in the row.
    EXPECT_EQ("1", texts[0]);
    EXPECT_EQ("4", texts[3]);
    EXPECT_FALSE(reader.ReadKeys("keysF", id, texts));
    reader.Close();
  }
}
