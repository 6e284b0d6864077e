/*
 * Shows a numeric tag as a needle on a circular scale with range arcs, ticks, labels and an
 * optional value field. GaugeBase reads the record, owns the parts and drives layout, while
 * Gauge<T> supplies the arithmetic that depends on the tag's type. Build picks the scale range of
 * the active unit conversion, binds minimum and maximum to tags or constants, creates the parts
 * and calls Layout, which measures texts, fits the geometry and places everything. After that, tag
 * changes refresh just the parts they affect, and a conversion change selects the range anew.
 * Angles and lengths are 16.16 fixed point, and m_geo and m_current are the state that the steps
 * share.
 */
#include "controls/value/Gauge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "controls/buttons/FormattedValueSource.h"
#include "controls/fields/ValueDisplay.h"
#include "controls/foundation/BackgroundLayer.h"
#include "controls/foundation/BasicObjects.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/StyleRecords.h"
#include "controls/foundation/Text.h"
#include "controls/foundation/TextLayer.h"
#include "controls/value/NumericTypes.h"
#include "platform/guikit/CFntWrap.h"
#include "platform/guikit/eC_Trig.h"
#include "platform/guikit/eC_String.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "project/format/UnitConversion.h"
#include "project/values/NumericValue.h"
#include "project/values/NumericValueBase.h"
#include "project/values/StringValue.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"

