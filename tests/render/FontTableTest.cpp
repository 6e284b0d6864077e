// The font table: kit fonts per face, size and style, the settings it
// loads, its defaults and the stand-in face for unknown fonts.
#include "platform/guikit/CFntWrapFreeType.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "render/DefaultGuiResources.h"
#include "render/FontTable.h"
#include "render/ResourcePackageBuiltIn.h"
#include "render/RunnerGUIServices.h"
#include "render/TextTable.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace {

// One font line as ReadFont hands it out. The factor is a percentage of the requested size (150
// turns 12 into 18), and the three flags describe the font file itself, not the style a caller
// asks for.
struct FontEntry {
  uint32_t id;
  std::string face, file;
  uint32_t factor;
  bool regular, bold, italic;
};

// Contents of one pretend settings file. The defaults give a readable file without fonts whose
// print element names font 0 at size 12, so a test sets just the fields it is about.
struct SettingsFile {
  bool versionReadable = true;
  uint32_t printFont = 0, printSize = 12;
  bool printBold = false, printItalic = false;
  std::vector<FontEntry> fonts;
};

// Plays settings out of the map in place of files on disk. Load selects the entry; the version,
// print and font reads dereference it unchecked, so they need a Load that returned true.
class FakeFontReader : public TextTableReader {
 public:
  explicit FakeFontReader(std::map<std::string, SettingsFile>* files) : m_files(files) {}
  bool Load(const std::string& path) override {
    auto it = m_files->find(path);
    m_file = it == m_files->end() ? nullptr : &it->second;
    return m_file != nullptr;
  }
  // The version numbers are filled in even when the result is false, so a caller has to go by the
  // result.
  bool ReadFileVersion(unsigned& major, unsigned& minor) override {
    major = 2;
    minor = 0;
    return m_file->versionReadable;
  }
  bool ReadSystemKeyboard(std::string&) override { return false; }
  // The end is signalled on the first call, which leaves a loop over the texts with nothing to
  // store.
  bool ReadText(int, uint32_t&, std::string&, bool& end) override {
    end = true;
    return false;
  }
  void ReadTextPrint(uint32_t& fontId, uint32_t& size, bool& bold, bool& italic) override {
    fontId = m_file->printFont;
    size = m_file->printSize;
    bold = m_file->printBold;
    italic = m_file->printItalic;
  }
  // Hands out the entries in list order, duplicates included, and returns false past the last one.
  // Load does not reset m_next, so a reader serves a single pass; the factory in SetUp makes a new
  // reader for each request.
  bool ReadFont(uint32_t& id, std::string& face, std::string& file, uint32_t& factor, bool& regular, bool& bold,
                bool& italic) override {
    if (m_next >= m_file->fonts.size()) return false;
    const FontEntry& e = m_file->fonts[m_next++];
    id = e.id;
    face = e.face;
    file = e.file;
    factor = e.factor;
    regular = e.regular;
    bold = e.bold;
    italic = e.italic;
    return true;
  }
  void Close() override {}

 private:
  // Not owned: this is the fixture's map, so entries a test adds before LoadSettings are found.
  std::map<std::string, SettingsFile>* m_files;
  SettingsFile* m_file = nullptr;
  size_t m_next = 0;
};

class Services : public Ux::RunnerGUIServices {
 public:
  std::string GetProjectPath() override { return path; }
  float GetFontScale() override { return scale; }
  std::string path;
  float scale = 1.0f;
};

