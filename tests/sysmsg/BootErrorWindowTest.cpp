// The boot error log window on the offscreen display: its title, the
// word-wrapped lines in order, a drawn frame, and the pause before it goes.
#include "platform/guikit/CFntWrapFreeTypeGL.h"
#include "platform/guikit/CGUIImageData.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/CGfxWrapOGLES.h"
#include "platform/guikit/GUIWindowTable.h"
#include "render/ResourcePackageBuiltIn.h"
#include "sysmsg/SystemMessagesErrorWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Each test needs the process's graphics slot to be free at the start, since a log window behaves
// differently once the slot is taken. Where the pause matters, the window lives in an inner block:
// its destructor does the pausing, so the recorded pauses can be checked only after the block
// ends.
class BootErrorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before the first window is made, because SDL picks its video driver when its
    // video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    font = ResourcePackageBuiltIn::FindDefaultFontFile();
    if (font.empty()) GTEST_SKIP() << "no DejaVu font";
    if (CGfxWrap::Instance()) GTEST_SKIP() << "kit graphics already taken";
  }
  boost::shared_ptr<SystemMessagesErrorWindow> Make() {
    // The pause is recorded instead of slept, so the tests don't wait. The callback writes into
    // the fixture, which outlives the windows the test bodies hold.
    return SystemMessagesErrorWindow::Create(font, [this](unsigned ms) { pauses.push_back(ms); });
  }
  std::string font;
  std::vector<unsigned> pauses;
};

TEST_F(BootErrorWindow, HiddenAndSilentUntilShown) {
  {
    boost::shared_ptr<SystemMessagesErrorWindow> w = Make();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->IsShown());
    EXPECT_TRUE(w->GetLines().empty());
    CGUIImageData frame;
    EXPECT_FALSE(w->ReadFrame(frame));
  }
  // A window that was never shown goes without a pause.
  EXPECT_TRUE(pauses.empty());
}

TEST_F(BootErrorWindow, TitleThenWrappedLinesInOrderThenPause) {
  {
    boost::shared_ptr<SystemMessagesErrorWindow> w = Make();
    ASSERT_TRUE(w);
    w->ShowOnce();
    ASSERT_TRUE(w->IsShown());
    ASSERT_EQ(w->GetLines().size(), 1u);
    EXPECT_EQ(w->GetLines()[0], SystemMessage::BootErrorLogTitle());
    // Top of the second line, and so the height of one line. The check on the final position below
    // multiplies it.
    const int afterTitle = w->GetNextLineTop();
    EXPECT_GT(afterTitle, 0);

    // A second ShowOnce neither repeats the title nor clears anything.
    w->AddLine("first error");
    w->ShowOnce();
    std::string longText;
    // Numbered words let the joined lines show that the start is in place and that the last word,
    // word399, was not cut off.
    for (int i = 0; i < 400; ++i) longText += "word" + std::to_string(i) + " ";
    w->AddLine(longText);
    w->AddLine("last error");

    const std::vector<std::string>& lines = w->GetLines();
    // Title, first and last error make three lines, so more than four means the long text took at
    // least two.
    ASSERT_GT(lines.size(), 4u) << "the long message wraps";
    EXPECT_EQ(lines[1], "first error");
    EXPECT_EQ(lines.back(), "last error");
    std::string joined;
    // Index 2 follows the title and the first error, and the bound leaves out the last error: only
    // the pieces of the long text are visited.
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
      EXPECT_EQ(lines[i].find("word"), 0u) << "wrapped at blanks: " << lines[i];
      joined += lines[i];
      // Puts back the blank at a break, whether or not the wrapped line kept its own.
      if (!joined.empty() && joined.back() != ' ') joined += ' ';
    }
    EXPECT_EQ(joined.substr(0, 20), longText.substr(0, 20));
    EXPECT_NE(joined.find("word399"), std::string::npos);
    // Every line, wrapped or not, advances by the same height, and the second ShowOnce did not
    // reset the position.
    EXPECT_EQ(w->GetNextLineTop(), afterTitle * static_cast<int>(lines.size()));

    // Black text on white.
    CGUIImageData frame;
    ASSERT_TRUE(w->ReadFrame(frame));
    ASSERT_EQ(frame.width, w->GetWidth());
    size_t white = 0, dark = 0;
    for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
      if (frame.rgba[i] == 255 && frame.rgba[i + 1] == 255 && frame.rgba[i + 2] == 255) ++white;
      if (frame.rgba[i] < 128 && frame.rgba[i + 1] < 128 && frame.rgba[i + 2] < 128) ++dark;
    }
    // Four bytes make a pixel, so an eighth of the byte count is half of the pixels: a 320 by 240
    // frame has 307200 bytes, 76800 pixels and a threshold of 38400. Grey edge pixels of the
    // letters may count as neither white nor dark.
    EXPECT_GT(white, frame.rgba.size() / 8);
    EXPECT_GT(dark, 100u);
    EXPECT_TRUE(pauses.empty());
  }
  // Four pauses of 1000 ms, all made while the window was being destroyed, as none were recorded
  // just before.
  EXPECT_EQ(pauses, std::vector<unsigned>(4, 1000));
}

