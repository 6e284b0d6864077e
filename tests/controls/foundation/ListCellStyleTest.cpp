// List cell styles: the text colour of normal, selected and inverted cells,
// and cell backgrounds from a frame image or a colour, with separators.
#include "controls/foundation/ListCellStyle.h"

#include "controls/foundation/ScreenControl.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"

#include <gtest/gtest.h>

using namespace KPN::Controls;

namespace {

VisualProperties Colours(uint32_t text, uint32_t background) {
  VisualProperties p;
  p.SetU32(VisualProperties::kTextColor, text);
  p.SetU32(VisualProperties::kBackgroundColor, background);
  return p;
}

const eC_Value kPx = 0x10000;

}  // namespace

TEST(ListCellStyleTest, TextColoursOfTheStates) {
  TestScreen screen;
  ScreenControl owner(nullptr, &screen);
  const ListCellStyle opaque(1, nullptr, Colours(0xFF112233u, 0xFFFFFFFFu), nullptr, Colours(0xFF000000u, 0xFF0000FFu));
  EXPECT_EQ(opaque.TextColour(owner, false, true), 0xFF112233u);
  EXPECT_EQ(opaque.TextColour(owner, true, false), 0xFF000000u);
  EXPECT_EQ(opaque.TextColour(owner, true, true), 0xFF0000FFu);
  const ListCellStyle clear(2, nullptr, Colours(0xFF112233u, 0), nullptr, Colours(0xFF112233u, 0));
  EXPECT_EQ(clear.TextColour(owner, true, true), 0xFFEEDDCCu);
}

TEST(ListCellStyleTest, BackgroundsAndSeparators) {
  TestScreen screen;
  ScreenControl owner(nullptr, &screen);
  TestRender::ScopedRecording rec;
  const CGUIRect cell(0, 20 * kPx, 100 * kPx, 40 * kPx);
  const ListCellStyle plain(1, nullptr, Colours(0xFF112233u, 0xFFFFFFFFu), nullptr, Colours(0xFF000000u, 0xFF0000FFu));
  plain.DrawBackground(owner, cell, false, false, true);
  plain.DrawBackground(owner, cell, true, false, true);
  plain.DrawBackground(owner, cell, true, true, false);

  FrameProperties frame;
  frame.bytes.fill(0);
  frame.bytes[0] = 7;
  const ListCellStyle framed(2, &frame, Colours(0xFF112233u, 0xFFFFFFFFu), nullptr, Colours(0, 0));
  framed.DrawBackground(owner, cell, true, false, false);  // the normal frame serves both

  const std::vector<std::string> expected = {
      "fill 0,20 100,40 FFFFFFFF",    "fill 0,20 100,40 FF0000FF", "line 0,20 100,20 FF000000 w1",
      "line 0,39 100,39 FF000000 w1", "fill 0,20 100,40 FF000000", "blit 7 0,20 alpha 255",
  };
  EXPECT_EQ(rec.Calls(), expected);
}
