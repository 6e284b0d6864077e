// The GUI settings reader on real language text files, and the text tables
// loading through it.
#include "controls/windows/GuiSettingsXml.h"
#include "render/TextTable.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/XmlText.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <fstream>

using KPN::Utility::GuiSettingsXml;

namespace {

// The temporary stream closes at the end of its statement, so the content is on disk before the
// path is returned to a reader.
std::string Write(const Fixtures::TempDir& dir, const std::string& name, const std::string& content) {
  const std::string path = dir.Path() + name;
  std::ofstream(path) << content;
  return path;
}

// Several tests depend on details of this text: id 1 appears twice in the standard section, entry
// 11 has plain text where CDATA is needed, entry 12 lies behind that fault, and the help section
// is empty.
const char* const kFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<settings>\n"
    "  <fileversion major=\"1\" minor=\"5\"/>\n"
    "  <systemkeyboard path=\"en_US\"/>\n"
    "  <standard>\n"
    "    <s id=\"1\"><![CDATA[Start]]></s>\n"
    "    <!-- a comment between entries -->\n"
    "    <s id=\"2\"><![CDATA[Zwei <b> & more]]></s>\n"
    "    <s id=\"1\"><![CDATA[Second text of id 1]]></s>\n"
    "  </standard>\n"
    "  <error>\n"
    "    <e id=\"10\"><![CDATA[Fehler]]></e>\n"
    "    <e id=\"11\">not in CDATA</e>\n"
    "    <e id=\"12\"><![CDATA[never read]]></e>\n"
    "  </error>\n"
    "  <help/>\n"
    "</settings>\n";

// Collects the raised messages by number.
class Messages : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    ids.push_back(static_cast<int>(id));
    texts.push_back(text);
  }
  std::vector<int> ids;
  std::vector<std::string> texts;
};

// The reader factory is a process-wide setting of TextTable, so it is installed for each test and
// removed again afterwards.
class TextTableFromFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    TextTable::SetReaderFactory([] { return std::unique_ptr<TextTableReader>(new GuiSettingsXml); });
  }
  void TearDown() override { TextTable::SetReaderFactory(nullptr); }
  Fixtures::TempDir dir;
  uint32_t count = 0, total = 0;
};

}  // namespace

TEST(GuiSettingsXml, ReadsVersionKeyboardAndEntriesInFileOrder) {
  Fixtures::TempDir dir;
  GuiSettingsXml reader;
  ASSERT_TRUE(reader.Load(Write(dir, "t_00.xml", kFile)));
  unsigned major = 0, minor = 0;
  ASSERT_TRUE(reader.ReadFileVersion(major, minor));
  EXPECT_EQ(1u, major);
  EXPECT_EQ(5u, minor);
  std::string name;
  ASSERT_TRUE(reader.ReadSystemKeyboard(name));
  EXPECT_EQ("en_US", name);
  uint32_t id = 0;
  std::string text;
  bool end = false;
  ASSERT_TRUE(reader.ReadText(0, id, text, end));
  EXPECT_FALSE(end);
  EXPECT_EQ(1u, id);
  EXPECT_EQ("Start", text);
  // The XML comment between the entries is skipped and is not reported as an entry.
  ASSERT_TRUE(reader.ReadText(0, id, text, end));
  EXPECT_EQ("Zwei <b> & more", text);
  // The reader hands out the second entry with id 1 as well; sorting out duplicates is left to the
  // table. The fourth call then succeeds with end set, which is how a section closes normally.
  ASSERT_TRUE(reader.ReadText(0, id, text, end));
  ASSERT_TRUE(reader.ReadText(0, id, text, end));
  EXPECT_TRUE(end);
  // A text outside CDATA is a faulty entry, told apart from the end.
  ASSERT_TRUE(reader.ReadText(1, id, text, end));
  // The id is set before the content is checked, so the caller can name the faulty entry. A false
  // result with end still false means a bad entry, not a finished section.
  EXPECT_FALSE(reader.ReadText(1, id, text, end));
  EXPECT_FALSE(end);
  EXPECT_EQ(11u, id);
  reader.Close();
}

