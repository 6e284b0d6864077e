// The makers of the value controls that screen items ask for: the
// bargraphs and sliders of the project's screens.
#pragma once

#include "screen/items/ItemControlsAbs.h"

namespace Factory {

class ValueControlMakers : public KPN::DeSer::ItemControlsAbs {
 public:
  // Refuses (logs and throws) a bargraph whose tag is unknown or not numeric.
  KPN::Controls::Control* MakeBargraph(const KPN::DeSer::ItemRecord& item, DisplayableValue*& value) override;
  // No slider (null) for a value that is not numeric.
  KPN::Controls::Control* MakeSlider(const KPN::DeSer::ItemRecord& item, DisplayableValue*& value) override;
  // List boxes in list mode (ListControlMakers.cpp).
  KPN::Controls::Control* MakeListBox(const KPN::DeSer::ItemRecord& item, const KPN::DeSer::ListBoxSets& sets) override;
};

}  // namespace Factory
