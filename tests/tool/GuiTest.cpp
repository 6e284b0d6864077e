// The window's controls inside a plain 800 x 480 container: their places,
// the selectors' entries, the states of the run, and the note about a
// communication without tags.
#include "tests/tool/ToolFixture.h"

#include "tool/Gui.h"

#include "platform/guikit/CFntWrapFreeType.h"
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUIButton.h"
#include "platform/guikit/CGUIInputField.h"
#include "platform/guikit/CGUIComboBox.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIGeometryObject.h"
#include "platform/guikit/CGUIListItem.h"
#include "platform/guikit/CGUIMultiLineEdit.h"
#include "platform/guikit/CGUITextField.h"
#include "render/DefaultGuiResources.h"
#include "render/ResourcePackageBuiltIn.h"
#include "utility/ShowMessageBox.h"
#include "utility/WorkQueue.h"

#include <chrono>
#include <thread>

using namespace tooltest;

namespace {

// One child of the container as the layout test compares it: the place is relative to the parent,
// the size is in whole pixels after eC_ToInt, and the text from Describe tells which control a
// mismatch belongs to.
struct Placed {
  std::string what;
  int x, y, width, height;
};

// Sorts a child by trying the control types in turn; the first cast that succeeds decides. Buttons
// and labels carry their text, so a swapped caption fails the layout test as well as a moved
// control. An object that is none of these types, or null, becomes "other".
std::string Describe(CGUIObject* object) {
  if (auto* button = dynamic_cast<CGUIButton*>(object)) return "button " + button->GetText().ToUTF8();
  if (auto* text = dynamic_cast<CGUITextField*>(object)) return "label " + text->GetText().ToUTF8();
  if (dynamic_cast<CGUIComboBox*>(object)) return "combo";
  if (dynamic_cast<CGUIMultiLineEdit*>(object)) return "list";
  // Shapes have no text, so their colour tells them apart: exactly 0xFF000000 is an outline, any
  // other colour a filled shape.
  if (auto* shape = dynamic_cast<CGUIGeometryObject*>(object))
    return shape->GetColor() == 0xFF000000 ? "outline" : "filled";
  return "other";
}

// Adds to the tool fixture a record of the message boxes, so that a test can check which notes the
// window raised, or that it raised none.
class Window : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    // An entry reads "caption: text flags", so the number that ends it is the flags value and not
    // part of the message.
    KPN::Utility::SetMessageBoxFunction(
        [this](const char* caption, const char* text, KPN::Utility::System::MT::Type flags) {
          boxes.push_back(std::string(caption) + ": " + text + " " + std::to_string(flags));
        });
  }
  void TearDown() override {
    // The recording function holds this fixture's address. It is replaced by an empty one before
    // the fixture goes away, or a later box would write into a destroyed vector.
    KPN::Utility::SetMessageBoxFunction(KPN::Utility::MessageBoxFunction());
    ToolFixture::TearDown();
  }
  std::vector<std::string> boxes;
};

}  // namespace