TEST(GuiSettingsXml, OldFilesNameTheDefaultKeyboardAndLateSectionsAreNotFound) {
  Fixtures::TempDir dir;
  std::string old = kFile;
  // The replaced text minor="5" is nine characters long, and its replacement has the same length.
  old.replace(old.find("minor=\"5\""), 9, "minor=\"4\"");
  GuiSettingsXml reader;
  ASSERT_TRUE(reader.Load(Write(dir, "old.xml", old)));
  unsigned major = 0, minor = 0;
  ASSERT_TRUE(reader.ReadFileVersion(major, minor));
  std::string name;
  // Below version 1.5 the default de_CH is returned as a success, although this file has a
  // systemkeyboard element naming en_US.
  ASSERT_TRUE(reader.ReadSystemKeyboard(name));
  EXPECT_EQ("de_CH", name);
  // Forward only: past the help section, the standard one is not found.
  uint32_t id = 0;
  std::string text;
  bool end = false;
  ASSERT_TRUE(reader.ReadText(2, id, text, end));
  EXPECT_TRUE(end);
  // False together with end set means that the section was not found. The first call moved past
  // the standard section to reach the help section, and the reader does not go back.
  EXPECT_FALSE(reader.ReadText(0, id, text, end));
  EXPECT_TRUE(end);
}

TEST(GuiSettingsXml, VersionAttributesInTheOtherOrderSetNothing) {
  Fixtures::TempDir dir;
  GuiSettingsXml reader;
  ASSERT_TRUE(reader.Load(Write(dir, "v.xml", "<r><fileversion minor=\"5\" major=\"2\"/></r>")));
  unsigned major = 7, minor = 7;
  // The call succeeds, yet the starting values of 7 stay. A caller must therefore preset both
  // numbers, because a true result does not prove that they were set.
  EXPECT_TRUE(reader.ReadFileVersion(major, minor));
  EXPECT_EQ(7u, major);
  EXPECT_EQ(7u, minor);
}

TEST(GuiSettingsXml, MissingEmptyOrBrokenFilesDoNotLoad) {
  Fixtures::TempDir dir;
  for (const std::string& path :
       {dir.Path() + "missing.xml", Write(dir, "empty.xml", ""), Write(dir, "broken.xml", "not xml at all <")}) {
    GuiSettingsXml reader;
    EXPECT_FALSE(reader.Load(path)) << path;
  }
}

TEST_F(TextTableFromFiles, LoadsEachSectionAndReportsFaultsAsSystemMessages) {
  const std::string path = Write(dir, "texts_01.xml", kFile);
  boost::shared_ptr<Messages> messages = boost::make_shared<Messages>();
  SystemMessage::RegisterObserver(messages);

  TextTable standard;
  ASSERT_TRUE(standard.Load(path, 0, count, total, true, false));
  // The first text of a repeated id wins. The section has three entries but only two different
  // ids, so the count is 2.
  EXPECT_EQ("Start", *standard.Find(1));
  EXPECT_EQ(2u, count);
  EXPECT_EQ("en_US", standard.GetHeader());

  TextTable errors;
  // Loading stops at the faulty entry 11 and reports failure, but entry 10, read before it, stays
  // in the table. Entry 12 is not reached.
  EXPECT_FALSE(errors.Load(path, 1, count, total, true, false));
  EXPECT_EQ("Fehler", *errors.Find(10));
  EXPECT_EQ(nullptr, errors.Find(12));

  TextTable help;
  EXPECT_TRUE(help.Load(path, 2, count, total, true, false));
  EXPECT_EQ(0u, help.GetSize());

  EXPECT_FALSE(help.Load(dir.Path() + "missing_01.xml", 0, count, total, true, false));
  // Observers are registered for the whole process, so this one is removed before other tests
  // raise messages.
  SystemMessage::ClearObservers();

  // The two loads that succeeded raised nothing. Message 3 is the faulty entry and names its id
  // and file; message 2 is the file that could not be loaded.
  ASSERT_EQ(messages->ids, (std::vector<int>{3, 2}));
  EXPECT_NE(std::string::npos, messages->texts[0].find("<11>")) << messages->texts[0];
  EXPECT_NE(std::string::npos, messages->texts[0].find(path)) << messages->texts[0];
  EXPECT_NE(std::string::npos, messages->texts[1].find("missing_01.xml")) << messages->texts[1];
}

