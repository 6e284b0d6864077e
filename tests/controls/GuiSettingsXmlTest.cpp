// The GUI settings reader on real language text files, and the text tables
// loading through it.
#include "controls/windows/GuiSettingsXml.h"
#include "render/TextTable.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <fstream>

using KPN::Utility::GuiSettingsXml;

namespace {

std::string Write(const Fixtures::TempDir& dir, const std::string& name, const std::string& content) {
    const std::string path = dir.Path() + name;
    std::ofstream(path) << content;
    return path;
}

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

class TextTableFromFiles : public ::testing::Test {
protected:
    void SetUp() override {
        TextTable::SetReaderFactory([] { return std::unique_ptr<TextTableReader>(new GuiSettingsXml); });
    }
    void TearDown() override { TextTable::SetReaderFactory(nullptr); }
    Fixtures::TempDir dir;
    uint32_t count = 0, total = 0;
};

} // namespace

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
    ASSERT_TRUE(reader.ReadText(0, id, text, end));
    EXPECT_EQ("Zwei <b> & more", text);
    ASSERT_TRUE(reader.ReadText(0, id, text, end));
    ASSERT_TRUE(reader.ReadText(0, id, text, end));
    EXPECT_TRUE(end);
    // A text outside CDATA is a faulty entry, told apart from the end.
    ASSERT_TRUE(reader.ReadText(1, id, text, end));
    EXPECT_FALSE(reader.ReadText(1, id, text, end));
    EXPECT_FALSE(end);
    EXPECT_EQ(11u, id);
    reader.Close();
}

TEST(GuiSettingsXml, OldFilesNameTheDefaultKeyboardAndLateSectionsAreNotFound) {
    Fixtures::TempDir dir;
    std::string old = kFile;
    old.replace(old.find("minor=\"5\""), 9, "minor=\"4\"");
    GuiSettingsXml reader;
    ASSERT_TRUE(reader.Load(Write(dir, "old.xml", old)));
    unsigned major = 0, minor = 0;
    ASSERT_TRUE(reader.ReadFileVersion(major, minor));
    std::string name;
    ASSERT_TRUE(reader.ReadSystemKeyboard(name));
    EXPECT_EQ("de_CH", name);
    // Forward only: past the help section, the standard one is not found.
    uint32_t id = 0;
    std::string text;
    bool end = false;
    ASSERT_TRUE(reader.ReadText(2, id, text, end));
    EXPECT_TRUE(end);
    EXPECT_FALSE(reader.ReadText(0, id, text, end));
    EXPECT_TRUE(end);
}

TEST(GuiSettingsXml, VersionAttributesInTheOtherOrderSetNothing) {
    Fixtures::TempDir dir;
    GuiSettingsXml reader;
    ASSERT_TRUE(reader.Load(Write(dir, "v.xml", "<r><fileversion minor=\"5\" major=\"2\"/></r>")));
    unsigned major = 7, minor = 7;
    EXPECT_TRUE(reader.ReadFileVersion(major, minor));
    EXPECT_EQ(7u, major);
    EXPECT_EQ(7u, minor);
}

TEST(GuiSettingsXml, MissingEmptyOrBrokenFilesDoNotLoad) {
    Fixtures::TempDir dir;
    for (const std::string& path : {dir.Path() + "missing.xml", Write(dir, "empty.xml", ""),
                                    Write(dir, "broken.xml", "not xml at all <")}) {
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
    EXPECT_EQ("Start", *standard.Find(1));
    EXPECT_EQ(2u, count);
    EXPECT_EQ("en_US", standard.GetHeader());

    TextTable errors;
    EXPECT_FALSE(errors.Load(path, 1, count, total, true, false));
    EXPECT_EQ("Fehler", *errors.Find(10));
    EXPECT_EQ(nullptr, errors.Find(12));

    TextTable help;
    EXPECT_TRUE(help.Load(path, 2, count, total, true, false));
    EXPECT_EQ(0u, help.GetSize());

    EXPECT_FALSE(help.Load(dir.Path() + "missing_01.xml", 0, count, total, true, false));
    SystemMessage::ClearObservers();

    ASSERT_EQ(messages->ids, (std::vector<int>{3, 2}));
    EXPECT_NE(std::string::npos, messages->texts[0].find("<11>")) << messages->texts[0];
    EXPECT_NE(std::string::npos, messages->texts[0].find(path)) << messages->texts[0];
    EXPECT_NE(std::string::npos, messages->texts[1].find("missing_01.xml")) << messages->texts[1];
}