// Compares the children by index, so their order counts as well as their places. The other tests
// fetch controls by the same indices, such as 3 for the run button and 11 for the filter, and have
// to follow when a child is inserted.
TEST_F(Window, LayoutFor800x480) {
  LoadCommunications({"Name=L1\n", "Name=L2\n"});
  MakeTag(0, "A");
  MakeTag(1, "B");
  CGUICompositeObject parent(nullptr, 0, 0, eC_FromInt(800), eC_FromInt(480));
  // The constructor fills the parent with the controls. The parent is declared first so that it
  // outlives the Gui, as locals are destroyed in reverse order.
  TagProbe::Gui gui(parent, dir + "/", NameSource());
  EXPECT_TRUE(boxes.empty());

  std::vector<Placed> placed;
  for (unsigned i = 0; i < parent.GetNumberOfChildren(); ++i) {
    CGUIObject* child = parent.GetChild(i);
    placed.push_back({Describe(child), eC_ToInt(child->GetRelXPos()), eC_ToInt(child->GetRelYPos()),
                      eC_ToInt(child->GetWidth()), eC_ToInt(child->GetHeight())});
  }
  // X1 = 10, Y1 = 10, X2 = 635, Y2 = 470; the column at 645; h1 = 96, h2 = 160.
  const std::vector<Placed> expected = {
      {"filled", 0, 0, 800, 480},
      {"outline", 8, 8, 629, 464},
      {"list", 10, 10, 625, 460},
      {"button Run test", 645, 10, 145, 30},
      {"outline", 645, 49, 142, 10},
      {"filled", 645, 50, 5, 8},
      {"label Select communication", 645, 68, 145, 20},
      {"outline", 645, 93, 147, 34},
      {"combo", 645, 94, 145, 32},
      {"label Filter Tags", 645, 232, 145, 20},
      {"outline", 645, 257, 147, 34},
      {"combo", 645, 258, 145, 32},
      {"button Save output", 645, 390, 145, 30},
      {"button Exit", 645, 430, 145, 30},
  };
  // Stops the test on a different count, as the loop below indexes both vectors with one range and
  // would read past the end of a shorter result.
  ASSERT_EQ(expected.size(), placed.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].what, placed[i].what) << i;
    EXPECT_EQ(expected[i].x, placed[i].x) << expected[i].what;
    EXPECT_EQ(expected[i].y, placed[i].y) << expected[i].what;
    EXPECT_EQ(expected[i].width, placed[i].width) << expected[i].what;
    EXPECT_EQ(expected[i].height, placed[i].height) << expected[i].what;
  }

  // Indices 8 and 11 are the two "combo" rows of the table above.
  auto* communications = dynamic_cast<CGUIComboBox*>(parent.GetChild(8));
  auto* filter = dynamic_cast<CGUIComboBox*>(parent.GetChild(11));
  ASSERT_TRUE(communications && filter);
  std::vector<std::string> entries;
  for (unsigned i = 0; i < communications->GetNumberOfItems(); ++i)
    entries.push_back(communications->GetItem(i)->GetText().ToUTF8());
  EXPECT_EQ((std::vector<std::string>{"All", "Communication 0", "Communication 1"}), entries);
  // The open list has 32 pixels for an entry, as high as the closed selector: three entries make
  // 96, and the filter's five make 160.
  EXPECT_EQ(eC_FromInt(96), communications->GetListHeight());
  entries.clear();
  for (unsigned i = 0; i < filter->GetNumberOfItems(); ++i) entries.push_back(filter->GetItem(i)->GetText().ToUTF8());
  EXPECT_EQ((std::vector<std::string>{"Summary", "All Tags", "Failed Tags", "Passed Tags", "Not Tested Tags"}),
            entries);
  EXPECT_EQ(eC_FromInt(160), filter->GetListHeight());
  // "All" stands at entry 0 and is reported as -1, so a communication's index is its entry less
  // one: entry 2, "Communication 1", gives 1 below.
  EXPECT_EQ(-1, gui.GetSelectedCommunication());
  communications->SetSelection(2);
  EXPECT_EQ(1, gui.GetSelectedCommunication());
  EXPECT_EQ("Summary", gui.GetSelectedFilter());
}