namespace {

// A GUI settings document of a version with the given parts.
std::string Settings(const std::string& version, const std::string& body) {
  // The version element comes first because the reader moves only forward and the later parts are
  // read according to it.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings><fileversion " + version + "/>" + body + "</settings>";
}

const char* const kV10 = "major=\"1\" minor=\"0\"";
// Version 1.5 is where reading changes: from here on the keyboard element is used and a font must
// state its size factor.
const char* const kV15 = "major=\"1\" minor=\"5\"";
const char* const kV20 = "major=\"2\" minor=\"0\"";

struct Font {
  uint32_t id = 0, factor = 0;
  std::string name, file;
  bool regular = false, bold = false, italic = false;
};

bool ReadFont(GuiSettingsXml& reader, Font& f) {
  return reader.ReadFont(f.id, f.name, f.file, f.factor, f.regular, f.bold, f.italic);
}

class GuiSettingsFiles : public ::testing::Test {
 protected:
  // Opens the document and reads its version.
  GuiSettingsXml& Open(const std::string& text) {
    // One reader serves many documents in turn, so the previous one is closed before the next is
    // loaded.
    reader.Close();
    EXPECT_TRUE(reader.Load(Fixtures::WriteXml(dir.Path() + "settings.xml", text))) << text;
    unsigned major = 0, minor = 0;
    // The version is read for its effect on the reader, which remembers it for the keyboard and
    // font calls; the numbers themselves are not needed here.
    reader.ReadFileVersion(major, minor);
    return reader;
  }
  Fixtures::TempDir dir;
  GuiSettingsXml reader;
};

}  // namespace

TEST_F(GuiSettingsFiles, TheVersionIsTakenOnlyAsMajorThenMinor) {
  // Exactly two attributes are required; one or three make the read fail and change nothing. With
  // two, reading stops at the first that is out of place: minor before major leaves 9 and 9, while
  // major="2" followed by size gives 2 and 9. All three outcomes rely on the starting value 9.
  struct Case {
    std::string version;
    bool read;
    unsigned major, minor;
  } cases[] = {
      {kV10, true, 1, 0},
      {kV20, true, 2, 0},
      {"major=\"2\" minor=\"11\"", true, 2, 11},
      {"minor=\"5\" major=\"2\"", true, 9, 9},
      {"major=\"2\" size=\"5\"", true, 2, 9},
      {"major=\"2\"", false, 9, 9},
      {"major=\"2\" minor=\"0\" patch=\"1\"", false, 9, 9},
  };
  for (const Case& c : cases) {
    for (const std::string& text : Fixtures::CompactAndIndented(Settings(c.version, ""))) {
      ASSERT_TRUE(reader.Load(Fixtures::WriteXml(dir.Path() + "v.xml", text)));
      unsigned major = 9, minor = 9;
      EXPECT_EQ(c.read, reader.ReadFileVersion(major, minor)) << text;
      EXPECT_EQ(c.major, major) << text;
      EXPECT_EQ(c.minor, minor) << text;
    }
  }
  ASSERT_TRUE(reader.Load(Fixtures::WriteXml(dir.Path() + "v.xml", "<settings><other/></settings>")));
  unsigned major = 9, minor = 9;
  EXPECT_FALSE(reader.ReadFileVersion(major, minor));
}

