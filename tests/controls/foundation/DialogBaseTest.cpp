// The dialog base's colours: black on light grey without an opening
// object, the opener's record colours through its colour operation with
// one, and the flag and value it was made with.
#include "controls/foundation/Control.h"
#include "controls/foundation/DialogBase.h"

#include <gtest/gtest.h>

using KPN::Controls::Control;
using KPN::Controls::DialogBase;

namespace {

class TwoColumnDialog : public DialogBase {
 public:
  TwoColumnDialog(const Control* opener, uint32_t rows) : DialogBase(opener, 2, rows) {}
  std::string GetEntryText(uint32_t entry, uint32_t column) const override {
    return std::to_string(entry) + "/" + std::to_string(column);
  }
};

}  // namespace

TEST(DialogBase, WithoutOpenerBlackOnLightGrey) {
  TwoColumnDialog dialog(nullptr, 3);
  EXPECT_EQ(dialog.GetTextColour(), 0xFF000000u);
  EXPECT_EQ(dialog.GetBackgroundColour(), 0xFFC0C0C0u);
  EXPECT_EQ(dialog.GetOption(), 0u);
  EXPECT_EQ(dialog.GetColumnCount(), 2u);
  EXPECT_EQ(dialog.GetEntryCount(), 3u);
  EXPECT_EQ(dialog.GetEntryText(1, 0), "1/0");
  // Colour bytes without an opener are not taken.
  const uint8_t text[4] = {0x10, 0x20, 0x30, 0xFF}, background[4] = {1, 2, 3, 0xFF};
  dialog.SetOpener(nullptr, text, background);
  EXPECT_EQ(dialog.GetTextColour(), 0xFF000000u);
}

TEST(DialogBase, OpenerRecordColoursThroughItsColourOperation) {
  Control opener(nullptr, nullptr, true, false, false);
  TwoColumnDialog dialog(&opener, 0);
  // An opener whose colours are not given yet shows the defaults.
  EXPECT_EQ(dialog.GetBackgroundColour(), 0xFFC0C0C0u);
  const uint8_t text[4] = {0x10, 0x20, 0x30, 0x80}, background[4] = {0x33, 0x99, 0xFF, 0x00};
  dialog.SetOpener(&opener, text, background);
  EXPECT_EQ(dialog.GetOpener(), &opener);
  // Bytes blue, green, red, alpha; the control's alpha replaces the
  // colour's, a transparent colour stays transparent.
  EXPECT_EQ(dialog.GetTextColour(), opener.ApplyAlpha(0x80302010u));
  EXPECT_EQ(dialog.GetTextColour(), 0xFF302010u);
  EXPECT_EQ(dialog.GetBackgroundColour(), 0x00FF9933u);
  EXPECT_EQ(DialogBase::PackColourBytes(text), 0x80302010u);
}