namespace KPN {
namespace Controls {

namespace {

const eC_Value kOne = 0x10000;
// Indexes into the limit array of a numeric value, as used by LimitTag and LimitNumber.
const int kMaximumEntry = 0, kHighEntry = 1, kLowEntry = 2, kMinimumEntry = 3;
const GUIColor_t kAlternativeColour = 0xFFC0C0C0u;

// Copied bytewise because a field in a record need not be aligned for its type; the bytes are
// taken in the machine's own order.
float F32At(const uint8_t* b, std::size_t at) {
  float f;
  std::memcpy(&f, b + at, sizeof f);
  return f;
}

double F64At(const uint8_t* b, std::size_t at) {
  double d;
  std::memcpy(&d, b + at, sizeof d);
  return d;
}

// Saturating conversion of a truncated number to 32 bits (NaN gives 0).
eC_Value Saturate(double v) {
  // NaN and out-of-range numbers must be caught before the cast, since converting them to an
  // integer is undefined behaviour.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<eC_Value>::max();
  if (v <= -2147483648.0) return std::numeric_limits<eC_Value>::min();
  return static_cast<eC_Value>(v);
}

eC_Value Clamp32(int64_t v) {
  return eC_Value(std::min<int64_t>(std::max<int64_t>(v, std::numeric_limits<eC_Value>::min()),
                                    std::numeric_limits<eC_Value>::max()));
}

// An angle turned by a truncated step, both saturated to 32 bits: the step is
// saturated first, then the difference, so a step at the limits never
// overflows the subtraction.
eC_Value TurnAngle(eC_Value from, double step) { return Clamp32(int64_t(from) - Saturate(std::trunc(step))); }

// Gives null when there is no value store, so callers have to test the result.
Value* Lookup(uint32_t id) {
  ValueManager* store = ValueManager::Instance();
  return store ? store->GetValue(id) : nullptr;
}

void SetKitRect(CGUIObject& object, eC_Value x, eC_Value y, eC_Value w, eC_Value h) {
  object.SetRelXPos(x);
  object.SetRelYPos(y);
  object.SetWidth(w);
  object.SetHeight(h);
}

}  // namespace

float GaugeScaleRange::FloatAt(std::size_t at) const { return F32At(bytes.data(), at); }

// Maps record bytes 0, 1, 2 and 3 to display modes 0, 4, 2 and 1; a larger byte gives 4, like byte
// 1.
uint8_t GaugeBase::UnitDisplayMode(uint8_t recordByte) {
  static const uint8_t modes[4] = {0, 4, 2, 1};
  return recordByte < 4 ? modes[recordByte] : 4;
}

// ------------------------------------------------------------ creation

namespace {

// The context is passed by reference and moved from here, so its contents are taken over when a
// gauge is really constructed.
template <class T>
GaugeBase* Make(ScreenContainerAbs* owner, const uint8_t* header, const std::vector<uint8_t>& record, uint8_t kind,
                GaugeBase::Context& context) {
  return new Gauge<T>(owner, header, record, kind, std::move(context));
}

}  // namespace

GaugeBase* GaugeBase::Create(uint8_t kind, ScreenContainerAbs* owner, const uint8_t* header,
                             const std::vector<uint8_t>& record, Context context) {
  // The size check has to come before the first field is read; the constructor and the later steps
  // index the record without further checks.
  if ((kind != 1 && kind != 2) || record.size() < (kind == 1 ? kKind1Size : kKind2Size)) return nullptr;
  const Value* shown = Lookup(DeSer::U32At(record.data(), 0));
  if (!shown) return nullptr;
  const int code = shown->GetDataType();
  // A bool tag shows on the signed 8-bit class, in kind 1 only.
  if (code == 2) return kind == 1 ? Make<signed char>(owner, header, record, kind, context) : nullptr;
  // Turns the run-time type code into a compile-time type: the lambda is called with a tag object
  // whose member type selects the Gauge<T> to make.
  return ForNumericType<GaugeBase*>(
      code, [&](auto type) { return Make<typename decltype(type)::type>(owner, header, record, kind, context); });
}

// Keeps its own copy of the record, because later steps read it again. Parts and converters are
// left to Build: they depend on overrides in Gauge<T>, which a base class constructor cannot
// reach.
GaugeBase::GaugeBase(ScreenContainerAbs* owner, const uint8_t* header, const std::vector<uint8_t>& record, uint8_t kind,
                     Context context)
    : CGUICompositeObject(nullptr, 0, 0, 0, 0),
      Control(this, owner, false, false, false),
      m_record(record),
      m_kind(kind),
      m_context(std::move(context)) {
  ScreenControl::SetRectFromRecord(*this, header);
  const uint8_t* r = m_record.data();
  ConvertTextStyle(m_labelStyle, r + 48, m_context.runner);
  ConvertTextStyle(m_valueStyle, r + 116, m_context.runner);
  m_direction = r[16];
  GaugeGeometry& g = m_geo;
  // Integer halves: a stored 25 gives 12 pixels. CreateParts derives the hub radius from the same
  // field in the same way.
  g.gap = eC_FromInt(DeSer::U16At(r, 148) / 2);
  g.valuePosition = r[113];
  g.ticksInside = r[108] != 1;
  g.needleWidth = eC_FromInt(r[157]);
  // This byte is signed, so the needle can be made longer or shorter than the geometry's own
  // length; the label offset below is signed too.
  g.needleLengthOffset = eC_FromInt(static_cast<int8_t>(r[158]));
  g.scaleLineWidth = r[20] == 1 ? eC_FromInt(r[21]) : 0;
  // A percentage becomes a 16.16 ratio: 25 gives 16384, which is a quarter.
  g.needleTailRatio = static_cast<eC_Value>((int64_t(r[159]) << 16) / 100);
  g.rangesInside = r[29] != 1;
  // The width counts as soon as one of the three ranges is shown; with none shown the arcs take no
  // room.
  g.rangeWidth = (r[32] == 1 || r[33] == 1 || r[34] == 1) ? eC_FromInt(r[28]) : 0;
  g.labelOffset = eC_FromInt(static_cast<int8_t>(r[82]));
  g.labelsInside = r[81] != 1;
  g.labelsShown = r[80] == 1;
  // Three tick sets of eight bytes each start at offset 84: shown flag, length, width, then the
  // colour. Hidden sets must not widen the margins, so just the shown ones enter the maxima.
  for (int k = 0; k < 3; ++k)
    if (r[84 + 8 * k] == 1) {
      g.maxTickLength = std::max(g.maxTickLength, eC_FromInt(r[85 + 8 * k]));
      m_tickMarginWidth = std::max(m_tickMarginWidth, eC_FromInt(r[86 + 8 * k]));
    }
  CreateLayers(header);
}

// Gives back the subscriptions made in BindValue and SetSource, so that no tag keeps notifying a
// destroyed gauge.
GaugeBase::~GaugeBase() {
  UnsubscribeTag(m_highLimitTag);
  UnsubscribeTag(m_lowLimitTag);
  ReleaseSource(m_min);
  ReleaseSource(m_max);
  UnsubscribeTag(m_shown);
  // The children (parts, labels, value field) go with the composite.
}

void GaugeBase::CreateLayers(const uint8_t* header) {
  try {
    // The frame is created first because the background layer needs its pointer, yet it is added
    // after the background.
    Layer* frame = CreateFrameLayer(this, m_context.frameSettings, header[kFrameKindOffset], 0).release();
    if (frame) SetFrameLayer(frame);
    // Kind 2 takes its background from its appearance record, which the
    // screen's appearance layers read (AddAppearanceLayer).
    if (m_kind == 1)
      AddLayer(new BackgroundLayer(this, frame, DeSer::U32At(m_record.data(), 172), kAlternativeColour, false));
    if (frame) AddFrameLayer(frame);
  } catch (const std::exception&) {
    // A layer that cannot be made does not abort construction. The flag hides the scale arc and
    // makes OnTagChanged stop before it updates parts.
    m_layoutFailed = true;
  }
}

// The caller must supply kSize bytes, which are copied. When two ranges have the same key the
// first one stays and the later one is dropped. Ranges have to be added before Build, which
// selects from those known by then.
void GaugeBase::AddScaleRange(const uint8_t* bytes) {
  GaugeScaleRange range;
  std::memcpy(range.bytes.data(), bytes, GaugeScaleRange::kSize);
  for (const GaugeScaleRange& known : m_ranges)
    if (known.Key() == range.Key()) return;
  m_ranges.push_back(range);
}

// The order matters. The converters must exist before ApplyScaleRange converts intervals, m_shown
// must be bound before its limits can be looked up, and the parts must exist before Layout places
// them.
void GaugeBase::Build() {
  const uint8_t* r = m_record.data();
  m_probe.reset(new DisplayableValue(DeSer::U32At(r, 0), 13, m_context.conversions, DeSer::U16At(r, 6), 0));
  CreateConverters();
  BindValue();
  SelectScaleRange();
  ApplyScaleRange();
  m_geo.SetScaleAngles(F32At(r, 8), F32At(r, 12), r[16]);
  CreateParts();
  Layout();
}

// Creates the converters that ReadRaw, ConvertInterval and WithUnit use as scratch objects. All
// share the record's conversion index, and each owns its working value.
void GaugeBase::CreateConverters() {
  const uint16_t index = DeSer::U16At(m_record.data(), 6);
  auto make = [&](Value* working, uint8_t format, uint8_t unitMode) {
    return std::unique_ptr<DisplayableValue>(new DisplayableValue(boost::movelib::unique_ptr<Value>(working), format,
                                                                  m_context.conversions, index, unitMode));
  };
  m_textToValue = make(NewWorkingValue(), 0, 0);
  m_rawToText = make(NewWorkingValue(), 13, 0);
  // Makes this converter write the number without the unit conversion, while m_textToValue applies
  // it when parsing. ReadRaw relies on that difference.
  m_rawToText->raw = true;
  m_intervalConverter = make(new NumericValue<float>(0.0f), 0, 0);
  // Holds the finished number text; the formatter adds the unit.
  m_labelFormatter = make(new StringValue(255, DataModel::StrEncoding::Utf8), 0, UnitDisplayMode(m_record[114]));
}

void GaugeBase::BindValue() {
  // Set first, because LimitTag reads the limits of m_shown.
  m_shown = Lookup(DeSer::U32At(m_record.data(), 0));
  SubscribeTag(m_shown);
  m_highLimitTag = LimitTag(kHighEntry);
  m_lowLimitTag = LimitTag(kLowEntry);
  SubscribeTag(m_highLimitTag);
  SubscribeTag(m_lowLimitTag);
}

void GaugeBase::CreateParts() {
  const uint8_t* r = m_record.data();
  // All three arcs are created even when hidden, so that code can index them by range; a hidden
  // one gets width 0.
  for (int k = 0; k < 3; ++k)
    m_rangeArcs[k] = new GaugeArc(this, DeSer::U32At(r, 36 + 4 * k), r[32 + k] == 1 ? eC_FromInt(r[28]) : 0);
  m_scaleArc = new GaugeArc(this, DeSer::U32At(r, 24), m_geo.scaleLineWidth);
  for (int k = 0; k < 3; ++k) {
    const uint8_t* set = r + 84 + 8 * k;
    // Hidden sets get no entry, so an index into m_tickSets is not the set number: with set 0
    // hidden, set 1 is entry 0. ApplyScaleRange repeats the same test to stay in step.
    if (set[0] != 1) continue;
    auto* line = new GaugeTickPolyline(this, DeSer::U32At(set, 4), eC_FromInt(set[2]));
    m_tickSets.push_back({line, eC_FromInt(set[1]), ConvertInterval(m_current.TickInterval(k))});
  }
  GaugeNeedle::Style style;
  style.kind = r[156];
  style.width = m_geo.needleWidth;
  style.hubRadius = eC_FromInt(DeSer::U16At(r, 148) / 2);
  style.tailRatio = m_geo.needleTailRatio;
  style.colour = DeSer::U32At(r, 160);
  style.hubColour = DeSer::U32At(r, 152);
  style.image = m_context.needleImage;
  m_needle = new GaugeNeedle(this, style);
  // The formatter is moved out of the context here, so a second call could not create the field
  // again.
  if (r[112] == 1 && m_context.valueFormatter) {
    uint8_t field[kRecordSize] = {};
    field[kFrameKindOffset] = 2;
    auto* source = new FormattedValueSource(std::move(m_context.valueFormatter));
    m_valueField = CreateValueControlByDataType(GetOwner(), field, source, m_context.frameSettings);
    if (!m_valueField) {
      // Without a control nobody has taken over the source, so it is released here.
      delete source;
    } else {
      m_valueField->SetLayersPerState(1);
      for (int state = 0; state < 3; ++state)
        m_valueField->AddLayer(new TextLayer(m_valueField, m_valueField->GetFrameLayer(), m_valueStyle, false));
      m_valueField->SetValueHandler(new ControlAction(*m_valueField));
      AddObject(m_valueField);
      m_valueField->OnValueChanged();
    }
  }
}

// ------------------------------------------------------------ scale range

uint16_t GaugeBase::ActiveAlternative() const { return m_probe ? m_probe->GetConversionEntryIndex() : kNoAlternative; }

// Makes the range whose key equals the active conversion entry current. If none matches, the first
// range serves; if there are no ranges, the current one stays.
void GaugeBase::SelectScaleRange() {
  m_previous = m_current;
  const uint16_t id = ActiveAlternative();
  if (m_probe) {
    std::string ignored;
    m_probe->GetDisplayText(ignored);  // remembers the alternative formatted with
  }
  // Nothing to search when the right range is already selected, unless a new selection was asked
  // for explicitly.
  if (id == m_current.Key() && !m_needsRangeSelection) return;
  m_needsRangeSelection = false;
  for (const GaugeScaleRange& range : m_ranges)
    if (range.Key() == id) {
      m_current = range;
      return;
    }
  if (!m_ranges.empty()) m_current = m_ranges.front();
}

// Applies what depends on m_current: intervals, limits and decimals. During Build m_tickSets is
// still empty, so the loop does nothing then and CreateParts converts the tick intervals itself.
void GaugeBase::ApplyScaleRange() {
  for (std::size_t i = 0, k = 0; k < 3; ++k)
    if (m_record[84 + 8 * k] == 1 && i < m_tickSets.size())
      m_tickSets[i++].interval = ConvertInterval(m_current.TickInterval(int(k)));
  m_labelInterval = ConvertInterval(m_current.LabelInterval());
  ApplyLimits();
  if (m_rawToText) {
    const uint8_t decimals = m_current.Decimals();
    // Non-integer types keep at least the format's decimals, so that the text round trip in
    // ReadRaw loses no digits: range decimals 1 and format decimals 3 give 3, but 1 for an integer
    // type.
    m_rawToText->SetDecimalPlaces(IsIntegerType() ? decimals : std::max(decimals, m_textToValue->GetDecimalPlaces()));
  }
}

// An interval is returned unchanged if it is in the converted unit or was not written with the
// display decimals. Otherwise it goes through the formatter as text: 2.5 with two decimals is
// scaled to 250, and "250" is parsed with the conversion.
double GaugeBase::ConvertInterval(float interval) const {
  const uint8_t flags = m_current.GetFlags();
  if ((flags & GaugeScaleRange::ConvertedUnit) || !(flags & GaugeScaleRange::DisplayDecimals) || !m_intervalConverter)
    return interval;
  // Written with the display format's decimals: read back through the
  // unit conversion.
  const double scaled = double(interval) * std::pow(10.0, m_intervalConverter->GetDecimalPlaces());
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", scaled);
  m_intervalConverter->SetText(text);
  return m_intervalConverter->GetValue()->AsDouble();
}

// Gives a limit in the tag's raw unit, for comparison with the tag's value. The needle and the
// range arcs use it, while ticks and labels use Read because they work in the scale's unit.
// Although const, it overwrites the working values of both converters. Non-finite numbers are
// returned as they are, without the detour through text.
double GaugeBase::ReadRaw(const Source& source) const {
  const double number = Read(source);
  const uint8_t flags = m_current.GetFlags();
  if (!(flags & GaugeScaleRange::ConvertedUnit) || !m_rawToText || !std::isfinite(number)) return number;
  // The constant is in the display unit: formatted without conversion and
  // parsed back with it, as operator input would be.
  double display = number;
  // Integer values count the last displayed decimal, so a limit of 12 with two decimals becomes
  // 1200 before it is formatted.
  if ((flags & GaugeScaleRange::DisplayDecimals) && IsIntegerType())
    display *= std::pow(10.0, m_textToValue->GetDecimalPlaces());
  m_rawToText->GetValue()->Set(display);
  const std::string text = m_rawToText->GetText();
  m_textToValue->SetText(text);
  return m_textToValue->GetValue()->AsDouble();
}

// Unsubscribes just what SetSource or ApplyLimits subscribed. The reset clears tag and flag, so
// releasing twice does not unsubscribe twice.
void GaugeBase::ReleaseSource(Source& source) {
  if (source.subscribed) UnsubscribeTag(source.tag);
  source = Source();
}

// Binds one end of the scale, trying in turn the given tag, the tag behind the shown value's own
// limit, and that limit's number. The constant is used when no tag was asked for, or when the tag
// is missing and ownLimit is negative.
void GaugeBase::SetSource(Source& source, bool fromTag, uint32_t tagId, int ownLimit, double constant) {
  ReleaseSource(source);
  Value* tag = nullptr;
  if (fromTag) {
    tag = Lookup(tagId);
    if (!tag) {
      // A tag the project does not have: the shown tag's own limit.
      KPN_LOG(kq::Logger::Log::Error, "SerializedItems")
          << "Gauge: tag " << tagId << " not found, the tag's limit used\n";
    }
  }
  if (!fromTag || (!tag && ownLimit < 0)) {
    source.constant = constant;
    return;
  }
  if (!tag) tag = LimitTag(ownLimit);
  if (!tag) {
    // Read once at this point; unlike a tag, this number is not followed afterwards.
    source.constant = LimitNumber(ownLimit);
    return;
  }
  source.tag = tag;
  source.subscribed = true;
  SubscribeTag(tag);
}

void GaugeBase::ApplyLimits() {
  // Every subscription of the previous range is released first, whatever
  // its flags, so that switching ranges keeps them balanced.
  const GaugeScaleRange& range = m_current;
  const uint8_t flags = range.GetFlags();
  const uint8_t* b = range.bytes.data();
  if (flags & GaugeScaleRange::OwnLimits) {
    SetSource(m_min, true, 0, kMinimumEntry, 0);
    SetSource(m_max, true, 0, kMaximumEntry, 0);
    // The own limits are not looked up by id: replace the fallback.
    for (auto side : {std::make_pair(&m_min, kMinimumEntry), std::make_pair(&m_max, kMaximumEntry)}) {
      ReleaseSource(*side.first);
      if (Value* tag = LimitTag(side.second)) {
        side.first->tag = tag, side.first->subscribed = true;
        SubscribeTag(tag);
      } else {
        side.first->constant = LimitNumber(side.second);
      }
    }
    return;
  }
  // The same eight bytes are a double for floating-point types and a 64-bit integer otherwise. The
  // flag decides the sign: with all bits set they mean -1 when signed and 18446744073709551615
  // when unsigned.
  auto constant = [&](std::size_t at, bool isUnsigned) {
    if (!IsIntegerType()) return F64At(b, at);
    return isUnsigned ? static_cast<double>(DeSer::U64At(b, at)) : static_cast<double>(int64_t(DeSer::U64At(b, at)));
  };
  // The bytes at offset 12 hold either a tag id or a constant. Both readings are passed, and
  // SetSource uses the one that the flag selects.
  SetSource(m_max, (flags & GaugeScaleRange::MaximumTag) != 0, DeSer::U32At(b, 12), kMaximumEntry,
            constant(12, (flags & GaugeScaleRange::MaximumUnsigned) != 0));
  SetSource(m_min, (flags & GaugeScaleRange::MinimumTag) != 0, DeSer::U32At(b, 4), kMinimumEntry,
            constant(4, (flags & GaugeScaleRange::MinimumUnsigned) != 0));
}

// Asks both the probe and the value field's formatter, as each tracks its own last conversion. The
// cast relies on CreateParts, which always gives the field a FormattedValueSource.
bool GaugeBase::CheckConversion() {
  const ValueFormatter* field =
      m_valueField ? static_cast<FormattedValueSource*>(m_valueField->GetValueSource())->GetFormatter() : nullptr;
  const bool changed = (m_probe && m_probe->IsConversionChanged()) || (field && field->IsConversionChanged());
  if (changed) OnConversionChanged();
  return changed;
}

// Layout comes last because the new range changes the label texts, and with them the room left for
// the scale.
void GaugeBase::OnConversionChanged() {
  SelectScaleRange();
  ApplyScaleRange();
  Layout();
}

// ------------------------------------------------------------ layout

std::pair<eC_Value, eC_Value> GaugeBase::Measure(const VisualProperties& style, const std::string& text) {
  // A text of several lines (unit over value): the widest line, the lines' height.
  std::pair<eC_Value, eC_Value> size{0, 0};
  // Runs at least once, so an empty text still has the height of one line, and a trailing line
  // break adds another.
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find('\n', from);
    const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    std::pair<eC_Value, eC_Value> lineSize{0, 0};
    CFntWrap* fonts = CFntWrap::Instance();
    if (fonts) fonts->SetFont(static_cast<FontResource_t>(style.GetFont()));
    // A line height of zero means that no usable font is set. The estimate then makes five
    // characters at size 20 come out 60 pixels wide and 20 high.
    if (fonts && fonts->GetLineHeight() > 0) {
      lineSize = {fonts->GetTextWidth(eC_String(line)), fonts->GetLineHeight()};
    } else {
      // Without a font: a character is 0.6 of the font size wide.
      const int font = style.bytes[VisualProperties::kFontSize] | (style.bytes[VisualProperties::kFontSize + 1] << 8);
      lineSize = {eC_FromFloat(0.6f * font * float(line.size())), eC_FromInt(font)};
    }
    size.first = std::max(size.first, lineSize.first);
    size.second += lineSize.second;
    if (end == std::string::npos) return size;
    from = end + 1;
  }
}

// Formats a scale number without its unit. An integer tag's raw 1234 with two format decimals
// becomes 12.34, and with one range decimal it prints as "12.3".
std::string GaugeBase::LabelText(double value) const {
  const int decimals = std::min<int>(m_current.Decimals(), 15);
  if (IsIntegerType() && !(m_current.GetFlags() & GaugeScaleRange::ConvertedUnit)) {
    // Integer tags show their raw number with the display format's decimals.
    const UnitConversion* entry = m_probe ? m_probe->GetConversion() : nullptr;
    if (entry) value /= std::pow(10.0, entry->decimals);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // With no decimals a small negative number such as -0.4 prints as "-0", which is shown as "0".
  return std::string(text) == "-0" ? "0" : text;
}

// Passes the finished text through the label formatter, whose working value it overwrites even
// though the method is const. Without a formatter the number is returned alone.
std::string GaugeBase::WithUnit(const std::string& number) const {
  std::string text = number;
  if (!m_labelFormatter) return text;
  m_labelFormatter->GetValue()->Set(number);  // false when the text is the same
  return m_labelFormatter->GetDisplayText(text);
}

// Measures just the texts at the two ends of the scale and takes the larger of each dimension. The
// sizes stay zero when labels are hidden, so the geometry reserves no room for them.
void GaugeBase::MeasureLabels() {
  m_geo.labelHeight = m_geo.labelWidth = 0;
  if (!m_geo.labelsShown) return;
  for (double v : {MaximumNumber(), MinimumNumber()}) {
    const auto size = Measure(m_labelStyle, WithUnit(LabelText(v)));
    m_geo.labelWidth = std::max(m_geo.labelWidth, size.first);
    m_geo.labelHeight = std::max(m_geo.labelHeight, size.second);
  }
  // Two spare pixels in width.
  m_geo.labelWidth += 2 * kOne;
}

void GaugeBase::MeasureValueText() {
  m_geo.valueTextHeight = m_geo.valueTextWidth = 0;
  if (!m_valueField) return;
  for (double v : {MaximumNumber(), MinimumNumber()}) {
    // Room for the unit beside the number.
    const auto size = Measure(m_valueStyle, LabelText(v) + "    ");
    m_geo.valueTextWidth = std::max(m_geo.valueTextWidth, size.first);
    m_geo.valueTextHeight = std::max(m_geo.valueTextHeight, size.second);
  }
  const uint8_t mode =
      static_cast<FormattedValueSource*>(m_valueField->GetValueSource())->GetFormatter()->GetUnitDisplayMode();
  // In these two modes the height is doubled for a second line; the text measured above has one
  // line.
  if (mode == 2 || mode == 3) m_geo.valueTextHeight *= 2;
}

// The measured sizes are stored in m_geo and are input to FitToClientArea, which must therefore
// follow the measuring. PlaceParts then reads the fitted radii and centre.
void GaugeBase::Layout() {
  m_geo.ComputeScaleExtents();
  MeasureLabels();
  MeasureValueText();
  m_geo.FitToClientArea(GetWidth(), GetHeight(), GetFrameLayer() ? GetFrameLayer()->GetBorderWidth() : 0);
  PlaceParts();
  InvalidateArea();
}

// Moves every part to the fitted geometry, or hides it when the fit failed. Arcs and needle get a
// square around the centre whose half side is their radius or length.
void GaugeBase::PlaceParts() {
  const bool failed = LayoutFailed();
  const eC_Value cx = m_geo.centreX, cy = m_geo.centreY;
  for (GaugeArc* arc : m_rangeArcs) {
    arc->SetInvisible(failed);
    if (!failed)
      SetKitRect(*arc, cx - m_geo.rangeRadius, cy - m_geo.rangeRadius, 2 * m_geo.rangeRadius, 2 * m_geo.rangeRadius);
  }
  UpdateRangeArcs();
  for (const TickSet& set : m_tickSets) BuildTicks(set);
  // The scale arc has its own condition: it depends on the radius fit and the layer flag, not on
  // the combined result used for the other parts.
  m_scaleArc->SetInvisible(m_geo.radiusFitFailed || m_layoutFailed);
  if (!m_scaleArc->IsInvisible()) {
    SetKitRect(*m_scaleArc, cx - m_geo.scaleRadius, cy - m_geo.scaleRadius, 2 * m_geo.scaleRadius,
               2 * m_geo.scaleRadius);
    m_scaleArc->SetAngles(m_geo.start.radians, m_geo.end.radians);
  }
  BuildLabels();
  m_needle->SetInvisible(failed);
  if (!failed) {
    m_needle->SetLength(m_geo.needleLength);
    SetKitRect(*m_needle, cx - m_geo.needleLength, cy - m_geo.needleLength, 2 * m_geo.needleLength,
               2 * m_geo.needleLength);
  }
  // Must follow the placing above, since it can hide the needle again when the scale's minimum
  // exceeds its maximum.
  UpdateNeedle();
  PlaceValueField();
}

void GaugeBase::PlaceValueField() {
  if (!m_valueField) return;
  const bool failed = LayoutFailed();
  m_valueField->SetInvisible(failed);
  if (failed) return;
  const GaugeGeometry::Position p = m_geo.GetValueTextPosition();
  SetKitRect(*m_valueField, p.x, p.y, m_geo.valueTextWidth, m_geo.valueTextHeight);
  // The text is refreshed after the move, so that it is set for the new rectangle.
  m_valueField->OnValueChanged();
}

void GaugeBase::SetWidth(const eC_Value& width) {
  if (width == GetWidth()) return;
  CGUICompositeObject::SetWidth(width);
  // The needle is created after the arcs and ticks, so a null needle means that the parts Layout
  // would place do not exist yet.
  if (m_needle) Layout();
}

void GaugeBase::SetHeight(const eC_Value& height) {
  if (height == GetHeight()) return;
  CGUICompositeObject::SetHeight(height);
  if (m_needle) Layout();
}

eC_Bool GaugeBase::DoDraw() {
  if (IsInvisible()) return false;
  return DrawState();
}

// ------------------------------------------------------------ parts

void GaugeBase::UpdateNeedle() {
  if (!m_needle) return;
  if (LayoutFailed() || !IsRangeValid()) {
    m_needle->SetInvisible(true);
    return;
  }
  m_needle->SetInvisible(false);
  m_needle->SetAngle(ComputeNeedleAngle());
}

void GaugeBase::UpdateRangeArcs() {
  // No arcs before CreateParts has run.
  if (!m_rangeArcs[0]) return;
  if (LayoutFailed()) {
    for (GaugeArc* arc : m_rangeArcs) arc->SetInvisible(true);
    return;
  }
  eC_Value a[4] = {0, 0, 0, 0};
  bool empty[3] = {true, true, true};
  ComputeRangeAngles(a, empty);
  for (int k = 0; k < 3; ++k) {
    m_rangeArcs[k]->SetInvisible(empty[k]);
    // The four boundaries run from minimum to maximum. In direction 0 they start at the scale's
    // end angle and go back, so each pair is swapped to keep the start-to-end order used for the
    // scale arc.
    if (m_direction == 0)
      m_rangeArcs[k]->SetAngles(a[k + 1], a[k]);
    else
      m_rangeArcs[k]->SetAngles(a[k], a[k + 1]);
  }
}

// Replaces the scale's ticks or labels by a message naming the limit. The reference picks which
// notice is replaced, so the two kinds are kept apart.
void GaugeBase::ShowTooMany(bool ticks, uint32_t limit) {
  StaticText*& notice = ticks ? m_tooManyTicks : m_tooManyLabels;
  delete notice;
  notice = nullptr;
  const eC_Value h = (GetHeight() / 5) * (ticks ? 2 : 1);
  // Clearing the low 16 bits rounds down to a whole pixel. The notice ends above the hub, or above
  // the value field if that lies higher.
  eC_Value g = (m_geo.centreY - eC_FromInt(DeSer::U16At(m_record.data(), 148) / 2)) & ~0xFFFF;
  if (m_valueField) g = std::min(g, m_valueField->GetRelYPos());
  notice = new StaticText(GetOwner(), CGUIRect::FromSize(5 * kOne, g - h, GetWidth() - 10 * kOne, h), m_labelStyle);
  notice->Finish(m_context.frameSettings, true);
  std::string& text = ticks ? m_tickNotice : m_labelNotice;
  text = ">" + std::to_string(limit) + (ticks ? " ticks defined!" : " labels defined!");
  notice->SetText(text);
  AddObject(notice);
}

// Rebuilds one tick set from scratch. The polyline is cleared first, so a set that is hidden or
// has too many ticks keeps no old segments.
void GaugeBase::BuildTicks(const TickSet& set) {
  GaugeTickPolyline& line = *set.line;
  line.Clear();
  if (LayoutFailed() || !IsRangeValid()) {
    line.SetInvisible(true);
    return;
  }
  line.SetInvisible(false);
  const eC_Value base = m_geo.tickRadius;
  // Ticks start at the tick radius and extend by their length inwards or outwards. At radius 100
  // pixels and length 8, they run from 92 to 100 or from 100 to 108.
  const eC_Value inner = m_geo.ticksInside ? base - set.length : base;
  const eC_Value outer = m_geo.ticksInside ? base : base + set.length;
  // The ticks stay inside the scale's bounding box at their outer radius,
  // widened by the longest and widest tick.
  const eC_Value m = m_geo.maxTickLength + m_tickMarginWidth;
  const eC_Value cx = m_geo.centreX, cy = m_geo.centreY;
  // The four extreme points of the arc bound the rectangle, so a partial circle gets a smaller one
  // than a full circle. Sines are subtracted because y grows downwards.
  const eC_Value x1 = cx + eC_Mul(outer, m_geo.leftPoint.cosine) - m;
  const eC_Value y1 = cy - eC_Mul(outer, m_geo.topPoint.sine) - m;
  const eC_Value x2 = cx + eC_Mul(outer, m_geo.rightPoint.cosine) + m;
  const eC_Value y2 = cy - eC_Mul(outer, m_geo.bottomPoint.sine) + m;
  SetKitRect(line, x1, y1, std::max<eC_Value>(0, x2 - x1), std::max<eC_Value>(0, y2 - y1));
  delete m_tooManyTicks;
  m_tooManyTicks = nullptr;
  m_tickNotice.clear();
  // At most one tick per pixel of the gauge's width.
  const uint32_t limit = static_cast<uint32_t>(std::max(0, eC_Floor(GetWidth())));
  const GaugeSteps steps = ComputeSteps(limit, set.interval);
  if (steps.result == GaugeSteps::TooMany) ShowTooMany(true, limit);
  if (steps.result != GaugeSteps::Ok) return;
  // Points relative to the polyline's rectangle.
  const eC_Value rx = cx - x1, ry = cy - y1;
  for (uint32_t k = 0; k < steps.count; ++k) {
    const eC_Value a = steps.firstAngle + static_cast<eC_Value>(k) * steps.step;
    const eC_Value c = eC_Cos(a), s = eC_Sin(a);
    line.AddSegment({rx + eC_Mul(inner, c), ry - eC_Mul(inner, s)}, {rx + eC_Mul(outer, c), ry - eC_Mul(outer, s)});
  }
  line.InvalidateArea();
}

// Trims labels from the back until the given number is left and keeps the text list equally long:
// 11 labels and from 6 delete five.
void GaugeBase::DeleteLabels(std::size_t from) {
  while (m_labels.size() > from) {
    delete m_labels.back();
    m_labels.pop_back();
  }
  m_labelTexts.resize(m_labels.size());
}

void GaugeBase::BuildLabels() {
  if (!m_geo.labelsShown) return;
  if (LayoutFailed() || !IsRangeValid()) {
    DeleteLabels(0);
    return;
  }
  // At most one label per five pixels of width, so a gauge 300 pixels wide allows 60.
  const uint32_t limit = static_cast<uint32_t>(std::max(0, eC_Floor(GetWidth()) / 5));
  delete m_tooManyLabels;
  m_tooManyLabels = nullptr;
  m_labelNotice.clear();
  const GaugeSteps steps = ComputeSteps(limit, m_labelInterval);
  if (steps.result != GaugeSteps::Ok) {
    DeleteLabels(0);
    if (steps.result == GaugeSteps::TooMany) ShowTooMany(false, limit);
    return;
  }
  // Just the surplus goes; remaining labels are moved and given new text below, and missing ones
  // are added.
  DeleteLabels(steps.count);
  const eC_Value rl = m_geo.labelRadius;
  for (uint32_t k = 0; k < steps.count; ++k) {
    // Multiplied from the first value rather than summed, so rounding errors do not build up along
    // the scale.
    const double u = steps.firstValue + k * m_labelInterval;
    const eC_Value a = steps.firstAngle + static_cast<eC_Value>(k) * steps.step;
    const eC_Value c = eC_Cos(a), s = eC_Sin(a);
    // Adding half a pixel and clearing the fraction rounds the anchor to the nearest whole pixel.
    const eC_Value ax = (m_geo.centreX + kOne / 2 + eC_Mul(rl, c)) & ~0xFFFF;
    const eC_Value ay = (m_geo.centreY + kOne / 2 - eC_Mul(rl, s)) & ~0xFFFF;
    const std::string text = WithUnit(LabelText(u));
    const auto size = Measure(m_labelStyle, text);
    const eC_Value w = size.first, h = size.second;
    // The text must extend away from the scale line: to the right for outside labels on the right
    // half and inside labels on the left half, otherwise to the left.
    const bool leftAligned = (!m_geo.labelsInside && c > 0) || (m_geo.labelsInside && c < 0);
    // The near end overlaps the anchor by half the text height. With the anchor at 200, width 40
    // and height 20, the text spans 190 to 230 or 170 to 210.
    const eC_Value x = leftAligned ? ax - h / 2 : ax + h / 2 - w;
    const eC_Value y = ay - h / 2;
    if (k < m_labels.size()) {
      SetKitRect(*m_labels[k], x, y, w, h);
    } else {
      auto* label = new StaticText(GetOwner(), CGUIRect::FromSize(x, y, w, h), m_labelStyle);
      label->Finish(m_context.frameSettings, true);
      AddObject(label);
      m_labels.push_back(label);
    }
    m_labels[k]->SetText(text);
    m_labelTexts.resize(m_labels.size());
    m_labelTexts[k] = text;
  }
  InvalidateArea();
}

// ------------------------------------------------------------ tag changes

void GaugeBase::OnTagChanged(DataModel::DataAbs* data) {
  if (ApplyGeometryTags(data, false)) {
    Layout();
    return;
  }
  const bool isLimitSource = Concerns(m_min.tag, data) || Concerns(m_max.tag, data);
  // Labels outside the scale take room from its radius, so a new limit that changes their width
  // forces a full layout. Otherwise the geometry can stay.
  if (m_geo.labelsShown && !m_geo.labelsInside && isLimitSource) {
    const eC_Value width = m_geo.labelWidth;
    MeasureLabels();
    if (m_geo.labelWidth != width) {
      Layout();
      return;
    }
  }
  ApplyVisibilityConditions(data, false);
  ApplyStateConditions(data, false);
  if (m_layoutFailed) return;
  if (Concerns(m_shown, data)) UpdateNeedle();
  if (isLimitSource) {
    UpdateNeedle();
    for (const TickSet& set : m_tickSets) BuildTicks(set);
    UpdateRangeArcs();
    BuildLabels();
    return;
  }
  if (Concerns(m_highLimitTag, data) || Concerns(m_lowLimitTag, data)) UpdateRangeArcs();
}

// ------------------------------------------------------------ typed part

template <class T>
double Gauge<T>::Read(const Source& source) const {
  // Tag and constant end up in the same arithmetic type, so that later comparisons do not mix
  // precisions.
  return static_cast<Arith>(source.tag ? NumberAs<T>(*source.tag) : source.constant);
}

// Returns a new value that the caller owns. It has 64 bits whatever T is, because numbers
// multiplied by the display decimals can exceed a small T.
template <class T>
Value* Gauge<T>::NewWorkingValue() const {
  if (std::is_floating_point<T>::value) return new NumericValue<double>(0.0);
  if (std::is_same<T, uint64_t>::value) return new NumericValue<uint64_t>(0);
  return new NumericValue<int64_t>(0);
}

// Finds the tag that a limit of the shown value refers to. Null means that there is no shown value
// of this type, or that the limit is a plain number, which LimitNumber then gives.
template <class T>
Value* Gauge<T>::LimitTag(int entry) const {
  auto* typed = dynamic_cast<NumericValueBase<T>*>(m_shown ? m_shown : nullptr);
  if (!typed) return nullptr;
  const auto& cell = std::as_const(*typed).GetLimits()[entry];
  return cell.isReference && cell.reference ? const_cast<NumericValueBase<T>*>(cell.reference) : nullptr;
}

template <class T>
double Gauge<T>::LimitNumber(int entry) const {
  auto* typed = dynamic_cast<NumericValueBase<T>*>(m_shown);
  // Without typed limits the scale runs from 0 to 1. High then equals the maximum and low the
  // minimum, so on that scale the outer two ranges are empty.
  if (!typed) return entry == kMaximumEntry || entry == kHighEntry ? 1.0 : 0.0;
  return static_cast<Arith>(std::as_const(*typed).GetLimits()[entry].Get());
}

template <class T>
bool Gauge<T>::IsRangeValid() const {
  // Equal limits pass, and so does a NaN limit, for which the comparison is false.
  return !(static_cast<Arith>(Read(m_max)) < static_cast<Arith>(Read(m_min)));
}

// Clamps the value to the scale and turns its share of the sweep into an angle. With 0 to 100,
// value 25 and a sweep of 3 radians the turn is 0.75 radians, added to the start angle, or
// subtracted from the end angle in direction 0.
template <class T>
eC_Value Gauge<T>::ComputeNeedleAngle() const {
  Arith mn = static_cast<Arith>(ReadRaw(m_min)), mx = static_cast<Arith>(ReadRaw(m_max));
  Arith v = m_shown ? static_cast<Arith>(m_shown->AsDouble()) : mn;
  v = std::max(mn, v);  // NaN stays at the minimum
  v = std::min(v, mx);
  const GaugeGeometry& g = Geometry();
  const eC_Value a0 = m_direction ? g.start.radians : g.end.radians;
  const Arith dir = m_direction ? 1 : -1;
  // The difference of two finite limits can overflow: in double, -1e308 to 1e308 gives infinity.
  // Scaling all terms by 0.1 leaves the ratio unchanged.
  if (std::isinf(mx - mn)) mn *= Arith(0.1), mx *= Arith(0.1), v *= Arith(0.1);
  // Equal limits would divide by zero; a factor of 0 leaves the needle at its first angle.
  const Arith f = mn == mx ? 0 : Arith(g.sweepAngleRad / 65536.0) / (mx - mn);
  return TurnAngle(a0, (v - mn) * dir * f * Arith(-65536));
}

// Computes the four boundary angles of the low, middle and high arcs. When the range is empty it
// leaves the angles alone, so the caller has to initialise them.
template <class T>
void Gauge<T>::ComputeRangeAngles(eC_Value a[4], bool empty[3]) const {
  Arith mn = static_cast<Arith>(ReadRaw(m_min)), mx = static_cast<Arith>(ReadRaw(m_max));
  if (!(mx > mn)) {
    empty[0] = empty[1] = empty[2] = true;
    return;
  }
  const Arith lowLimit = static_cast<Arith>(LimitNumber(kLowEntry));
  const Arith highLimit = static_cast<Arith>(LimitNumber(kHighEntry));
  Arith low = std::min(std::max(lowLimit, mn), mx);
  // High is never below low: limits crossed as low 70 and high 30 give 70 for both, which empties
  // the middle arc.
  Arith high = std::max(low, std::min(std::max(highLimit, mn), mx));
  const GaugeGeometry& g = Geometry();
  a[0] = m_direction ? g.start.radians : g.end.radians;
  const Arith dir = m_direction ? 1 : -1;
  if (std::isinf(mx - mn)) mn *= Arith(0.1), mx *= Arith(0.1), low *= Arith(0.1), high *= Arith(0.1);
  const Arith f = Arith(g.sweepAngleRad / 65536.0) / (mx - mn);
  a[1] = TurnAngle(a[0], (low - mn) * dir * f * Arith(-65536));
  // Each boundary starts from the previous one, so neighbouring arcs share an exact angle despite
  // the truncation.
  a[2] = TurnAngle(a[1], (high - low) * dir * f * Arith(-65536));
  a[3] = TurnAngle(a[2], (mx - high) * dir * f * Arith(-65536));
  empty[0] = low <= mn;
  empty[1] = high <= low;
  empty[2] = mx <= high;
}

// Finds the first multiple of the interval on the scale, the angle between steps and their number.
// From 5 to 100 by 10 the first value is 10 and the count is 10.
template <class T>
GaugeSteps Gauge<T>::ComputeSteps(uint32_t n, double interval) const {
  GaugeSteps s;
  const Arith mn = static_cast<Arith>(Read(m_min)), mx = static_cast<Arith>(Read(m_max));
  const Arith d = static_cast<Arith>(interval), range = mx - mn;
  // No range or no interval: nothing to step over, and nothing to report.
  if (!(range > 0) || !(d != 0) || !std::isfinite(d) || !std::isfinite(range)) return s;
  const GaugeGeometry& g = Geometry();
  const eC_Value a0 = m_direction ? g.start.radians : g.end.radians;
  const Arith dir = m_direction ? 1 : -1, sweep = Arith(g.sweepAngleRad / 65536.0);
  s.step = Saturate(std::trunc(dir * (1 / range) * sweep * d * 65536));
  // The remainder has the sign of the minimum, so both signs need their own offset: 5 with
  // interval 10 gives 5 up to 10, and -25 gives 5 up to -20.
  const Arith r = std::fmod(mn, d);
  const Arith o = r > 0 ? d - r : r < 0 ? -r : 0;
  s.firstAngle = Clamp32(int64_t(a0) + Saturate(std::trunc(dir * o * (1 / range) * sweep * 65536)));
  s.firstValue = mn + o;
  const Arith c = (range - o) / d;
  // Counts the whole intervals after the first step. The bounds keep the conversion to an unsigned
  // integer defined for huge or negative quotients.
  s.count = c >= 65535 ? 65535u : c <= 0 ? 0u : static_cast<uint32_t>(c);
  // The step at the maximum, except where a closed circle puts it on the
  // first one.
  if (!(g.sweepAngle >= 360 * kOne && o == 0)) ++s.count;
  // The count is reset along with the result, so a caller that loops over it draws nothing.
  if (s.count > n) {
    s.count = 0;
    s.result = GaugeSteps::TooMany;
    return s;
  }
  s.result = GaugeSteps::Ok;
  return s;
}

// The member templates are defined in this source, so each value type needs its instantiation here
// to be linkable elsewhere. Bool tags share the one for signed char.
template class Gauge<signed char>;
template class Gauge<short>;
template class Gauge<int>;
template class Gauge<int64_t>;
template class Gauge<unsigned char>;
template class Gauge<unsigned short>;
template class Gauge<unsigned int>;
template class Gauge<uint64_t>;
template class Gauge<float>;
template class Gauge<double>;

}  // namespace Controls
}  // namespace KPN