// A document of each version read in the order a language change reads it:
// version, printed-text font, keyboard, fonts, then the four text sections.
TEST_F(GuiSettingsFiles, Versions10And20ReadPartByPartInFileOrder) {
  const std::string sections =
      "<standard><s id=\"1\"><![CDATA[Start]]></s></standard>"
      "<error><e id=\"2\"><![CDATA[Fehler]]></e></error>"
      "<help><h id=\"3\"><![CDATA[Hilfe]]></h></help>"
      "<system><sys id=\"4\"><![CDATA[System %1]]></sys></system>";
  // The 1.0 document has neither a keyboard element nor size factors, so the defaults de_CH and
  // 100 are expected. The second font of each document lists its attributes in reverse, and the
  // 2.0 one is also named f, since neither attribute order nor element name matters for a font.
  struct Case {
    std::string version, keyboard, fonts;
    std::string name;
    uint32_t factor;
  } cases[] = {
      {kV10, "",
       "<font id=\"1\" fontname=\"Arial\" filename=\"arial.ttf\" regular=\"1\" bold=\"0\" italic=\"0\"/>"
       "<font italic=\"1\" bold=\"1\" regular=\"0\" filename=\"arialbi.ttf\" fontname=\"Arial\" id=\"4\"/>",
       "de_CH", 100},
      {kV20, "<systemkeyboard path=\"fr_FR\"/>",
       "<font id=\"1\" fontname=\"Arial\" filename=\"arial.ttf\" fontsizefactor=\"120\" regular=\"1\" bold=\"0\" "
       "italic=\"0\"/>"
       "<f italic=\"1\" bold=\"1\" regular=\"0\" fontsizefactor=\"120\" filename=\"arialbi.ttf\" "
       "fontname=\"Arial\" id=\"4\"/>",
       "fr_FR", 120},
  };
  for (const Case& c : cases) {
    const std::string body = "<textprint fontid=\"3\" size=\"14\" bold=\"1\" italic=\"0\"/>" + c.keyboard + "<fonts>" +
                             c.fonts + "</fonts>" + sections;
    for (const std::string& text : Fixtures::CompactAndIndented(Settings(c.version, body))) {
      SCOPED_TRACE(text);
      GuiSettingsXml& r = Open(text);
      // The starting values for id, size, bold and italic all differ from the document's 3, 14, 1
      // and 0, so each check proves a real change.
      uint32_t fontId = 0, size = 12;
      bool bold = false, italic = true;
      r.ReadTextPrint(fontId, size, bold, italic);
      EXPECT_EQ(3u, fontId);
      EXPECT_EQ(14u, size);
      EXPECT_TRUE(bold);
      EXPECT_FALSE(italic);
      std::string name;
      // In version 1.0 this call must not move past the fonts while answering with the default, or
      // the font reads below would find nothing.
      EXPECT_TRUE(r.ReadSystemKeyboard(name));
      EXPECT_EQ(c.name, name);
      Font f;
      ASSERT_TRUE(ReadFont(r, f));
      EXPECT_EQ(1u, f.id);
      EXPECT_EQ("Arial", f.name);
      EXPECT_EQ("arial.ttf", f.file);
      EXPECT_EQ(c.factor, f.factor);
      EXPECT_TRUE(f.regular);
      EXPECT_FALSE(f.bold);
      ASSERT_TRUE(ReadFont(r, f));
      EXPECT_EQ(4u, f.id);
      EXPECT_EQ("arialbi.ttf", f.file);
      EXPECT_TRUE(f.bold && f.italic && !f.regular);
      // Two fonts are listed, so the third read fails. The reader must still be able to go on to
      // the text sections afterwards.
      EXPECT_FALSE(ReadFont(r, f));
      const char* expected[] = {"Start", "Fehler", "Hilfe", "System %1"};
      // Section numbers 0 to 3 follow the file's order: standard, error, help, system. They have
      // to be asked for in this order, and each holds one entry whose id is the section number
      // plus one.
      for (int section = 0; section < 4; ++section) {
        uint32_t id = 0;
        std::string entry;
        bool end = true;
        ASSERT_TRUE(r.ReadText(section, id, entry, end));
        EXPECT_FALSE(end);
        EXPECT_EQ(uint32_t(section + 1), id);
        EXPECT_EQ(expected[section], entry);
        ASSERT_TRUE(r.ReadText(section, id, entry, end));
        EXPECT_TRUE(end);
      }
    }
  }
}