// Follows one run from idle through running and stopping to finished, and checks at each stage
// what the controls show and which of them can be used.
TEST_F(Window, StatesShowInTheControls) {
  LoadCommunications({"Name=L1\nBlockRead.A=150\n"});
  MakeTag(0, "A");
  CGUICompositeObject parent(nullptr, 0, 0, eC_FromInt(800), eC_FromInt(480));
  TagProbe::Gui gui(parent, dir + "/", NameSource());
  auto* run = dynamic_cast<CGUIButton*>(parent.GetChild(3));
  auto* bar = parent.GetChild(5);
  auto* filter = dynamic_cast<CGUIComboBox*>(parent.GetChild(11));
  auto* save = dynamic_cast<CGUIButton*>(parent.GetChild(12));
  auto* exit = dynamic_cast<CGUIButton*>(parent.GetChild(13));
  // Ends the test if a child is missing or of another type, before the null pointer would be used.
  ASSERT_TRUE(run && bar && filter && save && exit);
  EXPECT_TRUE(bar->IsInvisible());

  // Moves the filter off its first entry, so that the 0 expected after the start proves a reset
  // and not just an untouched selection.
  filter->SetSelection(1);
  gui.GetController().RunOrStop();
  EXPECT_EQ("Stop", run->GetText().ToUTF8());
  EXPECT_FALSE(run->IsDisabled());
  // While the run goes on, the run button is the one button left enabled, since it now serves to
  // stop the run.
  EXPECT_TRUE(save->IsDisabled() && exit->IsDisabled() && filter->IsDisabled());
  EXPECT_EQ(0, filter->GetSelection());
  EXPECT_FALSE(bar->IsInvisible());
  // Gives the run time to get going. It must still be active at the next call, or the button could
  // not read "Stopping...".
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  gui.GetController().RunOrStop();
  EXPECT_EQ("Stopping...", run->GetText().ToUTF8());
  EXPECT_TRUE(run->IsDisabled());
  // Carries out the queued work on this thread while waiting for the end. The wait is bounded at
  // 200 rounds of 5 ms, about one second; if that is not enough, the expectations below fail
  // instead of the test hanging.
  for (int i = 0; i < 200 && gui.GetController().GetState() != TagProbe::RunState::Finished; ++i) {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ("Run test", run->GetText().ToUTF8());
  EXPECT_FALSE(run->IsDisabled() || save->IsDisabled() || exit->IsDisabled() || filter->IsDisabled());
  EXPECT_TRUE(bar->IsInvisible());
  auto* list = dynamic_cast<CGUIMultiLineEdit*>(parent.GetChild(2));
  // All counts are zero because the stop came before any tag had a result; the summary still
  // appears, with "stopped" in place of "finished".
  EXPECT_EQ("Test stopped - 0 tag(s) failed, 0 tag(s) passed, 0 tag(s) not testable\n", list->GetText().ToUTF8());
}

TEST_F(Window, NoteAboutACommunicationWithoutTags) {
  LoadCommunications({"Name=L1\n", "Name=L2\n", "Name=L3\n", "Name=E\nTypeId=0x000E0000\n"});
  MakeTag(0, "A");
  CGUICompositeObject parent(nullptr, 0, 0, eC_FromInt(800), eC_FromInt(480));
  TagProbe::Gui gui(parent, dir + "/", NameSource());
  // Exactly one box is expected although a tag was made for the first of the four communications
  // only. The 13 is the flags value the fixture appends, not the index of a communication.
  EXPECT_EQ((std::vector<std::string>{"TagProbe: No tags addressed on a communication 13"}), boxes);
}

// The texts of the column fit their controls in the fonts they are drawn
// with: no label or selected entry is cut off.
TEST_F(Window, ColumnTextsFitTheirControls) {
  // The widths are measured with a real font, so a machine without the font file skips the test
  // rather than failing it.
  if (ResourcePackageBuiltIn::FindDefaultFontFile().empty()) GTEST_SKIP() << "fonts-dejavu-core not installed";
  std::vector<std::string> comms;
  // Twelve communications bring in entries with two digits, up to "Communication 11".
  for (int i = 0; i < 12; ++i) comms.push_back("Name=L" + std::to_string(i) + "\n");
  LoadCommunications(comms);
  for (std::uint8_t i = 0; i < 12; ++i) MakeTag(i, "T" + std::to_string(i));
  CFntWrapFreeType fonts;
  DefaultGuiResources resources;
  CGUICompositeObject parent(nullptr, 0, 0, eC_FromInt(800), eC_FromInt(480));
  TagProbe::Gui gui(parent, dir + "/", NameSource());

  // Width of a text of a control, against the room the control gives it.
  auto fits = [&fonts](const CGUIText& text, const eC_String& what, const eC_Value& room) {
    // The measuring object is shared and works with the font set last, so each text sets its own
    // font before its width is taken.
    fonts.SetFont(text.GetFont());
    return fonts.GetTextWidth(what) <= room;
  };
  int labels = 0, combos = 0;
  for (unsigned i = 0; i < parent.GetNumberOfChildren(); ++i) {
    CGUIObject* child = parent.GetChild(i);
    if (auto* label = dynamic_cast<CGUITextField*>(child)) {
      ++labels;
      // Keeps 4 pixels of the width free: a label 145 wide may hold a text of at most 141.
      EXPECT_TRUE(fits(label->GetLabel(), label->GetText(), label->GetWidth() - eC_FromInt(4)))
          << label->GetText().ToUTF8();
    }
    if (auto* combo = dynamic_cast<CGUIComboBox*>(child)) {
      ++combos;
      CGUIInputField* field = combo->GetInputField();
      // Each entry is measured twice, in the input field that shows it when selected and in its
      // own row of the list, as the two differ in font source and room.
      for (unsigned item = 0; item < combo->GetNumberOfItems(); ++item) {
        const eC_String text = combo->GetItem(item)->GetText();
        // Behind the text's margin of 4, inside the frame.
        EXPECT_TRUE(fits(field->GetLabel(), text, field->GetWidth() - eC_FromInt(5))) << text.ToUTF8();
        EXPECT_TRUE(fits(combo->GetItem(item)->GetLabel(), text, combo->GetItem(item)->GetWidth())) << text.ToUTF8();
      }
    }
  }
  // Without these counts the loop would also pass if it had found no label or selector at all.
  EXPECT_EQ(2, labels);
  EXPECT_EQ(2, combos);
  // The widest a communication's entry can be: index 255.
  auto* selector = dynamic_cast<CGUIComboBox*>(parent.GetChild(8));
  ASSERT_TRUE(selector);
  EXPECT_TRUE(fits(selector->GetInputField()->GetLabel(), "Communication 255",
                   selector->GetInputField()->GetWidth() - eC_FromInt(5)));
}

// With many communications the filter sits low in the window: its list opens
// where all five entries lie inside the 480 pixels.
TEST_F(Window, FilterListOpensWhereAllItsEntriesFit) {
  // Two communications would not do here: in the layout test the filter ends at 258 + 32 = 290,
  // and 290 + 160 = 450 still fits into the window. More entries in the first selector push the
  // filter further down.
  LoadCommunications({"Name=L0\n", "Name=L1\n", "Name=L2\n", "Name=L3\n"});
  for (std::uint8_t i = 0; i < 4; ++i) MakeTag(i, "T" + std::to_string(i));
  CGUI root(0, 0, eC_FromInt(800), eC_FromInt(480));
  TagProbe::Gui gui(root, dir + "/", NameSource());
  auto* filter = dynamic_cast<CGUIComboBox*>(root.GetChild(11));
  ASSERT_TRUE(filter);
  // Below the selector there is room for less than its list.
  EXPECT_GT(eC_ToInt(filter->GetAbsYPos() + filter->GetHeight()) + 160, 480);
  filter->OpenList();
  ASSERT_TRUE(filter->IsListOpen());
  const CGUIObject* list = filter->GetListObject();
  // The upper edge is checked too, since a list moved up to fit could leave the window at the top.
  EXPECT_GE(eC_ToInt(list->GetAbsYPos()), 0);
  EXPECT_LE(eC_ToInt(list->GetAbsYPos() + list->GetHeight()), 480);
  ASSERT_EQ(5u, filter->GetNumberOfItems());
  const CGUIListItem* last = filter->GetItem(4);
  EXPECT_EQ("Not Tested Tags", last->GetText().ToUTF8());
  // The row's place is relative to the list, so the list's absolute place is added before
  // comparing with the window's height.
  EXPECT_LE(eC_ToInt(list->GetAbsYPos() + last->GetRelYPos() + last->GetHeight()), 480);
  filter->CloseList();
}

// A disabled filter shows itself greyed, and ungreyed again after the run.
TEST_F(Window, DisabledFilterIsDrawnGreyed) {
  LoadCommunications({"Name=L1\nBlockRead.A=150\n"});
  MakeTag(0, "A");
  CGUICompositeObject parent(nullptr, 0, 0, eC_FromInt(800), eC_FromInt(480));
  TagProbe::Gui gui(parent, dir + "/", NameSource());
  auto* filter = dynamic_cast<CGUIComboBox*>(parent.GetChild(11));
  ASSERT_TRUE(filter);
  // Both parts of the selector are checked in each state, so a filter that greys its field but not
  // its drop button fails.
  EXPECT_FALSE(filter->GetInputField()->IsGrayedOut() || filter->GetDropButton()->IsGrayedOut());
  gui.GetController().RunOrStop();
  EXPECT_TRUE(filter->GetInputField()->IsGrayedOut() && filter->GetDropButton()->IsGrayedOut());
  // The second call asks the active run to stop, so the wait below covers only the stopping.
  gui.GetController().RunOrStop();
  for (int i = 0; i < 400 && gui.GetController().GetState() != TagProbe::RunState::Finished; ++i) {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Asserted so that a run that outlasts the wait, 400 rounds of 5 ms, is reported as such and not
  // as a wrong grey state.
  ASSERT_EQ(TagProbe::RunState::Finished, gui.GetController().GetState());
  EXPECT_FALSE(filter->GetInputField()->IsGrayedOut() || filter->GetDropButton()->IsGrayedOut());
}
