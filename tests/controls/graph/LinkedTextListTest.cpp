// The linked text list finds the trend graph of its linked index on its
// screen, and the screen finds the list of a graph.
#include "controls/graph/LinkedTextList.h"

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/platform/guikit/GuiKitFixture.h"

#include <vector>

using namespace KPN::Controls;

namespace {

// A bare control that takes the place of a graph. It has no behaviour of its own: the list finds
// it on the screen by its type id and index, which are set before it is registered.
class Typed : public ScreenControl {
 public:
  Typed(ScreenContainer& screen, uint16_t typeId, int32_t index) : ScreenControl(&screen, &screen) {
    SetTypeId(typeId);
    SetIndex(index);
    screen.RegisterControl(this);
  }
};

class LinkedTextListTest : public GuiKitFixture {
 protected:
  LinkedTextList* List(uint32_t linked) {
    ControlRecords::Item item(10, 10, 110, 90, 0, 0);
    // The linked index goes in low byte first, so 0x0102 becomes 02 01, followed by two zero
    // bytes, the options and the flag. Only the low 16 bits of linked are written.
    const std::vector<uint8_t> record = {uint8_t(linked), uint8_t(linked >> 8), 0, 0, 2, 1};
    auto* list = new LinkedTextList(&screen, item.bytes.data(), TableColors(), VisualProperties(), record);
    list->SetTypeId(LinkedTextList::kTypeId);
    screen.RegisterControl(list);
    screen.AddObject(list);
    return list;
  }

  TestScreenHost host;
  // Declared after the host because it is given the host's address: the host is constructed first
  // and destroyed last.
  Screen screen{nullptr, nullptr, &host, CGUIRect(0, 0, eC_FromInt(200), eC_FromInt(100)), 1, 0, nullptr};
};

TEST_F(LinkedTextListTest, TheRecordIsKeptAndTheClientAreaIsTheRectangle) {
  LinkedTextList* list = List(0x0102);
  EXPECT_EQ(0x0102u, list->GetLinkedIndex());
  EXPECT_EQ(2u, list->GetListOptions());
  EXPECT_TRUE(list->GetListFlag());
  EXPECT_EQ(eC_FromInt(100), list->GetClientRect().GetWidth());
}

TEST_F(LinkedTextListTest, AMissingGraphAnswersZeroUntilItIsThere) {
  LinkedTextList* list = List(3);
  // The type fits but the index does not, so this control must not be taken for graph 3.
  new Typed(screen, 1007, 4);
  EXPECT_EQ(0u, list->GetLinkedGraphIndex());
  EXPECT_EQ(0u, list->GetLinkedGraphIndex());
  EXPECT_EQ(nullptr, FindGraphScrollArea(screen, 3));
  // Without a graph the list shows no entries and draws nothing.
  list->OnScreenActivated();
  EXPECT_EQ(nullptr, list->GetListView());

  new Typed(screen, 1007, 3);
  // The earlier failed searches were not remembered as final: a graph registered later is found on
  // the next call. This lets the list be created before its graph.
  EXPECT_EQ(3u, list->GetLinkedGraphIndex());
  EXPECT_EQ(list, FindGraphScrollArea(screen, 3));
  EXPECT_EQ(nullptr, FindGraphScrollArea(screen, 4));
}

}  // namespace
