#include "app/factory/ValueControlMakers.h"

#include <memory>

#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/scroll/FilledPanel.h"
#include "controls/scroll/ScrollableView.h"
#include "controls/value/Bargraph.h"
#include "controls/value/Slider.h"
#include "project/format/DisplayableValue.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ScreenRecords.h"
#include "utility/Exception.h"
#include "utility/Log.h"

namespace Factory {

KPN::Controls::Control* ValueControlMakers::MakeBargraph(const KPN::DeSer::ItemRecord& item,
                                                         DisplayableValue*& value) {
  std::unique_ptr<DisplayableValue> formatter(value);
  value = nullptr;
  KPN::Controls::BargraphBase* bar = KPN::Controls::BargraphFactory::Create(
      &item.screen, item.header.Data(), formatter, KPN::DeSer::FrameSettingsOf(item.screen), item.record);
  if (!bar) {
    value = formatter.release();  // the creator frees it
    const char* text = "SerializedBargraph::Deserialize: Unsupported data type";
    KPN_LOG(kq::Logger::Log::Error, "SerializedItems") << text << "\n";
    throw KPN::Utility::Exception(text);
  }
  bar->UpdateBlinking();
  return bar;
}

KPN::Controls::Control* ValueControlMakers::MakeSlider(const KPN::DeSer::ItemRecord& item, DisplayableValue*& value) {
  std::unique_ptr<DisplayableValue> formatter(value);
  value = nullptr;
  KPN::Controls::SliderBase* slider = KPN::Controls::CreateSliderByDataType(
      &item.screen, item.header.Data(), formatter, KPN::DeSer::FrameSettingsOf(item.screen), item.record);
  if (!slider) value = formatter.release();  // the creator frees it
  return slider;
}

KPN::Controls::Control* ValueControlMakers::MakeScrollView(const KPN::DeSer::ItemRecord& item,
                                                           CGUICompositeObject*& inner) {
  auto* view = new KPN::Controls::ScrollableView(nullptr, &item.screen, item.header.Data(), item.record.data());
  view->UpdateScrollBars();
  inner = view;
  return view;
}

KPN::Controls::Control* ValueControlMakers::MakePage(const KPN::DeSer::ItemRecord& item, CGUICompositeObject*& inner) {
  const uint8_t* r = item.record.data();
  const uint32_t colour = uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
  auto* panel = new KPN::Controls::FilledPanel(nullptr, &item.screen, item.header.Data(), colour);
  inner = panel;
  return panel;
}

}  // namespace Factory
