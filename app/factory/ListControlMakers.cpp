#include <memory>

#include "app/factory/ValueControlMakers.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/lists/ListBox.h"
#include "controls/lists/ListPositions.h"
#include "screen/items/ItemSupport.h"
#include "screen/ScreenManager.h"
#include "screen/items/ScreenRecords.h"

namespace Factory {

namespace {

// The lists' remembered positions outlive their screens. A change to a new
// screen remembers the positions of the screen left; a step back to the
// previous screen restores them.
class ScreenListPositions : public KPN::Controls::ListPositions {
 public:
  bool GetRemember() const override {
    ScreenManager* manager = ScreenManager::Instance();
    return manager && manager->GetHistory().savePositions;
  }
  bool GetRestore() const override {
    ScreenManager* manager = ScreenManager::Instance();
    return manager && manager->GetHistory().restorePositions;
  }
};

KPN::Controls::ListPositions& Positions() {
  static ScreenListPositions positions;
  return positions;
}

}  // namespace

KPN::Controls::Control* ValueControlMakers::MakeListBox(const KPN::DeSer::ItemRecord& item,
                                                        const KPN::DeSer::ListBoxSets& sets) {
  const KPN::Controls::ListBoxRecord record = KPN::Controls::ListBoxRecord::Parse(item.record);
  // The drop-down presentation is not built yet: such an item is skipped.
  if (record.flags & KPN::Controls::ListBoxRecord::kDropDown) return nullptr;
  std::unique_ptr<KPN::Controls::ListBox> list(new KPN::Controls::ListBox(
      &item.screen, item.header.Data(), KPN::DeSer::FrameSettingsOf(item.screen), record, sets.texts, &Positions()));
  for (double value : sets.values) list->AddEntry(value);
  list->FinishEntries();
  return list.release();
}

}  // namespace Factory
