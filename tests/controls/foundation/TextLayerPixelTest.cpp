// Text layers built from byte records drawn off-screen: background, text
// colour, rotation and blinking, compared with a tolerance. Frames of
// failed tests are kept as PNG (path printed).
#include "tests/render/PixelFixture.h"

#include "tests/fixtures/FakeRunnerGUI.h"

#include "controls/foundation/ControlRecord.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/StyleRecords.h"
#include "controls/foundation/TextLayer.h"
#include "platform/guikit/CFntWrapFreeTypeGL.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/CGfxWrapGL.h"
#include "render/FontTable.h"
#include "render/ResourcePackageBuiltIn.h"
#include "render/RunnerGUIServices.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/StyleRecords.h"

#include <filesystem>
#include <fstream>

using namespace KPN::Controls;

namespace {

class Services : public Ux::RunnerGUIServices {
 public:
  std::string GetProjectPath() override { return path; }
  std::string path;
};

class TextLayerPixel : public RndTest::PixelTest {
 protected:
  void SetUp() override {
    PixelTest::SetUp();
    if (IsSkipped()) return;
    const std::string font = ResourcePackageBuiltIn::FindDefaultFontFile();
    if (font.empty()) GTEST_SKIP() << "no TrueType font on this system";
    CGUIResourceManager::Instance().Reset();
    // Face 1 stands in for every font index of an empty table: the
    // project's "Arial.ttf".
    services.path = dir.Path();
    std::filesystem::create_directories(dir.Path() + "appl/fonts");
    std::ifstream in(font, std::ios::binary);
    std::ofstream(dir.Path() + "appl/fonts/Arial.ttf", std::ios::binary) << in.rdbuf();
    kit.reset(new CGfxWrapGL(W, H));
    fonts.reset(new CFntWrapFreeTypeGL);
    table.reset(new FontTable(&services, false));
    runner.table = table.get();
    runner.texts[5] = "HHHH";
  }
  void TearDown() override {
    table.reset();
    fonts.reset();
    kit.reset();
    CGUIResourceManager::Instance().Reset();
    PixelTest::TearDown();
  }

  // A text style record: project text 5 in white on red, size 20, centred.
  static Fixtures::TextStyleRecord Record(uint16_t flags) {
    Fixtures::TextStyleRecord t;
    t.reference = 5;
    t.fontSize = 20;
    t.textColor = 0xFFFFFFFF;
    t.backgroundColor = 0xFFFF0000;
    t.blinkColor = 0xFF0000FF;
    t.alignment = 1 | (1 << 2);
    t.flags = flags;
    return t;
  }

  // Draws one control with one text layer from the record at the
  // rectangle, inside a frame of the kit.
  void DrawText(const Fixtures::TextStyleRecord& record, ControlRecord::Rect rect) {
    VisualProperties properties;
    ConvertTextStyle(properties, record.Bytes().data(), &runner);
    ControlRecord item(rect, 0, 0);
    ScreenControl control(nullptr, nullptr, item.Data(), false, false, false);
    TextLayer layer(&control, nullptr, properties, false, &runner);
    kit->InvalidateRect(Rnd::PixelRect(0, 0, W, H));
    kit->Refresh([&](const CGUIRect&) { layer.Draw(); });
    m_ctx.Read();
  }

  Fixtures::TempDir dir;
  Services services;
  Fixtures::FakeRunner runner;
  std::unique_ptr<CGfxWrapGL> kit;
  std::unique_ptr<CFntWrapFreeTypeGL> fonts;
  std::unique_ptr<FontTable> table;
};

// The box 20..120 x 60..140, centre (70, 100).
TEST_F(TextLayerPixel, UprightTextLiesAcrossTheCentreOnItsBackground) {
  DrawText(Record(0), {20, 60, 120, 140});
  EXPECT_GT(In(35, 85, 105, 115, white, 100), 60);
  EXPECT_EQ(In(60, 62, 80, 80, white, 100), 0);
  EXPECT_GT(In(20, 60, 120, 140, red), 5000);
  EXPECT_TRUE(Dark(10, 100));
  EXPECT_TRUE(Dark(130, 100));
}

TEST_F(TextLayerPixel, QuarterTurnRunsTheTextDownwards) {
  // Byte 22 bits 0-1: a quarter turn.
  DrawText(Record(0x0100), {20, 60, 120, 140});
  EXPECT_GT(In(55, 68, 85, 132, white, 100), 60);
  EXPECT_EQ(In(22, 85, 52, 115, white, 100), 0);
  EXPECT_EQ(In(88, 85, 118, 115, white, 100), 0);
  EXPECT_GT(In(20, 60, 120, 140, red), 5000);
}

TEST_F(TextLayerPixel, BlinkPhaseLeavesTheTextOutWithoutBackground) {
  // Text blinks (bit 0) and no background (bit 2): outside the blink
  // phase the text is drawn, nothing else.
  DrawText(Record(0x0005), {20, 60, 120, 140});
  EXPECT_GT(In(35, 85, 105, 115, white, 100), 60);
  EXPECT_EQ(In(20, 60, 120, 140, red), 0);
}

TEST_F(TextLayerPixel, UnknownFontIndexDrawsWithTheStandInFace) {
  Fixtures::TextStyleRecord record = Record(0);
  record.fontIndex = 200;
  DrawText(record, {20, 60, 120, 140});
  EXPECT_GT(In(35, 85, 105, 115, white, 100), 60);
  EXPECT_EQ(table->GetFontStyle(static_cast<FontResource_t>(runner.GetFontId(runner.fonts.back()))).faceId, 1u);
}

}  // namespace