// Dark pixels of a frame: the drawn text.
size_t DarkPixels(const CGUIImageData& frame) {
  size_t dark = 0;
  for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
    if (frame.rgba[i] < 128 && frame.rgba[i + 1] < 128 && frame.rgba[i + 2] < 128) ++dark;
  return dark;
}

// A log shown before the runtime draws keeps its wrappers to itself: the
// runtime's renderer, made next, finds the process's slots free and makes
// its own, which stay when the log goes; the log's text is still drawn.
TEST_F(BootErrorWindow, ShownBeforeTheRuntimeItLeavesTheProcessWrappersFree) {
  // Declared outside the block because the window has to outlast the graphics wrapper that draws
  // into it.
  HWND runtimeWindow = nullptr;
  {
    boost::shared_ptr<SystemMessagesErrorWindow> w = Make();
    ASSERT_TRUE(w);
    w->ShowOnce();
    EXPECT_EQ(CGfxWrap::Instance(), nullptr);
    EXPECT_EQ(CFntWrap::Instance(), nullptr);

    runtimeWindow =
        guikit::GUIWindowTable::Instance().CreateWindow("RuntimeTest", "runtime", true, 0, 0, 320, 240, nullptr);
    ASSERT_TRUE(runtimeWindow);
    std::unique_ptr<CGfxWrapOGLES> runtimeGraphics(new CGfxWrapOGLES(runtimeWindow));
    std::unique_ptr<CFntWrapFreeTypeGL> runtimeFonts(new CFntWrapFreeTypeGL);
    EXPECT_EQ(CGfxWrap::Instance(), runtimeGraphics.get());
    EXPECT_EQ(CFntWrap::Instance(), runtimeFonts.get());

    // The process slots now hold the runtime's wrappers, so this line shows that the log goes on
    // drawing with its own.
    w->AddLine("an error after the renderer was made");
    CGUIImageData frame;
    ASSERT_TRUE(w->ReadFrame(frame));
    EXPECT_GT(DarkPixels(frame), 100u) << "the log's text is drawn into its own window";
    // Destroying the log must not empty slots that now belong to the runtime.
    w.reset();
    EXPECT_EQ(CGfxWrap::Instance(), runtimeGraphics.get());
    EXPECT_EQ(CFntWrap::Instance(), runtimeFonts.get());
    // Released in the reverse order of creation, fonts before graphics.
    runtimeFonts.reset();
    runtimeGraphics.reset();
  }
  if (runtimeWindow) guikit::GUIWindowTable::Instance().DestroyWindow(runtimeWindow);
}

TEST_F(BootErrorWindow, WithTheRuntimesGraphicsTheLinesAreKeptWithoutAWindowOrPause) {
  HWND runtimeWindow =
      guikit::GUIWindowTable::Instance().CreateWindow("RuntimeTest", "runtime", true, 0, 0, 320, 240, nullptr);
  ASSERT_TRUE(runtimeWindow);
  {
    // Here the graphics exist before the log is first shown, the opposite order to the test above.
    // The log then counts as shown and collects lines but has no frame to read. The nested blocks
    // end the log first, then the graphics, then the window.
    CGfxWrapOGLES runtimeGraphics(runtimeWindow);
    ASSERT_TRUE(CGfxWrap::Instance());
    {
      boost::shared_ptr<SystemMessagesErrorWindow> w = Make();
      ASSERT_TRUE(w);
      w->ShowOnce();
      w->AddLine("late error");
      EXPECT_TRUE(w->IsShown());
      ASSERT_EQ(w->GetLines().size(), 2u);
      EXPECT_EQ(w->GetLines()[1], "late error");
      CGUIImageData frame;
      EXPECT_FALSE(w->ReadFrame(frame));
    }
    EXPECT_TRUE(pauses.empty());
  }
  guikit::GUIWindowTable::Instance().DestroyWindow(runtimeWindow);
}

TEST_F(BootErrorWindow, ObserverSendsErrorsToTheInstalledWindow) {
  boost::shared_ptr<SystemMessagesErrorWindow> w = Make();
  ASSERT_TRUE(w);
  {
    SystemMessage::ObserverOS observer;
    observer.SetBootErrorLog(w);
    // No ShowOnce is called here: the notification itself brings up the title, which is why two
    // lines are expected. The stored line is the bare text, without the id 7.
    observer.Notify(7, "cannot open the project", SystemMessage::LevelError, SystemMessage::ActionContinue);
  }
  ASSERT_EQ(w->GetLines().size(), 2u);
  EXPECT_EQ(w->GetLines()[1], "cannot open the project");
}

}  // namespace