TEST_F(GuiSettingsFiles, AFontEntryIsCompleteWithItsFirstSevenAttributesKnown) {
  // Italic is given as 5 to show that a font takes any nonzero number as true; the printed-text
  // font below accepts only 1.
  const std::string six = "id=\"2\" fontname=\"Tahoma\" filename=\"tahoma.ttf\" regular=\"1\" bold=\"0\" italic=\"5\"";
  // Version 1.0 needs six known attributes and takes 100 as the factor; from 1.5 on the factor is
  // needed too. An unknown attribute in eighth place does no harm. Placed first, it uses up one of
  // the seven places, so the entry counts as incomplete, although the factor in eighth place is
  // still read as 80. An id that is not a number also fails the entry.
  struct Case {
    std::string version, attributes;
    bool complete;
    uint32_t factor;
  } cases[] = {
      {kV10, six, true, 100},
      {kV10, six + " fontsizefactor=\"150\"", true, 150},
      {kV15, six, false, 0},
      {kV20, six, false, 0},
      {kV20, "fontsizefactor=\"150\" " + six, true, 150},
      {kV20, six + " fontsizefactor=\"80\" colour=\"red\"", true, 80},
      {kV20, "colour=\"red\" " + six + " fontsizefactor=\"80\"", false, 80},
      {kV20, "id=\"x\" fontname=\"T\" filename=\"t.ttf\" fontsizefactor=\"1\" regular=\"1\" bold=\"0\" italic=\"0\"",
       false, 1},
  };
  for (const Case& c : cases) {
    const std::string text = Settings(c.version, "<fonts><font " + c.attributes + "/></fonts>");
    for (const std::string& form : Fixtures::CompactAndIndented(text)) {
      // A new Font for each form starts with factor 0, so an expected 0 means that the factor was
      // not set at all.
      Font f;
      EXPECT_EQ(c.complete, ReadFont(Open(form), f)) << form;
      EXPECT_EQ(c.factor, f.factor) << form;
      // An incomplete entry may have filled some fields already, so its other values are not
      // checked and callers should not rely on them.
      if (c.complete) {
        EXPECT_EQ(2u, f.id);
        EXPECT_EQ("Tahoma", f.name);
        EXPECT_TRUE(f.italic);
      }
    }
  }
}

TEST_F(GuiSettingsFiles, AFontWithItsOwnClosingTagEndsTheList) {
  const std::string font =
      "fontname=\"A\" filename=\"a.ttf\" fontsizefactor=\"100\" regular=\"1\" bold=\"0\" italic=\"0\"";
  // Font 2 is written with a separate closing tag. It is still read in full, but the list ends
  // with it and font 3 is not delivered. The standard section behind the fonts must be found all
  // the same.
  const std::string text = Settings(kV20, "<fonts><f id=\"1\" " + font + "/><f id=\"2\" " + font + "></f><f id=\"3\" " +
                                              font + "/></fonts><standard><s id=\"9\"><![CDATA[x]]></s></standard>");
  for (const std::string& form : Fixtures::CompactAndIndented(text)) {
    GuiSettingsXml& r = Open(form);
    Font f;
    EXPECT_TRUE(ReadFont(r, f));
    EXPECT_TRUE(ReadFont(r, f));
    EXPECT_EQ(2u, f.id);
    EXPECT_FALSE(ReadFont(r, f));
    uint32_t id = 0;
    std::string entry;
    bool end = true;
    EXPECT_TRUE(r.ReadText(0, id, entry, end));
    EXPECT_EQ(9u, id);
  }
  // An empty font section holds no font and leaves the next section.
  GuiSettingsXml& r = Open(Settings(kV20, "<fonts/><standard><s id=\"9\"><![CDATA[x]]></s></standard>"));
  Font f;
  // The failed read must not run on into the standard section, since its entry is expected by the
  // next ReadText.
  EXPECT_FALSE(ReadFont(r, f));
  uint32_t id = 0;
  std::string entry;
  bool end = true;
  EXPECT_TRUE(r.ReadText(0, id, entry, end));
  EXPECT_EQ("x", entry);
  // No font section at all.
  EXPECT_FALSE(ReadFont(Open(Settings(kV20, "<standard/>")), f));
}

TEST_F(GuiSettingsFiles, ThePrintedTextFontTakesTheAttributesPresent) {
  // Attributes may come in any order, and one that is missing keeps the caller's value: without
  // bold, the starting true remains. A size that is not a number keeps 12. For the two flags a
  // present value other than 1 gives false, as "yes" and "2" show.
  struct Case {
    std::string element;
    uint32_t fontId, size;
    bool bold, italic;
  } cases[] = {
      {"<textprint fontid=\"2\" size=\"20\" bold=\"1\" italic=\"1\"/>", 2, 20, true, true},
      {"<textprint italic=\"yes\" bold=\"2\" size=\"20\" fontid=\"2\"/>", 2, 20, false, false},
      {"<textprint size=\"16\" italic=\"1\"/>", 0, 16, true, true},
      {"<textprint size=\"big\" fontid=\"4\"/>", 4, 12, true, false},
      {"<other fontid=\"2\"/>", 0, 12, true, false},
  };
  for (const Case& c : cases) {
    // Starting values, bold set to see it kept.
    uint32_t fontId = 0, size = 12;
    bool bold = true, italic = false;
    Open(Settings(kV20, c.element)).ReadTextPrint(fontId, size, bold, italic);
    EXPECT_EQ(c.fontId, fontId) << c.element;
    EXPECT_EQ(c.size, size) << c.element;
    EXPECT_EQ(c.bold, bold) << c.element;
    EXPECT_EQ(c.italic, italic) << c.element;
  }
}

