// Text objects: placement in the owner's box, overflow by alignment,
// percent offsets, the editable text's scrolling, fonts above the kit's
// range and the text layer's text sources.
#include "tests/fixtures/FakeRunnerGUI.h"

#include "controls/foundation/EditableText.h"
#include "controls/foundation/RichText.h"
#include "controls/foundation/StyleRecords.h"
#include "controls/foundation/Text.h"
#include "platform/guikit/CFntWrap.h"
#include "platform/guikit/CGUIObject.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "render/FontTable.h"
#include "render/RunnerGUIServices.h"
#include "render/TextTable.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/StyleRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace KPN::Controls;

namespace {

// Every character 10 pixels wide, lines 20 pixels high.
class FixedFonts : public CFntWrap {
 public:
  eC_Value GetTextWidth(const eC_String& text) override { return eC_FromInt(10 * int(text.GetLength())); }
  eC_Value GetLineHeight() override { return eC_FromInt(20); }
};

eC_Value Px(int v) { return eC_FromInt(v); }

class TextObjectTest : public ::testing::Test {
 protected:
  TextObjectTest() : owner(nullptr, Px(10), Px(10), Px(100), Px(40)) {}
  FixedFonts fonts;
  CGUIObject owner;
};

struct OverflowCase {
  int horizontal, vertical;
  const char* text;
  int x, width, y, height;
};

class TextOverflow : public TextObjectTest, public ::testing::WithParamInterface<OverflowCase> {};

// Box 100 x 40 less margins 5 and 2: 90 x 36 available.
TEST_P(TextOverflow, PlacedByAlignmentWhenLargerThanItsBox) {
  const OverflowCase& c = GetParam();
  Text text(&owner, c.text, nullptr, Px(5), Px(2), 0, false);
  text.SetOverflowPlacement(true);
  text.SetAlignment(c.vertical, c.horizontal);
  text.UpdateLayout();
  EXPECT_EQ(text.GetAvailableWidth(), Px(90));
  EXPECT_EQ(text.GetAvailableHeight(), Px(36));
  EXPECT_EQ(text.GetTextX(), Px(c.x));
  EXPECT_EQ(text.GetTextWidth(), Px(c.width));
  EXPECT_EQ(text.GetTextY(), Px(c.y));
  EXPECT_EQ(text.GetTextHeight(), Px(c.height));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextOverflow,
                         ::testing::Values(
                             // Fits: the box, whatever the alignment.
                             OverflowCase{1, 1, "short", 5, 90, 2, 36}, OverflowCase{2, 2, "short", 5, 90, 2, 36},
                             // 12 characters = 120 px: left stays, centred spreads to both sides,
                             // right grows to the left only.
                             OverflowCase{0, 0, "twelve chars", 5, 120, 2, 36},
                             OverflowCase{1, 0, "twelve chars", -10, 120, 2, 36},
                             OverflowCase{2, 0, "twelve chars", -25, 120, 2, 36},
                             // Two lines of 20 px each in a multi-line text that is taller.
                             OverflowCase{0, 1, "a\nb\nc", 5, 90, -10, 60},
                             OverflowCase{0, 2, "a\nb\nc", 5, 90, -22, 60}));

TEST_F(TextObjectTest, WithoutOverflowPlacementAlignmentNeverMovesTheText) {
  for (int h = 0; h < 3; ++h) {
    Text text(&owner, "a text far wider than its box", nullptr, Px(5), Px(2), Px(1), false);
    text.SetOverflowPlacement(false);
    text.SetAlignment(1, h);
    text.UpdateLayout();
    EXPECT_EQ(text.GetTextX(), Px(6));
    EXPECT_EQ(text.GetTextY(), Px(3));
    EXPECT_EQ(text.GetTextWidth(), Px(88));
    EXPECT_EQ(text.GetTextHeight(), Px(34));
  }
}

TEST_F(TextObjectTest, ATextGivenABoxStandsInThatBox) {
  // A box 10 pixels down in the owner: with and without overflow
  // placement the text starts there, less its margins.
  const CGUIRect box = CGUIRect::FromSize(0, Px(10), Px(100), Px(30));
  for (bool overflow : {false, true}) {
    Text text(&owner, "short", &box, Px(5), Px(2), 0, false);
    text.SetOverflowPlacement(overflow);
    text.UpdateLayout();
    EXPECT_EQ(text.GetTextX(), Px(5)) << overflow;
    EXPECT_EQ(text.GetTextY(), Px(12)) << overflow;
    EXPECT_EQ(text.GetTextHeight(), Px(26)) << overflow;
  }
}

TEST_F(TextObjectTest, LineBreakMakesAMultiLineText) {
  Text text(&owner, "one line", nullptr, 0, 0, 0, false);
  EXPECT_FALSE(text.IsMultiLine());
  text.SetText(std::string("two\nlines"));
  EXPECT_TRUE(text.IsMultiLine());
}

struct OffsetCase {
  uint16_t top, bottom, right, left;
  uint8_t percentFlags;
  int x, y, width, height;
};

class TextOffsets : public TextObjectTest, public ::testing::WithParamInterface<OffsetCase> {};

// The owner is 100 x 40; inset 2.
TEST_P(TextOffsets, OffsetsBecomeInsets) {
  const OffsetCase& c = GetParam();
  Fixtures::TextStyleRecord record;
  record.offset1 = c.top;
  record.offset2 = c.bottom;
  record.offset3 = c.right;
  record.offset4 = c.left;
  record.flags = static_cast<uint16_t>(c.percentFlags << 8);
  VisualProperties p;
  Fixtures::FakeRunner runner;
  ConvertTextStyle(p, record.Bytes().data(), &runner);
  Text text(&owner, "x", nullptr, 0, 0, 0, false);
  PlaceTextObject(text, owner.GetAbsRect(), p, Px(2));
  EXPECT_EQ(text.GetTextX(), Px(c.x));
  EXPECT_EQ(text.GetTextY(), Px(c.y));
  EXPECT_EQ(text.GetTextWidth(), Px(c.width));
  EXPECT_EQ(text.GetTextHeight(), Px(c.height));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextOffsets,
                         ::testing::Values(
                             // Pixels.
                             OffsetCase{4, 6, 8, 10, 0x00, 12, 6, 78, 26},
                             // 10 % of the height (4 px) top, 25 % of the width (25 px) left.
                             OffsetCase{10, 0, 0, 25, 0x04 | 0x20, 27, 6, 71, 32},
                             // Signed: -10 % moves the text outwards (-10 px right, -4 px bottom).
                             OffsetCase{0, 0xFFF6, 0xFFF6, 0, 0x08 | 0x10, 2, 2, 106, 40}));

TEST_F(TextObjectTest, WithoutOffsetsOnlyTheMarginsChange) {
  VisualProperties p;
  Text text(&owner, "x", nullptr, Px(7), Px(7), 0, false);
  text.SetOverflowPlacement(false);
  PlaceTextObject(text, owner.GetAbsRect(), p, Px(3));
  EXPECT_EQ(text.GetTextX(), Px(3));
  EXPECT_EQ(text.GetTextWidth(), Px(94));
}

TEST_F(TextObjectTest, ReservedRightWidthNarrowsTheBox) {
  Text text(&owner, "x", nullptr, Px(5), 0, 0, false);
  text.ReserveRight(Px(30));
  EXPECT_EQ(text.GetTextWidth(), Px(60));
  text.UpdateLayout();
  EXPECT_EQ(text.GetAvailableWidth(), Px(60));
}

TEST_F(TextObjectTest, EditableTextScrollsToKeepItsCursorVisible) {
  // 90 px box; 20 characters = 200 px.
  EditableText text(&owner, "abcdefghijklmnopqrst", nullptr, Px(5), 0, 0, false);
  text.SetCursorPosition(20);
  text.UpdateLayout();
  // End of the text (and the cursor) at the right edge.
  EXPECT_EQ(text.GetTextX(), Px(5 - 112));
  EXPECT_EQ(text.GetTextWidth(), Px(200));
  // Cursor to 3: the text scrolls back until the cursor is at the left.
  text.SetCursorPosition(3);
  text.UpdateLayout();
  EXPECT_EQ(text.GetTextX(), Px(5 - 30));
  // Cursor to 13 (130 px + cursor 2): it lies beyond the right edge.
  text.SetCursorPosition(13);
  text.UpdateLayout();
  EXPECT_EQ(text.GetTextX(), Px(5 - 42));
  // Cursor to 10: inside the box, no scrolling.
  text.SetCursorPosition(10);
  text.UpdateLayout();
  EXPECT_EQ(text.GetTextX(), Px(5 - 42));
  // A shorter text that fits: no offset.
  text.SetText(std::string("abc"));
  text.UpdateLayout();
  EXPECT_EQ(text.GetTextX(), Px(5));
  EXPECT_EQ(text.GetTextWidth(), Px(90));
}

TEST_F(TextObjectTest, EditRangeIsTheCharacterAtThePoint) {
  EditableText text(&owner, "abcdef", nullptr, 0, 0, 0, false);
  text.UpdateLayout();
  unsigned index = 99, line = 99;
  EXPECT_TRUE(text.GetEditRange(Px(24), 0, index, line));
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(line, 0u);
  EXPECT_TRUE(text.GetEditRange(Px(500), 0, index, line));
  EXPECT_EQ(index, 6u);
  Text plain(&owner, "abcdef", nullptr, 0, 0, 0, false);
  EXPECT_FALSE(plain.GetEditRange(Px(24), 0, index, line));
}

TEST_F(TextObjectTest, RichTextTakesTheWholeBox) {
  RichText text(&owner, "a text far wider than its box", nullptr, Px(5), Px(2), 0, false);
  text.SetOverflowPlacement(true);
  text.SetAlignment(1, 1);
  text.UpdateLayout();
  EXPECT_EQ(text.GetTextX(), Px(5));
  EXPECT_EQ(text.GetTextWidth(), Px(90));
  EXPECT_FALSE(text.IsSingleLine());
}

class TextFonts : public TextObjectTest {
 protected:
  class Services : public Ux::RunnerGUIServices {
   public:
    std::string GetProjectPath() override { return path; }
    std::string path;
  };
  void SetUp() override {
    CGUIResourceManager::Instance().Reset();
    services.path = dir.Path();
  }
  void TearDown() override { CGUIResourceManager::Instance().Reset(); }
  Fixtures::TempDir dir;
  Services services;
};

TEST_F(TextFonts, FontsUpToTheKitLimitAreKitFontsLargerOnesTheProjectFile) {
  FontTable table(&services, false);
  FontDescription d;
  d.size = 120;
  const FontResource_t kitFont = table.GetFont(d);
  d.size = 121;
  d.bold = 1;
  const FontResource_t fileFont = table.GetFont(d);
  Text text(&owner, "x", nullptr, 0, 0, 0, false);
  text.SetFontTable(&table);
  text.SetFont(kitFont);
  EXPECT_EQ(text.GetFont(), kitFont);
  EXPECT_TRUE(text.GetPlatformFont().faceName.empty());
  // Face 1 stands in (no settings loaded); its file is missing, so the
  // default face name is used and nothing is recorded as installed.
  text.SetFont(fileFont);
  EXPECT_EQ(text.GetFont(), fileFont);
  EXPECT_EQ(text.GetPlatformFont().height, -121);
  EXPECT_EQ(text.GetPlatformFont().weight, 800);
  EXPECT_EQ(text.GetPlatformFont().faceName, "Arial");
  EXPECT_FALSE(table.IsLoadedFontFile(table.GetFontFilePath(1)));
  // With the file present it is recorded once.
  std::filesystem::create_directories(dir.Path() + "appl/fonts");
  std::ofstream(dir.Path() + "appl/fonts/Arial.ttf") << "font";
  text.SetFont(fileFont);
  EXPECT_TRUE(table.IsLoadedFontFile(table.GetFontFilePath(1)));
  EXPECT_EQ(text.GetPlatformFont().faceName, "Arial");
  EXPECT_EQ(text.GetPlatformFont().charSet, 1);
}

}  // namespace
