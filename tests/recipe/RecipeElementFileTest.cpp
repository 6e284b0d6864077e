#include "recipe/RecipeElementFile.h"

#include "utility/ByteOrder.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/recipe/RecipeTestSupport.h"

#include <gtest/gtest.h>

using Fixtures::RecipeElementFileSpec;
using Recipe::RecipeElementFile;

namespace {

RecipeElementFileSpec ThreeElements(std::uint32_t version) {
  RecipeElementFileSpec spec;
  spec.version = version;
  spec.entryCount = 4;
  spec.maxNameLength = 10;
  spec.dataLineLength = 40;
  spec.headerLineLength = 30;
  spec.elements = {{"plc.valve", 11, 5, 3, 1}, {"speed", 12, 11, 54, 2}, {"", 0xFFFFFFFFu, 255, 255, 3}};
  return spec;
}

class RecipeElementFileTest : public ::testing::Test {
 protected:
  void SetUp() override { recorder = RecipeTest::RecordMessages(); }
  void TearDown() override { SystemMessage::ClearObservers(); }
  bool Read(const std::vector<std::uint8_t>& bytes, Recipe::ElementFileKind kind = Recipe::ReferenceElementFile) {
    path = dir.Path() + "Mix.ref";
    Fixtures::WriteBytes(path, bytes);
    return file.ReadElementFile(path, kind);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& seen : recorder->seen) texts.push_back(seen.text);
    return texts;
  }
  RecipeTest::TempDir dir;
  boost::shared_ptr<RecipeTest::Recorder> recorder;
  RecipeElementFile file;
  std::string path;
};

}  // namespace

TEST_F(RecipeElementFileTest, ReadsEveryVersion) {
  for (std::uint32_t version : {5u, 6u, 7u}) {
    ASSERT_TRUE(Read(Fixtures::RecipeElementFileBytes(ThreeElements(version)))) << version;
    ASSERT_EQ(3u, file.Elements().size());
    EXPECT_EQ("plc.valve", file.Elements()[0].name);
    EXPECT_EQ("speed", file.Elements()[1].name);
    EXPECT_EQ(4u, file.GetEntryCount());
    EXPECT_EQ(42u, file.GetDataLineLength());
    EXPECT_EQ(32u, file.GetStoredHeaderLineLength());
    EXPECT_EQ(10u, file.GetMaxNameLength());
    EXPECT_EQ("Mix", file.GetTitle());
    if (version == 5) {
      EXPECT_EQ(11, file.Elements()[0].tagId);
      EXPECT_EQ(3u, file.Elements()[0].oldDataType);
      EXPECT_FALSE(file.Elements()[0].HasKey());
      EXPECT_EQ(0xFFFF, file.Elements()[2].tagId);
    } else {
      EXPECT_EQ(12, file.Elements()[1].tagId);
      EXPECT_EQ(11u, file.Elements()[1].dataType);
      EXPECT_EQ(2, file.Elements()[1].key[0]);
      EXPECT_EQ(-1, file.Elements()[2].tagId);
    }
  }
  EXPECT_TRUE(recorder->seen.empty());
}

TEST_F(RecipeElementFileTest, NoElementsReadsWhateverTheVersion) {
  RecipeElementFileSpec spec;
  spec.version = 9;
  EXPECT_TRUE(Read(Fixtures::RecipeElementFileBytes(spec)));
  EXPECT_TRUE(file.Elements().empty());
  spec.elements = {{"a", 1, 5, 255, 1}};
  EXPECT_FALSE(Read(Fixtures::RecipeElementFileBytes(spec)));
}

TEST_F(RecipeElementFileTest, NamesAreaMustHoldEveryName) {
  std::vector<std::uint8_t> bytes = Fixtures::RecipeElementFileBytes(ThreeElements(6));
  EXPECT_TRUE(Read(bytes));
  // The last name's length byte one larger runs past the end.
  std::vector<std::uint8_t> overrun = bytes;
  overrun[overrun.size() - 1] = 1;  // the empty third name now claims a byte
  EXPECT_FALSE(Read(overrun));
  // A names offset beyond the file is refused, never read from.
  std::vector<std::uint8_t> far = bytes;
  KPN::Utility::WriteLe32At(far, Fixtures::RecipeNamesOffsetField, 0xFFFFFF00u);
  EXPECT_FALSE(Read(far));
}

TEST_F(RecipeElementFileTest, HeaderFaultsAreReportedWithoutEndingTheStart) {
  std::vector<std::uint8_t> bytes = Fixtures::RecipeElementFileBytes(ThreeElements(7));
  std::vector<std::uint8_t> signature = bytes;
  signature[0] = 'X';
  EXPECT_FALSE(Read(signature));
  std::vector<std::uint8_t> size = bytes;
  KPN::Utility::WriteLe32At(size, Fixtures::RecipeSizeFieldOffset, 9999);
  EXPECT_FALSE(Read(size, Recipe::ActiveElementFile));
  RecipeElementFileSpec old = ThreeElements(4);
  EXPECT_FALSE(Read(Fixtures::RecipeElementFileBytes(old), Recipe::ActiveElementFile));
  EXPECT_FALSE(Read(Fixtures::RecipeElementFileBytes(old), Recipe::ReferenceElementFile));
  EXPECT_FALSE(Read(std::vector<std::uint8_t>(20, 0)));
  for (const auto& seen : recorder->seen) EXPECT_EQ(SystemMessage::ActionContinue, seen.action);
  const std::vector<std::string> texts = Texts();
  ASSERT_EQ(4u, texts.size());
  EXPECT_NE(std::string::npos, texts[0].find("Signature"));
  EXPECT_NE(std::string::npos, texts[1].find("File Size"));
  EXPECT_NE(std::string::npos, texts[2].find("Recipe file version"));
  EXPECT_NE(std::string::npos, texts[3].find("File Size"));
}

TEST_F(RecipeElementFileTest, ReferenceFromAnotherBuildIsReportedAndRead) {
  RecipeElementFileSpec spec = ThreeElements(7);
  spec.buildNumber = 1;
  EXPECT_TRUE(Read(Fixtures::RecipeElementFileBytes(spec)));
  EXPECT_EQ(1u, recorder->seen.size());
  EXPECT_EQ(3u, file.Elements().size());
}

TEST_F(RecipeElementFileTest, MissingFileIsReported) {
  EXPECT_FALSE(file.ReadElementFile(dir.Path() + "none.ref", Recipe::ReferenceElementFile));
  ASSERT_EQ(1u, recorder->seen.size());
  EXPECT_NE(std::string::npos, recorder->seen[0].text.find("none.ref"));
}

TEST_F(RecipeElementFileTest, DamagedBytesNeverCrash) {
  const std::vector<std::uint8_t> good = Fixtures::RecipeElementFileBytes(ThreeElements(5));
  for (std::size_t cut = 0; cut < good.size(); cut += 3) {
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + cut);
    if (bytes.size() >= 12)
      KPN::Utility::WriteLe32At(bytes, Fixtures::RecipeSizeFieldOffset, static_cast<std::uint32_t>(bytes.size()));
    Read(bytes);
  }
  for (std::size_t at = 32; at < good.size(); ++at) {
    std::vector<std::uint8_t> bytes = good;
    bytes[at] = 0xFF;
    Read(bytes);
  }
}
