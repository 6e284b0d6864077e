// The gauge (screen item `ItemType::Gauge`): one numeric tag value shown as a
// needle on a round scale, with three range arcs coloured by the tag's low
// and high limits, up to three tick sets, number labels and an optional
// value field. The scale's minimum and maximum come from the scale range of
// the active unit alternative (constants, tags or the tag's own limits).
// A composite whose children draw it; one class per value type, made by
// GaugeBase::Create for the gauge kind and the tag's data type.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "controls/foundation/Control.h"
#include "render/ScreenObject.h"
#include "controls/foundation/TableColors.h"
#include "controls/foundation/VisualProperties.h"
#include "controls/value/GaugeGeometry.h"
#include "controls/value/GaugeParts.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "project/format/DisplayableValue.h"

class ConversionTable;
class RunnerGUI;
class Value;

namespace KPN {
namespace Controls {

class StaticText;
class ValueDisplayBase;

// One 36-byte scale range of a unit alternative.
struct GaugeScaleRange {
  static constexpr std::size_t kSize = 36;
  enum Flags : uint8_t {
    MinimumTag = 0x01,
    MaximumTag = 0x02,
    MinimumUnsigned = 0x04,
    MaximumUnsigned = 0x08,
    OwnLimits = 0x10,
    DisplayDecimals = 0x20,
    ConvertedUnit = 0x40,
  };
  std::array<uint8_t, kSize> bytes{};

  uint16_t Key() const { return uint16_t(bytes[0] | (bytes[1] << 8)); }
  uint8_t GetFlags() const { return bytes[2]; }
  uint8_t Decimals() const { return bytes[3]; }
  float LabelInterval() const { return FloatAt(20); }
  // k = 0, 1, 2.
  float TickInterval(int k) const { return FloatAt(24 + 4 * k); }
  float FloatAt(std::size_t at) const;
};

// The steps of ticks or labels along the scale.
struct GaugeSteps {
  enum Result { Ok, TooMany, Nothing };
  Result result = Nothing;
  double firstValue = 0;
  eC_Value firstAngle = 0, step = 0;
  uint32_t count = 0;
};

class GaugeBase : public ScreenObject, public CGUICompositeObject, public Control {
 public:
  static constexpr uint16_t kTypeId = 1017;
  static constexpr std::size_t kKind1Size = 184, kKind2Size = 208;
  static constexpr uint16_t kNoAlternative = 0xFFFF;

  // The formatter's unit display mode for the record's unit display byte
  // (114): none, value and unit, unit over value, unit only.
  static uint8_t UnitDisplayMode(uint8_t recordByte);

  // What the gauge is made with besides its header and record.
  struct Context {
    const ConversionTable* conversions = nullptr;
    TableColors frameSettings;
    // The value field's formatter (record byte 112 is 1); taken over.
    std::unique_ptr<DisplayableValue> valueFormatter;
    ImageResource_t needleImage = 0;  // the kit image of the image needle
    RunnerGUI* runner = nullptr;      // resolves the fonts; null: the process's
  };

  // The gauge of the kind (1 or 2) for the data type of the tag at record
  // offset 0: null for a tag the store does not have and for a type the
  // kind does not support. Then add the scale ranges and Build it.
  static GaugeBase* Create(uint8_t kind, ScreenContainerAbs* owner, const uint8_t* header,
                           const std::vector<uint8_t>& record, Context context);
  ~GaugeBase() override;

  // The 36-byte appearance record of gauge kind 2 (record offset 172).
  const uint8_t* GetAppearanceRecord() const { return m_kind == 2 ? m_record.data() + 172 : nullptr; }
  // The first range of an alternative wins.
  void AddScaleRange(const uint8_t* bytes);
  // Layers, parts and layout; after the scale ranges are in.
  void Build();

  // ScreenObject
  bool GetFlag() const override { return Control::GetFlag(); }
  uint16_t GetTypeId() const override { return kTypeId; }
  int32_t GetIndex() const override { return Control::GetIndex(); }
  // CGUIObject
  eC_Bool DoDraw() override;
  void SetWidth(const eC_Value& width) override;
  void SetHeight(const eC_Value& height) override;

  // The unit system may have changed: select, apply and lay out again when
  // it did; answers whether it did.
  bool CheckConversion();
  void OnConversionChanged();
  // Shown values refreshed (a unit switch): the scale is chosen again.
  void OnShownValueChanged() override { OnConversionChanged(); }
  // Shown again: laid out again when the unit changed meanwhile.
  void OnScreenActivated() override { CheckConversion(); }
  // Lays everything out again (size, unit system, limits).
  void Layout();
  // The reaction to a change of a subscribed tag.
  void OnTagChanged(DataModel::DataAbs* data) override;

  // Answers for the typed part and tests.
  virtual double MinimumNumber() const = 0;
  virtual double MaximumNumber() const = 0;
  virtual bool IsRangeValid() const = 0;
  virtual eC_Value ComputeNeedleAngle() const = 0;
  // a0..a3 and one empty flag per range (low, normal, high).
  virtual void ComputeRangeAngles(eC_Value angles[4], bool empty[3]) const = 0;
  virtual bool IsIntegerType() const = 0;
  // n: the most steps allowed; interval: value distance of two steps.
  virtual GaugeSteps ComputeSteps(uint32_t n, double interval) const = 0;

