// The makers of the value controls that screen items ask for: the
// bargraphs, sliders and gauges of the project's screens.
#pragma once

#include "screen/items/ItemControlsAbs.h"

namespace KPN {
namespace DeSer {
class ScreenEnvironmentAbs;
}  // namespace DeSer
}  // namespace KPN

namespace Factory {

class ValueControlMakers : public KPN::DeSer::ItemControlsAbs {
 public:
  // environment: where the unit conversions and appearance layers come from
  // (none when null).
  explicit ValueControlMakers(KPN::DeSer::ScreenEnvironmentAbs* environment = nullptr)
      : environment_(environment) {}

  // Refuses (logs and throws) a bargraph whose tag is unknown or not numeric.
  KPN::Controls::Control* MakeBargraph(const KPN::DeSer::ItemRecord& item, DisplayableValue*& value) override;
  // No slider (null) for a value that is not numeric.
  KPN::Controls::Control* MakeSlider(const KPN::DeSer::ItemRecord& item, DisplayableValue*& value) override;
  // Scrollable views and their pages (filled panels); children go into them.
  KPN::Controls::Control* MakeScrollView(const KPN::DeSer::ItemRecord& item, CGUICompositeObject*& inner) override;
  KPN::Controls::Control* MakePage(const KPN::DeSer::ItemRecord& item, CGUICompositeObject*& inner) override;
  // Refuses (logs and throws) a gauge whose tag is unknown or of a type its
  // kind does not show.
  KPN::Controls::Control* MakeGauge(const KPN::DeSer::ItemRecord& item, uint8_t kind,
                                    const std::vector<std::vector<uint8_t>>& scales) override;

  // List boxes in list mode (ListControlMakers.cpp).
  KPN::Controls::Control* MakeListBox(const KPN::DeSer::ItemRecord& item, const KPN::DeSer::ListBoxSets& sets) override;
  // Alarm list windows (ListControlMakers.cpp).
  KPN::Controls::Control* MakeAlarmList(const KPN::DeSer::ItemRecord& item, const std::vector<uint32_t>& idFilter) override;

 private:
  KPN::DeSer::ScreenEnvironmentAbs* environment_;
};

}  // namespace Factory
