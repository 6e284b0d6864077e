// The multi-line edit of many lines (the test tool's result list of a large
// run): every line lands where its number puts it, also far beyond 32767
// pixels, so none is drawn over the lines in view.
#include "GuiKitFixture.h"

#include "platform/guikit/CFntWrap.h"
#include "platform/guikit/CGUIMultiLineEdit.h"

#include <SDL2/SDL_keycode.h>

#include <string>
#include <vector>

namespace {

// Lines of 32 pixels; every drawn line is recorded with its place.
class RecordingFonts : public CFntWrap {
 public:
  eC_Value GetLineHeight() override { return eC_FromInt(32); }
  eC_Value GetTextWidth(const eC_String& text) override { return eC_FromInt(int(text.ToUTF8().size())); }
  void Text(const eC_Value&, const eC_Value& y, const eC_String& text, GUIColor_t) override {
    drawn.push_back({eC_ToInt(y), text.ToUTF8()});
  }
  struct Line {
    int y;
    std::string text;
  };
  std::vector<Line> drawn;
};

class MultiLineEdit : public GuiKitFixture {};

TEST_F(MultiLineEdit, ThousandsOfLinesDrawOnlyTheLinesInViewAtTheirPlaces) {
  RecordingFonts fonts;
  const int count = 20000, top = 10, height = 200;
  std::string text;
  for (int i = 0; i < count; ++i) text += "line" + std::to_string(i) + "\n";
  text += "last";
  CGUIMultiLineEdit list(gui.get(), Px(10), Px(top), Px(300), Px(height), text);
  list.SetEditable(false);
  struct Case {
    const char* where;
    bool atEnd;
  } cases[] = {{"top", false}, {"end", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    if (c.atEnd) list.ScrollToEnd();
    fonts.drawn.clear();
    list.DoDraw();
    ASSERT_FALSE(fonts.drawn.empty());
    // Consecutive lines, 32 pixels apart, all within the list's area.
    for (std::size_t k = 0; k < fonts.drawn.size(); ++k) {
      EXPECT_GE(fonts.drawn[k].y, top - 32) << fonts.drawn[k].text;
      EXPECT_LE(fonts.drawn[k].y, top + height) << fonts.drawn[k].text;
      if (k > 0) {
        EXPECT_EQ(fonts.drawn[k - 1].y + 32, fonts.drawn[k].y) << fonts.drawn[k].text;
      }
    }
    EXPECT_LE(fonts.drawn.size(), std::size_t(height / 32 + 2));
    if (c.atEnd) {
      EXPECT_EQ("last", fonts.drawn.back().text);
      // The last line stands at the bottom of the list, whole.
      EXPECT_LE(fonts.drawn.back().y + 32, top + height);
      EXPECT_GE(fonts.drawn.back().y + 32, top + height - 32);
    } else {
      EXPECT_EQ("line0", fonts.drawn.front().text);
    }
  }
}

TEST_F(MultiLineEdit, KeysScrollAReadOnlyListToItsEndsAndByPages) {
  RecordingFonts fonts;
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line" + std::to_string(i) + "\n";
  text += "last";
  CGUIMultiLineEdit list(gui.get(), Px(10), Px(10), Px(300), Px(200), text);
  list.SetEditable(false);
  // Read-only, it still takes the focus for its keys, and typing changes nothing.
  EXPECT_TRUE(list.IsFocussable());
  EXPECT_FALSE(list.DoChar(U'x'));
  const auto lastDrawn = [&] {
    fonts.drawn.clear();
    list.DoDraw();
    return fonts.drawn.empty() ? std::string() : fonts.drawn.back().text;
  };
  // A line is 32 pixels, a page the list's 200 less a line.
  struct Step {
    int key;
    int scroll;
  } steps[] = {{SDLK_DOWN, 32}, {SDLK_PAGEDOWN, 200}, {SDLK_PAGEUP, 32}, {SDLK_UP, 0}, {SDLK_UP, 0}};
  for (const Step& step : steps) {
    EXPECT_TRUE(list.DoKeyDown(step.key, 0));
    EXPECT_EQ(int64_t(Px(step.scroll)), list.GetScrollPos()) << step.key;
  }
  EXPECT_TRUE(list.DoKeyDown(SDLK_END, 0));
  EXPECT_EQ("last", lastDrawn());
  EXPECT_TRUE(list.DoKeyDown(SDLK_DOWN, 0));
  EXPECT_EQ("last", lastDrawn());
  const int64_t end = list.GetScrollPos();
  EXPECT_GT(end, int64_t(Px(5000 * 32 - 200)));
  EXPECT_TRUE(list.DoKeyDown(SDLK_HOME, 0));
  EXPECT_EQ(0, list.GetScrollPos());
  EXPECT_FALSE(list.DoKeyDown('a', 0));
}

}  // namespace