  const GaugeGeometry& Geometry() const { return m_geo; }
  const GaugeScaleRange& CurrentRange() const { return m_current; }
  uint16_t ActiveAlternative() const;
  bool LayoutFailed() const { return m_layoutFailed || m_geo.LayoutFailed(); }
  const GaugeNeedle* GetNeedle() const { return m_needle; }
  GaugeArc* const* GetRangeArcs() const { return m_rangeArcs; }
  const GaugeArc* GetScaleArc() const { return m_scaleArc; }
  struct TickSet {
    GaugeTickPolyline* line;
    eC_Value length;
    double interval;
  };
  const std::vector<TickSet>& GetTickSets() const { return m_tickSets; }
  // The label texts in order.
  const std::vector<std::string>& GetLabelTexts() const { return m_labelTexts; }
  const std::vector<StaticText*>& GetLabels() const { return m_labels; }
  // The "too many" notices, null when not shown, and their texts.
  const StaticText* GetTooManyTicks() const { return m_tooManyTicks; }
  const StaticText* GetTooManyLabels() const { return m_tooManyLabels; }
  std::string GetNoticeText(bool ticks) const { return ticks ? m_tickNotice : m_labelNotice; }
  ValueDisplayBase* GetValueField() const { return m_valueField; }
  Value* GetShownValue() const { return m_shown; }

 protected:
  GaugeBase(ScreenContainerAbs* owner, const uint8_t* header, const std::vector<uint8_t>& record, uint8_t kind,
            Context context);

  struct Source {
    Value* tag = nullptr;
    double constant = 0;
    bool subscribed = false;
  };
  // Reads a source as the typed part does.
  virtual double Read(const Source& source) const = 0;
  // Reads a source for comparing it with the tag's raw value: constants
  // given in the display unit are converted into the raw unit first.
  double ReadRaw(const Source& source) const;
  // A zero working value of the type the converters parse into.
  virtual Value* NewWorkingValue() const = 0;
  // Limit entry (0 maximum, 1 high, 2 low, 3 minimum) of the shown value:
  // the tag it refers to (null for a constant) and its number.
  virtual Value* LimitTag(int entry) const = 0;
  virtual double LimitNumber(int entry) const = 0;

  void SelectScaleRange();
  void ApplyScaleRange();
  void ApplyLimits();
  void UpdateNeedle();
  void UpdateRangeArcs();
  void BuildTicks(const TickSet& set);
  void BuildLabels();

  Source m_min, m_max;
  Value* m_shown = nullptr;
  uint8_t m_direction = 0;

 private:
  void CreateLayers(const uint8_t* header);
  void CreateParts();
  void BindValue();
  void SetSource(Source& source, bool fromTag, uint32_t tagId, int ownLimit, double constant);
  void ReleaseSource(Source& source);
  void MeasureLabels();
  void MeasureValueText();
  // Width and height of a text in a style's font.
  static std::pair<eC_Value, eC_Value> Measure(const VisualProperties& style, const std::string& text);
  std::string LabelText(double value) const;
  // The label's number with the unit as the record's unit display wants it.
  std::string WithUnit(const std::string& number) const;
  void CreateConverters();
  // An interval of the current range in the unit the steps are taken in.
  double ConvertInterval(float interval) const;
  void ShowTooMany(bool ticks, uint32_t limit);
  void DeleteLabels(std::size_t from);
  void PlaceParts();
  void PlaceValueField();

  std::vector<uint8_t> m_record;
  uint8_t m_kind;
  Context m_context;
  GaugeGeometry m_geo;
  std::vector<GaugeScaleRange> m_ranges;
  GaugeScaleRange m_current, m_previous;
  bool m_needsRangeSelection = true;
  bool m_layoutFailed = false;
  std::unique_ptr<DisplayableValue> m_probe;
  // Number conversions between display and raw unit (parsing with the
  // conversion, formatting without), and the unit composition of labels.
  std::unique_ptr<DisplayableValue> m_textToValue, m_rawToText, m_intervalConverter, m_labelFormatter;
  VisualProperties m_labelStyle, m_valueStyle;
  GaugeArc* m_rangeArcs[3] = {nullptr, nullptr, nullptr};
  GaugeArc* m_scaleArc = nullptr;
  GaugeNeedle* m_needle = nullptr;
  ValueDisplayBase* m_valueField = nullptr;
  std::vector<TickSet> m_tickSets;
  std::vector<StaticText*> m_labels;
  std::vector<std::string> m_labelTexts;
  std::string m_tickNotice, m_labelNotice;
  StaticText* m_tooManyTicks = nullptr;
  StaticText* m_tooManyLabels = nullptr;
  Value* m_highLimitTag = nullptr;
  Value* m_lowLimitTag = nullptr;
  double m_labelInterval = 0;
  eC_Value m_tickMarginWidth = 0;  // the widest drawn tick set's line
};

// Arith: float for the 8- and 16-bit types and float, double otherwise.
template <class T>
class Gauge : public GaugeBase {
 public:
  using Arith = typename std::conditional<(sizeof(T) <= 2 || std::is_same<T, float>::value), float, double>::type;
  Gauge(ScreenContainerAbs* owner, const uint8_t* header, const std::vector<uint8_t>& record, uint8_t kind,
        Context context)
      : GaugeBase(owner, header, record, kind, std::move(context)) {}

  double MinimumNumber() const override { return Read(m_min); }
  double MaximumNumber() const override { return Read(m_max); }
  bool IsRangeValid() const override;
  eC_Value ComputeNeedleAngle() const override;
  void ComputeRangeAngles(eC_Value angles[4], bool empty[3]) const override;
  bool IsIntegerType() const override { return !std::is_floating_point<T>::value; }
  GaugeSteps ComputeSteps(uint32_t n, double interval) const override;

 protected:
  double Read(const Source& source) const override;
  Value* NewWorkingValue() const override;
  Value* LimitTag(int entry) const override;
  double LimitNumber(int entry) const override;
};

}  // namespace Controls
}  // namespace KPN