TEST_F(GuiSettingsFiles, TheKeyboardIsReadFromVersion15On) {
  // Before 1.5 the element is ignored and the default counts as success. From 1.5 on the element
  // must have path as its single attribute; an extra attribute, another name or a missing element
  // gives false.
  struct Case {
    std::string version, element;
    bool read;
    std::string name;
  } cases[] = {
      {"major=\"1\" minor=\"4\"", "<systemkeyboard path=\"en_US\"/>", true, "de_CH"},
      {kV15, "<systemkeyboard path=\"en_US\"/>", true, "en_US"},
      {kV20, "<systemkeyboard path=\"en_US\"/>", true, "en_US"},
      {kV20, "<systemkeyboard path=\"en_US\" size=\"1\"/>", false, "de_CH"},
      {kV20, "<systemkeyboard name=\"en_US\"/>", false, "de_CH"},
      {kV20, "", false, "de_CH"},
  };
  for (const Case& c : cases) {
    // The start value "x" shows that the name is written even when the read fails: the caller then
    // holds the default de_CH.
    std::string name = "x";
    EXPECT_EQ(c.read, Open(Settings(c.version, c.element)).ReadSystemKeyboard(name)) << c.version << c.element;
    EXPECT_EQ(c.name, name) << c.version << c.element;
  }
}

TEST_F(GuiSettingsFiles, ATextEntryIsANumberedElementWithOneCdataSection) {
  // The id must be the first attribute, and the content must be one CDATA section, with comments
  // allowed before it. Text or an element after the CDATA fails the entry, but id 7 and text "a"
  // are already filled in by then. An entry without content, without a leading id or with another
  // section's element name leaves both untouched.
  struct Case {
    std::string entry;
    bool read;
    uint32_t id;
    std::string text;
  } cases[] = {
      {"<s id=\"7\"><![CDATA[Start <b> & go]]></s>", true, 7, "Start <b> & go"},
      {"<s id=\"7\"><![CDATA[]]></s>", true, 7, ""},
      {"<s id=\"7\"><!-- note --><![CDATA[a]]></s>", true, 7, "a"},
      {"<s id=\"7\" lang=\"de\"><![CDATA[a]]></s>", true, 7, "a"},
      {"<s id=\"7\">not in CDATA</s>", false, 7, ""},
      {"<s id=\"7\"/>", false, 0, ""},
      {"<s id=\"7\"><![CDATA[a]]><b/></s>", false, 7, "a"},
      {"<s id=\"7\"><![CDATA[a]]>tail</s>", false, 7, "a"},
      {"<s lang=\"de\" id=\"7\"><![CDATA[a]]></s>", false, 0, ""},
      {"<s><![CDATA[a]]></s>", false, 0, ""},
      {"<e id=\"7\"><![CDATA[a]]></e>", false, 0, ""},
  };
  for (const Case& c : cases) {
    for (const std::string& form :
         Fixtures::CompactAndIndented(Settings(kV20, "<standard>" + c.entry + "</standard>"))) {
      uint32_t id = 0;
      std::string text;
      // Starts as true so that the check below proves that the reader clears it, for faulty
      // entries as well as good ones.
      bool end = true;
      EXPECT_EQ(c.read, Open(form).ReadText(0, id, text, end)) << form;
      EXPECT_FALSE(end) << form;
      EXPECT_EQ(c.id, id) << form;
      EXPECT_EQ(c.text, text) << form;
    }
  }
  // Without the section: the end, and no entry.
  uint32_t id = 0;
  std::string text;
  bool end = false;
  EXPECT_FALSE(Open(Settings(kV20, "<error/>")).ReadText(0, id, text, end));
  EXPECT_TRUE(end);
  // Section numbers end at 3, so 4 is answered like a missing section: false, with end set.
  EXPECT_FALSE(reader.ReadText(4, id, text, end));
  EXPECT_TRUE(end);
}