// Runs font tables on the fake reader and a freshly reset kit. The resource manager and
// TextTable's factory and sink are shared by the whole process, so they are set up before and
// cleared after each test; otherwise state would leak into the next one.
class FontTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGUIResourceManager::Instance().Reset();
    TextTable::SetReaderFactory([this] { return std::unique_ptr<TextTableReader>(new FakeFontReader(&files)); });
    // Message number and first argument are joined, so message 2 about missing.xml is kept as
    // "2:missing.xml"; the second argument is dropped.
    TextTable::SetMessageSink(
        [this](int m, const std::string& a, const std::string&) { messages.push_back(std::to_string(m) + ":" + a); });
    services.path = dir.Path();
    SettingsFile& de = files["de.xml"];
    // The list packs in the special cases: id 5 repeats the face name of id 3 with another file,
    // id 3 comes twice with a new name and factor, and the file of id 4 is already bold and
    // italic. Order matters, because the first entry of a name or id decides the face.
    de.fonts = {
        {1, "Arial", "arial.ttf", 100, true, false, false},     {3, "Sans", "sans.ttf", 150, true, false, false},
        {4, "Sans Bold", "sansbd.ttf", 100, false, true, true}, {5, "Sans", "sans2.ttf", 100, true, false, false},
        {3, "Other", "other.ttf", 50, true, false, false},      {6, "Six", "six.ttf", 150, true, false, false}};
    de.printFont = 3;
    de.printSize = 20;
    de.printBold = true;
  }
  // The factory and the sink capture this, so they have to be removed before the fixture is
  // destroyed.
  void TearDown() override {
    TextTable::SetReaderFactory(nullptr);
    TextTable::SetMessageSink(nullptr);
    CGUIResourceManager::Instance().Reset();
  }
  static FontDescription Font(uint32_t index, uint32_t size, bool bold = false, bool italic = false,
                              bool third = false) {
    FontDescription d;
    d.fontIndex = index;
    d.size = size;
    d.bold = bold;
    d.italic = italic;
    d.thirdStyle = third;
    return d;
  }

  Fixtures::TempDir dir;
  std::map<std::string, SettingsFile> files;
  std::vector<std::string> messages;
  Services services;
};

TEST_F(FontTableTest, OneKitFontPerFaceSizeAndStyleTheThirdFlagNotCounted) {
  FontTable table(&services, false);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  const FontResource_t plain = table.GetFont(Font(1, 14));
  EXPECT_EQ(table.GetFont(Font(1, 14)), plain);
  EXPECT_EQ(table.GetFont(Font(1, 14, false, false, true)), plain);
  EXPECT_NE(table.GetFont(Font(1, 14, true)), plain);
  EXPECT_NE(table.GetFont(Font(1, 15)), plain);
  EXPECT_NE(table.GetFont(Font(3, 14)), plain);
}

// The size is the requested one times the factor over 100: 12 at 150 gives 18 for id 6. The table
// made with true caps it at 160, so 200 becomes 160 while 160 itself passes unchanged.
TEST_F(FontTableTest, SizeFactorAndTheWebLimit) {
  FontTable table(&services, false);
  FontTable web(&services, true);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  ASSERT_TRUE(web.LoadSettings("de.xml"));
  CGUIResourceManager& kit = CGUIResourceManager::Instance();
  EXPECT_EQ(kit.GetFontSize(table.GetFont(Font(6, 12))), 18u);
  EXPECT_EQ(table.GetFontStyle(table.GetFont(Font(6, 12))).size, 18u);
  EXPECT_EQ(kit.GetFontSize(table.GetFont(Font(1, 200))), 200u);
  EXPECT_EQ(kit.GetFontSize(web.GetFont(Font(1, 200))), 160u);
  EXPECT_EQ(kit.GetFontSize(web.GetFont(Font(1, 160))), 160u);
  // The high half of the size word travels along.
  EXPECT_EQ(table.GetFontStyle(table.GetFont(Font(1, 0x00050020))).size, 0x00050020u);
}

TEST_F(FontTableTest, FacesThatAreBoldFilesAreNotMadeBoldAgain) {
  FontTable table(&services, false);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  const FontResource_t bold = table.GetFont(Font(4, 12, true, true));
  const FontStyle style = table.GetFontStyle(bold);
  EXPECT_EQ(style.faceId, 4u);
  // Bold dropped; italic dropped as well, the face being italic.
  EXPECT_EQ(style.styleBytes, 0u);
  // Fonts are matched after the face's own styles have been taken out of the request, so the plain
  // request ends at the same id as the bold italic one.
  EXPECT_EQ(table.GetFont(Font(4, 12)), bold);
  // Italic stays when bold is asked of a face that is not bold.
  EXPECT_EQ(table.GetFontStyle(table.GetFont(Font(1, 12, true, true))).styleBytes, 0x0101u);
}

