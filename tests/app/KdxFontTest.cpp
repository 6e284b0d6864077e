// The real kdx loading the font faces of its language file at start-up:
// the font entries of the file reach the runner's font table, up to the
// first incomplete entry.
#include "AppTestSupport.h"
#include "KdxProcess.h"

#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;

constexpr std::size_t kDefaultLanguageOffset = 341;

class KdxFont : public ::testing::Test, protected AppTest::KdxLogRun {
 protected:
  KdxFont() : AppTest::KdxLogRun("kaveno-font") {}
  void TearDown() override { process.reset(); }

  // German (language 2) is the project's language.
  void WriteProject(const std::string& fontsSection) {
    Fixtures::ProjectWriter writer("panel");
    Fixtures::Communication comm;
    comm.name = "PLC1";
    writer.AddCommunication(comm);
    AppTest::AddHistoryFullTag(writer);
    writer.SetHeaderByte(kDefaultLanguageOffset, 2);
    writer.SetLanguageName("de_DE");
    writer.AddLanguageText(0, 1, "Start");
    writer.WriteTo(project);
    // The writer's language file has an empty fonts section; the font
    // elements go in its place.
    const std::string file = project + "appl/lang/panel_02.xml";
    std::string xml = ReadFile(file);
    const std::string empty = "<fonts>\n  </fonts>";
    const std::size_t at = xml.find(empty);
    ASSERT_NE(at, std::string::npos) << xml;
    xml.replace(at, empty.size(), fontsSection);
    std::ofstream(file, std::ios::trunc) << xml;
  }
};

const char* const kFonts =
    "<fonts>\n"
    "    <font id=\"1\" fontname=\"Arial\" filename=\"arial.ttf\" fontsizefactor=\"100\" regular=\"1\" bold=\"0\" "
    "italic=\"0\"/>\n"
    "    <font id=\"2\" fontname=\"Sans\" filename=\"sans.ttf\" fontsizefactor=\"150\" regular=\"1\" bold=\"0\" "
    "italic=\"0\"/>\n"
    "    <font id=\"3\" fontname=\"Sans\" filename=\"sans.ttf\" fontsizefactor=\"200\" regular=\"1\" bold=\"0\" "
    "italic=\"0\"/>\n"
    "  </fonts>";

TEST_F(KdxFont, TheLanguageFilesFontFacesAreLoadedAtStart) {
  WriteProject(kFonts);
  KdxProcess& kdx = StartUntil("Language 2 from");
  ASSERT_TRUE(kdx.IsRunning()) << Output();
  EXPECT_NE(Log().find("name de_DE, 3 font faces"), std::string::npos) << Log();
  kdx.Terminate();
  EXPECT_EQ(0, kdx.Wait()) << Output();
}

// A file of version 1.5 needs the size factor: an entry without it ends
// the list.
TEST_F(KdxFont, AnIncompleteEntryEndsTheFontList) {
  std::string fonts = kFonts;
  const std::string factor = "fontsizefactor=\"150\" ";
  fonts.erase(fonts.find(factor), factor.size());
  WriteProject(fonts);
  KdxProcess& kdx = StartUntil("Language 2 from");
  ASSERT_TRUE(kdx.IsRunning()) << Output();
  EXPECT_NE(Log().find("name de_DE, 1 font faces"), std::string::npos) << Log();
  kdx.Terminate();
  EXPECT_EQ(0, kdx.Wait()) << Output();
}

}  // namespace
