/*
 * Builds the controls for bar graphs, sliders, gauges, scroll views and pages from the records of
 * a screen file. Each maker returns a new control and leaves it to the caller. Bar graphs and
 * gauges with an unsupported data type are logged and end in an exception, while a slider gives
 * null. The offsets into the records are fixed by the file format and must not be moved.
 */
#include "app/factory/ValueControlMakers.h"

#include <memory>

#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/scroll/FilledPanel.h"
#include "controls/scroll/ScrollableView.h"
#include "controls/value/Bargraph.h"
#include "controls/value/Gauge.h"
#include "controls/value/Slider.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "render/RunnerGUIImpl.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "screen/items/SerializedItem.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ScreenRecords.h"
#include "utility/Exception.h"
#include "utility/Log.h"

namespace Factory {

// Takes over the formatter and sets the caller's pointer to null, so that it has one owner at any
// time. If the factory throws, the local owner frees it and the caller finds null, which avoids a
// double delete.
KPN::Controls::Control* ValueControlMakers::MakeBargraph(const KPN::DeSer::ItemRecord& item, DisplayableValue*& value) {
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

// Ownership of the formatter moves as in MakeBargraph, but failure is reported by a null result,
// so the caller must test for it.
KPN::Controls::Control* ValueControlMakers::MakeSlider(const KPN::DeSer::ItemRecord& item, DisplayableValue*& value) {
  std::unique_ptr<DisplayableValue> formatter(value);
  value = nullptr;
  KPN::Controls::SliderBase* slider = KPN::Controls::CreateSliderByDataType(
      &item.screen, item.header.Data(), formatter, KPN::DeSer::FrameSettingsOf(item.screen), item.record);
  if (!slider) value = formatter.release();  // the creator frees it
  return slider;
}

KPN::Controls::Control* ValueControlMakers::MakeGauge(const KPN::DeSer::ItemRecord& item, uint8_t kind,
                                                      const std::vector<std::vector<uint8_t>>& scales) {
  using KPN::Controls::GaugeBase;
  const std::vector<uint8_t>& r = item.record;
  GaugeBase::Context context;
  // Without an environment the gauge gets no unit conversions, and further down no frame layer.
  context.conversions = m_environment ? m_environment->GetUnitConversionTable() : nullptr;
  context.frameSettings = KPN::DeSer::FrameSettingsOf(item.screen);
  // The fixed offsets below are read only from records of at least this size; shorter ones get
  // neither a formatter nor a needle image from here.
  if (r.size() >= GaugeBase::kKind1Size) {
    if (r[112] == 1) {
      const uint8_t mode = GaugeBase::UnitDisplayMode(r[114]);
      context.valueFormatter.reset(new DisplayableValue(KPN::DeSer::U32At(r.data(), 0), 0, context.conversions,
                                                        KPN::DeSer::U16At(r.data(), 6), mode));
    }
    // Only for this value does the record name a needle image, by the id at offset 164. Without a
    // runner the context keeps its initial needle image.
    if (r[156] == 4)
      if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance())
        context.needleImage = runner->GetImage(KPN::DeSer::U32At(r.data(), 164), true);
  }
  // The context is moved into the gauge together with its formatter and must not be used after
  // this call.
  GaugeBase* gauge = GaugeBase::Create(kind, &item.screen, item.header.Data(), r, std::move(context));
  if (!gauge) {
    const char* text = "SerializedGauge::Deserialize: Unsupported data type";
    KPN_LOG(kq::Logger::Log::Error, "SerializedItems") << text << "\n";
    throw KPN::Utility::Exception(text);
  }
  // Kind 2 draws its background as the screen draws appearance records.
  if (const uint8_t* appearance = gauge->GetAppearanceRecord())
    if (m_environment)
      if (KPN::Controls::Layer* layer = m_environment->GetAppearanceLayers().MakeFrameLayer(*gauge, appearance))
        gauge->AddLayer(layer);
  // AddScaleRange gets a pointer without a length, so scales that are too short are skipped here
  // rather than read past their end.
  for (const std::vector<uint8_t>& scale : scales)
    if (scale.size() >= KPN::Controls::GaugeScaleRange::kSize) gauge->AddScaleRange(scale.data());
  // Build comes last, when the frame layer and all scale ranges are in place.
  gauge->Build();
  return gauge;
}

KPN::Controls::Control* ValueControlMakers::MakeScrollView(const KPN::DeSer::ItemRecord& item,
                                                           CGUICompositeObject*& inner) {
  auto* view = new KPN::Controls::ScrollableView(nullptr, &item.screen, item.header.Data(), item.record.data());
  view->UpdateScrollBars();
  // The view is both the control and the container for child items, so both results are the same
  // object, not two to be freed.
  inner = view;
  return view;
}

KPN::Controls::Control* ValueControlMakers::MakePage(const KPN::DeSer::ItemRecord& item, CGUICompositeObject*& inner) {
  const uint8_t* r = item.record.data();
  // Puts the colour together from its lowest byte up: 11 22 33 FF gives 0xFF332211. Each byte is
  // widened first, because shifting a promoted int by 24 could reach the sign bit. The record must
  // hold at least four bytes, as its size isn't checked here.
  const uint32_t colour = uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
  auto* panel = new KPN::Controls::FilledPanel(nullptr, &item.screen, item.header.Data(), colour);
  inner = panel;
  return panel;
}

}  // namespace Factory