TEST_F(FontTableTest, EntriesOfOneFaceNameShareTheFirstFaceAndTheFirstIdWins) {
  FontTable table(&services, false);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  // The pair is face id and factor. Id 5 names Sans, which id 3 brought in, so it points to face 3
  // but keeps its own factor of 100.
  EXPECT_EQ(table.GetFontIndex(5), std::make_pair(3u, 100u));
  // The second entry of id 3 changed its factor but not its face.
  EXPECT_EQ(table.GetFontIndex(3), std::make_pair(3u, 50u));
  // Face 3 keeps the file and name of its first entry; sans2.ttf and other.ttf are not taken over.
  EXPECT_EQ(table.GetFileName(3), "sans.ttf");
  EXPECT_EQ(table.GetFaceName(3), "Sans");
  EXPECT_TRUE(table.IsBoldFace(4));
  EXPECT_TRUE(table.IsItalicFace(4));
  EXPECT_FALSE(table.IsBoldFace(9));
  // Entries added for growth (the first id 1 grew the table to 12) are
  // face 0 at factor 100; beyond them the stand-in face 1.
  EXPECT_EQ(table.GetFontIndex(2), std::make_pair(0u, 100u));
  EXPECT_EQ(table.GetFontIndex(11), std::make_pair(0u, 100u));
  EXPECT_EQ(table.GetFontIndex(12), std::make_pair(1u, 100u));
}

TEST_F(FontTableTest, UnknownFacesAndIndexesFallBackToFaceOneAtItsOwnSize) {
  FontTable table(&services, false);
  // Nothing is loaded yet. The capital A tells the built-in name from the arial.ttf of the
  // settings.
  EXPECT_EQ(table.GetFileName(77), "Arial.ttf");
  EXPECT_EQ(table.GetFaceName(77), "Arial");
  // Before the first load: the default description names no index.
  const FontStyle before = table.GetFontStyle(table.GetDefaultFont());
  EXPECT_EQ(before.faceId, 1u);
  EXPECT_EQ(before.size, 12u);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  // Index 200 lies beyond the table, so face 1 stands in at factor 100 and the requested 30 is
  // kept.
  const FontStyle beyond = table.GetFontStyle(table.GetFont(Font(200, 30)));
  EXPECT_EQ(beyond.faceId, 1u);
  EXPECT_EQ(beyond.size, 30u);
  // An id that GetFont did not give out is answered with face 1 at size 12.
  EXPECT_EQ(table.GetFontStyle(99999).faceId, 1u);
  EXPECT_EQ(table.GetFontStyle(99999).size, 12u);
}

TEST_F(FontTableTest, DefaultFontComesFromTheTextPrintElementScaled) {
  services.scale = 1.5f;
  FontTable table(&services, false);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  const FontDescription& d = table.GetDefaultDescription();
  EXPECT_EQ(d.fontIndex, 3u);
  // The service's scale is already in the description: 20 times 1.5 is 30. The factor of index 3
  // is applied later, when the kit font is made.
  EXPECT_EQ(d.size, 30u);
  EXPECT_EQ(d.bold, 1);
  EXPECT_EQ(d.italic, 0);
  // Face 3 at factor 50.
  EXPECT_EQ(CGUIResourceManager::Instance().GetFontSize(table.GetDefaultFont()), 15u);
}

TEST_F(FontTableTest, MissingFileReportsAndKeepsTheTable) {
  FontTable table(&services, false);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  // Taken before the failing load, which must neither drop nor add kit fonts.
  const size_t registered = table.GetRegisteredCount();
  EXPECT_FALSE(table.LoadSettings("missing.xml"));
  EXPECT_EQ(messages, std::vector<std::string>{"2:missing.xml"});
  EXPECT_EQ(table.GetFileName(3), "sans.ttf");
  EXPECT_EQ(table.GetRegisteredCount(), registered);
}

