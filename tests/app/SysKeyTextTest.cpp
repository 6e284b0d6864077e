/*
 * Writes small syskeytext.xml files into a temporary directory, loads them into the static key
 * text table and checks what the lookups give back. The table belongs to the process and not to a
 * test, so the fixture empties it before each test and deletes the directory afterwards. The tests
 * cover loading and refusing files, keys whose text comes from the code and the character passed
 * in, and the entry that a lookup of an unknown id leaves behind.
 */
#include <cstdlib>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "app/project/SysKeyText.h"

namespace {

class SysKeyTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-keys-XXXXXX";
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    dir = mkdtemp(tmpl);
    KPN::SysKeyText::Clear();
  }
  void TearDown() override { boost::filesystem::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before Load opens it. The default version 1.1 is accepted; 1.0 is refused.
  void Write(const std::string& body, const char* version = "major=\"1\" minor=\"1\"") {
    std::ofstream(dir + "/syskeytext.xml") << "<?xml version=\"1.0\"?>\n<root><fileversion " << version << "/>\n"
                                           << body << "</root>\n";
  }
  std::string Text(uint32_t id, uint32_t ch = 0) {
    std::string out;
    return KPN::SysKeyText::GetKeyText(out, id, ch);
  }
  std::string dir;
};

TEST_F(SysKeyTextTest, LoadsTextsWithLineBreaksAndKeepsTheFirst) {
  // The doubled backslash puts the two characters \n into the XML, and Load turns them into a real
  // line break.
  Write(
      "<data id=\"5\" text=\"a\\nb\\nc\"/>\n<data text=\"second\" id=\"6\"/>\n"
      "<data id=\"5\" text=\"ignored\"/>\n");
  ASSERT_TRUE(KPN::SysKeyText::Load(dir));
  EXPECT_EQ(Text(5), "a\nb\nc");
  EXPECT_EQ(Text(6), "second");
  EXPECT_TRUE(KPN::SysKeyText::HasKeyText(6, 6));
}

TEST_F(SysKeyTextTest, AnIncompleteEntryEndsTheReading) {
  Write("<data id=\"1\" text=\"one\"/>\n<data id=\"2\"/>\n<data id=\"3\" text=\"three\"/>\n");
  EXPECT_TRUE(KPN::SysKeyText::Load(dir + "/"));
  EXPECT_EQ(Text(1), "one");
  EXPECT_FALSE(KPN::SysKeyText::HasKeyText(3, 3));
}

TEST_F(SysKeyTextTest, RejectedFilesKeepThePreviousTable) {
  Write("<data id=\"1\" text=\"one\"/>\n");
  ASSERT_TRUE(KPN::SysKeyText::Load(dir));
  Write("<data id=\"1\" text=\"new\"/>\n", "major=\"1\" minor=\"0\"");
  EXPECT_FALSE(KPN::SysKeyText::Load(dir));
  boost::filesystem::remove(dir + "/syskeytext.xml");
  EXPECT_FALSE(KPN::SysKeyText::Load(dir));
  std::ofstream(dir + "/syskeytext.xml") << "<root><fileversion major=\"1\"";  // broken XML
  EXPECT_FALSE(KPN::SysKeyText::Load(dir));
  EXPECT_EQ(Text(1), "one");
}

TEST_F(SysKeyTextTest, FixedKeysShowTheirCharacters) {
  struct Case {
    uint32_t id, ch;
    // For key 1196 the code gives the text: 1 to 26 become ^A to ^Z, and 0x4241 is read low byte
    // first, 0x41 then 0x42, giving "AB".
    std::string text;
  } cases[] = {
      {1196, 1, "^A"}, {1196, 26, "^Z"}, {1196, 27, "\x1b"}, {1196, 0x4241, "AB"},
      {1196, 0, ""},   {1065, 0, ")"},   {1057, 0, "!"},     {1149, 0, "}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.id, c.ch), c.text) << c.id << "/" << c.ch;
    EXPECT_TRUE(KPN::SysKeyText::HasKeyText(c.id, c.ch));
  }
}

TEST_F(SysKeyTextTest, UnknownIdsGiveAnEmptyTextAndAnEntry) {
  EXPECT_FALSE(KPN::SysKeyText::HasKeyText(2000, 2000));
  // This lookup is what adds the entry, so the same HasKeyText call answers false before it and
  // true after it.
  EXPECT_EQ(Text(2000), "");
  EXPECT_TRUE(KPN::SysKeyText::HasKeyText(2000, 2000));
}

}  // namespace
