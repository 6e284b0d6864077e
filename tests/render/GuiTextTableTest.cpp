// Text tables: loading a section of a language file, lookups, messages.
#include "GuiTestFakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Loads sections of in-memory language files into a TextTable and checks lookups, counts and
// messages. The reader factory and the message sink are static on TextTable, so they serve each
// table a test creates, and TearDown clears them because both lambdas hold the fixture's address.
// The sink flattens a message to number:first:second, which lets a test compare the whole list at
// once.
class GuiTextTable : public ::testing::Test {
 protected:
  void SetUp() override {
    TextTable::SetReaderFactory([this] { return std::unique_ptr<TextTableReader>(new GuiFakeTextReader(&files)); });
    TextTable::SetMessageSink([this](int m, const std::string& a, const std::string& b) {
      messages.push_back(std::to_string(m) + ":" + a + ":" + b);
    });
    // Id 1 appears twice on purpose, to show which text is kept.
    files["de.xml"].sections[0] = {{1, "Eins"}, {2, "Zwei"}, {1, "Doppelt"}};
    files["de.xml"].sections[1] = {{10, "Fehler"}};
  }
  void TearDown() override {
    TextTable::SetReaderFactory(nullptr);
    TextTable::SetMessageSink(nullptr);
  }
  std::map<std::string, GuiFakeTextFile> files;
  std::vector<std::string> messages;
  TextTable table;
  uint32_t count = 0, total = 0;
};

TEST_F(GuiTextTable, FirstTextOfAnIdWinsAndIsCounted) {
  ASSERT_TRUE(table.Load("de.xml", 0, count, total, true, false));
  ASSERT_NE(table.Find(1), nullptr);
  EXPECT_EQ(*table.Find(1), "Eins");
  EXPECT_EQ(*table.Find(2), "Zwei");
  EXPECT_EQ(table.Find(3), nullptr);
  EXPECT_EQ(count, 2u);
  // Eins and Zwei have 4 characters each; the dropped Doppelt would have made it 15.
  EXPECT_EQ(total, 8u);
  EXPECT_EQ(table.GetHeader(), "en_US");
}

TEST_F(GuiTextTable, LoadingWithoutClearingAddsOnlyNewIds) {
  files["second.xml"].sections[0] = {{1, "Other"}, {5, "Fuenf"}};
  ASSERT_TRUE(table.Load("de.xml", 0, count, total, true, false));
  ASSERT_TRUE(table.Load("second.xml", 0, count, total, false, true));
  EXPECT_EQ(*table.Find(1), "Eins");
  EXPECT_EQ(*table.Find(5), "Fuenf");
  // Ids 1 and 2 from the first load plus 5 from the second; the repeated 1 is not counted again.
  EXPECT_EQ(count, 3u);
}

TEST_F(GuiTextTable, MissingFileRaisesMessageTwoAndKeepsTheTable) {
  ASSERT_TRUE(table.Load("de.xml", 0, count, total, true, false));
  // Clearing is requested here as well, but must not happen before the file has been opened, or
  // the old texts would be lost.
  EXPECT_FALSE(table.Load("missing.xml", 0, count, total, true, false));
  EXPECT_EQ(messages, (std::vector<std::string>{"2:missing.xml:"}));
  EXPECT_EQ(*table.Find(2), "Zwei");
}

TEST_F(GuiTextTable, FileWithoutTheSectionAddsNothing) {
  // The reader returns false with end set, which counts as an empty section and not as a faulty
  // entry.
  EXPECT_TRUE(table.Load("de.xml", 2, count, total, true, false));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(table.GetSize(), 0u);
}

TEST_F(GuiTextTable, HeaderFollowsTheFileVersion) {
  struct Case {
    unsigned major, minor;
    const char* header;
  };
  // Below version 1.5 the header is de_CH, from 1.5 on the file's keyboard name. 2.0 proves that
  // the major number counts first, as its minor 0 is below 5.
  for (const Case& c : {Case{1, 4, "de_CH"}, Case{1, 5, "en_US"}, Case{2, 0, "en_US"}}) {
    files["de.xml"].major = c.major;
    files["de.xml"].minor = c.minor;
    TextTable t;
    ASSERT_TRUE(t.Load("de.xml", 0, count, total, true, false));
    EXPECT_EQ(t.GetHeader(), c.header) << c.major << "." << c.minor;
  }
}

TEST_F(GuiTextTable, FaultyEntryRaisesMessageThreeAndStops) {
  files["de.xml"].faultyAt = 1;
  EXPECT_FALSE(table.Load("de.xml", 0, count, total, true, false));
  EXPECT_EQ(messages, (std::vector<std::string>{"3:0:de.xml"}));
  // Index 1 is the entry with id 2. The entry read before it stays in the table although the load
  // fails.
  EXPECT_NE(table.Find(1), nullptr);
  EXPECT_EQ(table.Find(2), nullptr);
}

}  // namespace