TEST_F(FontTableTest, UnreadableVersionChangesNothing) {
  // Indexing creates the entry, with no fonts and print font 0. Had it been applied, the default
  // index would be 0 instead of 3; the load still returns true.
  files["old.xml"].versionReadable = false;
  FontTable table(&services, false);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  EXPECT_TRUE(table.LoadSettings("old.xml"));
  EXPECT_EQ(table.GetFileName(3), "sans.ttf");
  EXPECT_EQ(table.GetDefaultDescription().fontIndex, 3u);
}

TEST_F(FontTableTest, HugeFontIdsAreSkipped) {
  files["de.xml"].fonts.push_back({0xFFFFFFF0u, "Huge", "huge.ttf", 100, true, false, false});
  FontTable table(&services, false);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  // A table grown up to this id would need billions of entries, so the entry is passed over while
  // the load succeeds. The name is the built-in Arial.ttf, not the arial.ttf loaded for face 1.
  EXPECT_EQ(table.GetFileName(0xFFFFFFF0u), "Arial.ttf");
  EXPECT_EQ(table.GetFontIndex(0xFFFFFFF0u), std::make_pair(1u, 100u));
}

TEST_F(FontTableTest, FontFilesComeFromTheProjectsFontFolder) {
  const std::string source = ResourcePackageBuiltIn::FindDefaultFontFile();
  if (source.empty()) GTEST_SKIP() << "no TrueType font on this system";
  // The path is joined as plain text, so the one from TempDir has to end in a separator.
  std::filesystem::create_directories(dir.Path() + "appl/fonts");
  std::ifstream in(source, std::ios::binary);
  // The font found on the system is stored under the file name of face 3, so what counts here is
  // where the file is looked for, not which font it is.
  std::ofstream(dir.Path() + "appl/fonts/sans.ttf", std::ios::binary) << in.rdbuf();
  CFntWrapFreeType fonts;
  FontTable table(&services, false);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  EXPECT_TRUE(fonts.IsFontLoaded(table.GetFont(Font(3, 40))));
  // A file the kit cannot find keeps its id all the same.
  const FontResource_t missing = table.GetFont(Font(1, 40));
  EXPECT_NE(missing, 0);
  EXPECT_FALSE(fonts.IsFontLoaded(missing));
  // Clear drops the faces along with the kit fonts, so id 3 is unknown again and gets the built-in
  // name.
  table.Clear();
  EXPECT_EQ(table.GetRegisteredCount(), 0u);
  EXPECT_EQ(table.GetFileName(3), "Arial.ttf");
}

// A project without the font file: the panel draws its texts in the
// built-in default face, at the sizes the project asks for (the browser
// does the same), not all at the default font's own size.
TEST_F(FontTableTest, AFontWithoutItsFileIsTheDefaultFaceAtItsOwnSize) {
  if (ResourcePackageBuiltIn::FindDefaultFontFile().empty()) GTEST_SKIP() << "no TrueType font on this system";
  CFntWrapFreeType fonts;
  // This makes the difference to the test before: with a default face to fall back on, the font
  // whose arial.ttf is missing counts as loaded.
  DefaultGuiResources defaults;
  FontTable table(&services, false);
  ASSERT_TRUE(table.LoadSettings("de.xml"));
  fonts.SetFont(FNT_DEFAULT);
  const eC_Value defaultHeight = fonts.GetLineHeight();
  // At 14 the line height must equal the default font's. 40 is about 2.9 times 14, so a height
  // above twice the default shows that the requested size was used.
  for (std::uint32_t size : {14u, 40u}) {
    const FontResource_t missing = table.GetFont(Font(1, size));
    EXPECT_TRUE(fonts.IsFontLoaded(missing)) << size;
    fonts.SetFont(missing);
    if (size == 14u)
      EXPECT_EQ(defaultHeight, fonts.GetLineHeight());
    else
      EXPECT_GT(fonts.GetLineHeight(), 2 * defaultHeight);
  }
}

}  // namespace
