/*
 * Draws a bar between an origin and a tag's value, with an optional scale, in a colour chosen by
 * the tag's high and low limits. BargraphBase does the drawing and blinking, while the Bargraph
 * template reads the numbers in the tag's own type. Layout is part of drawing: DrawBar calls
 * LayoutBar, which turns values into pixel offsets, and PlaceBar passes these to the area, span
 * and origin line objects that Build chose. A tag change therefore only updates the blinking and
 * invalidates the area.
 */
#include "controls/value/Bargraph.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "controls/buttons/FormattedValueSource.h"
#include "controls/foundation/Layer.h"
#include "controls/value/NumericTypes.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "project/values/NumericValueBase.h"
#include "render/BlinkManager.h"
#include "render/DrawRenderer.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"

namespace KPN {
namespace Controls {

namespace {

// These index m_blink and m_colour, so they must keep the order in which the BargraphBase
// constructor fills both arrays.
const int kAbove = 0, kNormal = 1, kBelow = 2;
// These index the array returned by GetLimits and must follow its order.
const int kMaximumEntry = 0, kHighEntry = 1, kLowEntry = 2, kMinimumEntry = 3;
const int kNoEntry = -1;

int ZoneIndex(BargraphZone zone) {
  return zone == BargraphZone::Above ? kAbove : zone == BargraphZone::Below ? kBelow : kNormal;
}

// A pixel offset as a whole number of pixels in 16.16: truncated to 16.16
// (saturating), then rounded with halves going up.
eC_Value WholePixels(double offset) {
  const double raw = offset * 65536.0;
  int64_t q = 0;
  // The range checks come before the cast, because converting an out-of-range double to an integer
  // is undefined. NaN fails all three tests and leaves q at 0.
  if (raw >= 2147483647.0)
    q = 2147483647;
  else if (raw <= -2147483648.0)
    q = -2147483647 - 1;
  else if (raw == raw)
    q = static_cast<int64_t>(raw);
  const int64_t sum = q + 32768;
  // Division truncates towards zero, so negative sums are rounded down by hand: 2.5 pixels become
  // 3, -2.5 become -2 and -2.75 become -3.
  const int64_t pixels = sum >= 0 ? sum / 65536 : -((-sum + 65535) / 65536);
  const int64_t fixed = pixels * 65536;
  // Rounding can pass the top of the range: the largest raw value rounds to 32768 pixels, which
  // does not fit and is cut back.
  if (fixed > std::numeric_limits<eC_Value>::max()) return std::numeric_limits<eC_Value>::max();
  if (fixed < std::numeric_limits<eC_Value>::min()) return std::numeric_limits<eC_Value>::min();
  return static_cast<eC_Value>(fixed);
}

}  // namespace

// The record is read at fixed offsets with no length check here; Create pads short records before
// building.
BargraphBase::BargraphBase(ScreenContainerAbs* owner, const uint8_t* header, ValueSourceAbs* source,
                           const TableColors& frameSettings, const std::vector<uint8_t>& record)
    : ButtonBase(owner, header, source, frameSettings, false),
      m_blink{(record[30] & 0x01) != 0, (record[30] & 0x02) != 0, (record[30] & 0x04) != 0},
      m_background(DeSer::U32At(record.data(), 12)),
      m_colour{DeSer::U32At(record.data(), 16), DeSer::U32At(record.data(), 20), DeSer::U32At(record.data(), 24)},
      m_direction(record[4]),
      m_scalePosition(record[5]) {}

BargraphBase::~BargraphBase() {
  // UpdateBlinking may have given the manager a pointer to this object, so it has to be withdrawn
  // before the object goes.
  if (BlinkManager* manager = BlinkManager::Instance()) manager->Remove(this);
}

bool BargraphBase::IsZoneBlinking() const { return m_blink[ZoneIndex(GetZone())]; }

uint32_t BargraphBase::GetZoneColour() const { return ApplyAlpha(m_colour[ZoneIndex(GetZone())]); }

CGUIRect BargraphBase::InnerRect() const {
  CGUIRect r = GetAbsRect();
  const Layer* frame = GetFrameLayer();
  const eC_Value w = frame ? frame->GetBorderWidth() : 0;
  if (w > 0) {
    r = CGUIRect(r.GetX1() + w, r.GetY1() + w, r.GetX2() - w, r.GetY2() - w);
    // A border can be wider than the area allows: 6 pixels on both sides of a width of 10 puts the
    // left edge at 6 and the right at 4. A rectangle that fails the check is marked invalid, not
    // corrected.
    if (!r.IsComprehensive()) r.SetValid(false);
  }
  return r;
}

void BargraphBase::PlaceBar(const CGUIRect& area, double originOffset, double valueOffset, bool originLine) {
  const eC_Value origin = WholePixels(originOffset);
  const eC_Value value = WholePixels(valueOffset);
  m_originLineShown = originLine;
  m_bar = CGUIRect();
  m_bar.SetValid(true);
  if (m_area) m_area->Apply(m_bar, area);
  if (m_span) m_span->Apply(m_bar, area, origin, value);
  // The origin line comes last because it is placed from the bar that the steps before have
  // shaped. The comparison uses rounded pixels, so offsets 10.2 and 10.4 count as equal and give
  // false.
  if (m_originLine) m_originLine->Place(m_bar, origin < value);
}

eC_Bool BargraphBase::DoDraw() {
  if (IsInvisible()) return false;
  DrawBackground();
  DrawScale();
  DrawBar();
  DrawState();
  return true;
}

void BargraphBase::DrawBackground() {
  // The state's colour, when it gives one, is drawn as it is.
  const uint32_t colour = IsConditionStyleColour() ? GetConditionValue() : m_background;
  // The top byte is the opacity; at 0 there is nothing to paint.
  if ((colour & 0xFF000000u) == 0) return;
  const CGUIRect r = GetAbsRect();
  DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), colour);
}

void BargraphBase::DrawScale() {
  if (!m_scale) return;
  CGUIRect a = InnerRect();
  // 0x10000 is one pixel in 16.16, so an area from 0 to 100 gives the scale 0 to 99.
  a.SetX2(a.GetX2() - 0x10000);
  a.SetY2(a.GetY2() - 0x10000);
  m_scale->Draw(a);
}

void BargraphBase::DrawBar() {
  const BlinkManager* manager = BlinkManager::Instance();
  // In the hidden phase only the bar and its origin line are left out; background and scale stay.
  // Layout is skipped too, so m_bar keeps its last place.
  if (manager && manager->IsHiddenPhase() && IsZoneBlinking()) return;
  LayoutBar();
  const uint32_t colour = GetZoneColour();
  if (colour & 0xFF000000u) DrawRenderer::FillRect(m_bar.GetX1(), m_bar.GetY1(), m_bar.GetX2(), m_bar.GetY2(), colour);
  if (m_originLineShown && m_originLine && (m_originLine->GetColour() & 0xFF000000u)) m_originLine->Draw();
}

// Runs again on changes of the value or its limits, so Add and Remove can be called repeatedly for
// an unchanged state.
void BargraphBase::UpdateBlinking() {
  BlinkManager* manager = BlinkManager::Instance();
  if (!manager) return;
  if (IsZoneBlinking())
    manager->Add(this);
  else
    manager->Remove(this);
}

template <class R>
double BargraphSource<R>::Read() const {
  // A tag takes precedence over the constant. Unsigned 64-bit values have their own path because
  // the upper half of their range does not fit a signed 64-bit integer.
  if (!tag) return static_cast<double>(constant);
  if (std::is_same<R, double>::value) return tag->AsDouble();
  if (std::is_same<R, uint64_t>::value) return static_cast<double>(tag->AsUInt64());
  return static_cast<double>(tag->AsInt64());
}

template <class T>
Bargraph<T>::Bargraph(ScreenContainerAbs* owner, const uint8_t* header, ValueSourceAbs* source,
                      const TableColors& frameSettings, const std::vector<uint8_t>& record)
    : BargraphBase(owner, header, source, frameSettings, record), m_shown(source ? source->GetTag() : nullptr) {
  const uint8_t flags = record[31];
  // With this bit the scale comes from the shown tag itself: its minimum and maximum limits, and
  // its initial value as origin. Otherwise the record supplies all three.
  if (flags & 0x40) {
    FromLimit(m_min, kMinimumEntry);
    FromLimit(m_max, kMaximumEntry);
    if (auto* typed = dynamic_cast<NumericValueBase<T>*>(m_shown))
      m_origin.constant = Values::SaturatingCast<Rep>(typed->GetInitialValue());
  } else {
    // The first mask marks a tag id, the second an unsigned constant. Flags 0x21 thus mean:
    // minimum from a tag, maximum an unsigned constant, origin a signed one.
    FromRecord(m_min, record, 32, 0x01, 0x02, kMinimumEntry);
    FromRecord(m_max, record, 48, 0x10, 0x20, kMaximumEntry);
    FromRecord(m_origin, record, 40, 0x04, 0x08, kNoEntry);
  }
  SubscribeTag(LimitTag(kHighEntry));
  SubscribeTag(LimitTag(kLowEntry));
}

template <class T>
Bargraph<T>::~Bargraph() {
  // Mirrors Subscribe, which leaves local tags unsubscribed. LimitTag looks the limits up through
  // m_shown again, so the shown tag must still exist here.
  for (BargraphSource<Rep>* source : {&m_min, &m_max, &m_origin})
    if (source->tag && !source->tag->HasFlag(Value::FlagLocal)) UnsubscribeTag(source->tag);
  UnsubscribeTag(LimitTag(kHighEntry));
  UnsubscribeTag(LimitTag(kLowEntry));
}

template <class T>
void Bargraph<T>::Subscribe(BargraphSource<Rep>& source, Value* tag) {
  source.tag = tag;
  source.constant = Rep();
  if (!tag->HasFlag(Value::FlagLocal)) SubscribeTag(tag);
}

template <class T>
Value* Bargraph<T>::LimitTag(int entry) const {
  // The cast gives null without a shown tag or when its type is not T; a limit held as a constant
  // also yields null.
  auto* typed = dynamic_cast<NumericValueBase<T>*>(m_shown);
  if (!typed) return nullptr;
  const auto& cell = std::as_const(*typed).GetLimits()[entry];
  return cell.isReference && cell.reference ? const_cast<NumericValueBase<T>*>(cell.reference) : nullptr;
}

template <class T>
void Bargraph<T>::FromLimit(BargraphSource<Rep>& source, int entry) {
  auto* typed = dynamic_cast<NumericValueBase<T>*>(m_shown);
  // kNoEntry is -1 and must not reach the array index; the source then keeps the constant it had.
  if (!typed || entry == kNoEntry) return;
  if (Value* tag = LimitTag(entry))
    Subscribe(source, tag);
  else
    source.constant = Values::SaturatingCast<Rep>(std::as_const(*typed).GetLimits()[entry].constant);
}

template <class T>
void Bargraph<T>::FromRecord(BargraphSource<Rep>& source, const std::vector<uint8_t>& record, std::size_t offset,
                             uint8_t tagBit, uint8_t unsignedBit, int fallbackEntry) {
  const uint8_t flags = record[31];
  if (flags & tagBit) {
    const uint32_t id = DeSer::U32At(record.data(), offset);
    ValueManager* store = ValueManager::Instance();
    if (Value* tag = store ? store->GetValue(id) : nullptr) {
      Subscribe(source, tag);
      return;
    }
    // An unknown tag: the shown tag's own limit, or 0 for the origin.
    KPN_LOG(kq::Logger::Log::Error, "SerializedItems")
        << "Bargraph: tag " << id << " not found, " << (fallbackEntry == kNoEntry ? "0" : "the tag's limit")
        << " used\n";
    FromLimit(source, fallbackEntry);
    return;
  }
  const uint64_t bits = DeSer::U64At(record.data(), offset);
  // The eight bytes are the double's own bit pattern, so they are copied, not converted. This is
  // an ordinary if, so the branch must also compile for integer types, hence the cast to Rep.
  if (std::is_same<Rep, double>::value) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    source.constant = static_cast<Rep>(d);
  } else if (flags & unsignedBit) {
    // Eight bytes of 0xFF mean 18446744073709551615 here but -1 in the signed branch below.
    source.constant = Values::SaturatingCast<Rep>(bits);
  } else {
    source.constant = Values::SaturatingCast<Rep>(static_cast<int64_t>(bits));
  }
}

template <class T>
BargraphZone Bargraph<T>::GetZone() const {
  auto* typed = dynamic_cast<NumericValueBase<T>*>(m_shown);
  if (!typed) return BargraphZone::Normal;
  // Both comparisons are strict: with a high limit of 80, the value 80 is still Normal and 81 is
  // Above. Should the limits cross, Above wins.
  if (typed->GetValue() > std::as_const(*typed).GetLimits()[kHighEntry].Get()) return BargraphZone::Above;
  if (typed->GetValue() < std::as_const(*typed).GetLimits()[kLowEntry].Get()) return BargraphZone::Below;
  return BargraphZone::Normal;
}

template <class T>
void Bargraph<T>::LayoutBar() {
  const CGUIRect area = InnerRect();
  const eC_Value raw = IsVertical() ? area.GetY2() - area.GetY1() : area.GetX2() - area.GetX1();
  const double length = static_cast<double>(static_cast<float>(raw) * (1.0f / 65536.0f));
  double m = m_min.Read(), big = m_max.Read(), o = m_origin.Read();
  double v = m_shown ? m_shown->AsDouble() : 0.0;
  const bool originLine = o != m && o != big;
  double range = big - m;
  // Extreme doubles can overflow the difference: -1e308 to 1e308 gives infinity. Scaling all four
  // numbers by the same factor keeps their proportions and makes the range finite.
  if (std::isinf(range)) {
    m *= 0.1, big *= 0.1, o *= 0.1, v *= 0.1;
    range = big - m;
  }
  // Equal minimum and maximum would divide by zero below.
  if (range == 0) range = 1;
  const double scale = length / range;
  // For 100 pixels and a range of -50 to 150 the scale is 0.5: origin 0 lands at 25 and value 100
  // at 75. Offsets are not clamped here, so value 250 gives 150.
  PlaceBar(area, (o - m) * scale, (v - m) * scale, originLine);
}

template <class T>
void Bargraph<T>::OnTagChanged(DataModel::DataAbs* data) {
  ButtonBase::OnTagChanged(data);
  // These three tags decide the zone. Changes of minimum, maximum or origin only move the bar and
  // need no blink update.
  if (Concerns(m_shown, data) || Concerns(LimitTag(kLowEntry), data) || Concerns(LimitTag(kHighEntry), data))
    UpdateBlinking();
  InvalidateArea();
}

// The template's members are defined in this source file, so a type missing from this list would
// fail to link when used elsewhere.
template class Bargraph<signed char>;
template class Bargraph<short>;
template class Bargraph<int>;
template class Bargraph<int64_t>;
template class Bargraph<unsigned char>;
template class Bargraph<unsigned short>;
template class Bargraph<unsigned int>;
template class Bargraph<uint64_t>;
template class Bargraph<float>;
template class Bargraph<double>;

namespace BargraphFactory {

namespace {

template <class T>
BargraphBase* Build(ScreenContainerAbs* owner, const uint8_t* header, std::unique_ptr<DisplayableValue>& formatter,
                    const TableColors& frameSettings, const std::vector<uint8_t>& record) {
  const uint8_t direction = record[4], position = record[5];
  const uint32_t colour = DeSer::U32At(record.data(), 8);
  // The move empties the caller's pointer. It happens after Create's checks, so a rejected call
  // leaves the formatter with the caller.
  auto* source = new FormattedValueSource(std::move(formatter));
  BargraphBase* bar = new Bargraph<T>(owner, header, source, frameSettings, record);
  switch (direction) {
    case BargraphBase::BottomToTop:
      bar->SetOriginLinePainter(new OriginLinePainterBottomToTop(colour));
      bar->SetBarSpan(new BarSpanBottomToTop);
      break;
    case BargraphBase::TopToBottom:
      bar->SetOriginLinePainter(new OriginLinePainterTopToBottom(colour));
      bar->SetBarSpan(new BarSpanTopToBottom);
      break;
    case BargraphBase::LeftToRight:
      bar->SetOriginLinePainter(new OriginLinePainterLeftToRight(colour));
      bar->SetBarSpan(new BarSpanLeftToRight);
      break;
    // Create has rejected larger values, so only RightToLeft arrives here.
    default:
      bar->SetOriginLinePainter(new OriginLinePainterRightToLeft(colour));
      bar->SetBarSpan(new BarSpanRightToLeft);
      break;
  }
  // Relies on the two vertical directions having the lowest enum values.
  const bool vertical = direction <= BargraphBase::TopToBottom;
  if (position == BargraphBase::NoScale) {
    if (vertical)
      bar->SetBarArea(new BarAreaVerticalNoScale(kScaleBand));
    else
      bar->SetBarArea(new BarAreaHorizontalNoScale(kScaleBand));
    bar->SetScalePainter(new ScalePainterNull);
    return bar;
  }
  // A division count of 0 is raised to 1 before it reaches a scale painter.
  const uint8_t divisions = record[6] ? record[6] : 1;
  const bool first = position == BargraphBase::LeftOrTop;
  if (vertical && first) {
    bar->SetBarArea(new BarAreaScaleLeft(kScaleBand));
    bar->SetScalePainter(new ScalePainterLeft(divisions, colour));
  } else if (vertical) {
    bar->SetBarArea(new BarAreaScaleRight(kScaleBand));
    bar->SetScalePainter(new ScalePainterRight(divisions, colour));
  } else if (first) {
    bar->SetBarArea(new BarAreaScaleTop(kScaleBand));
    bar->SetScalePainter(new ScalePainterTop(divisions, colour));
  } else {
    bar->SetBarArea(new BarAreaScaleBottom(kScaleBand));
    bar->SetScalePainter(new ScalePainterBottom(divisions, colour));
  }
  return bar;
}

// Lets Create check a short record before it is padded; an absent byte reads as 0, just as the
// padding will make it.
uint8_t ByteOf(const std::vector<uint8_t>& record, std::size_t at) { return at < record.size() ? record[at] : 0; }

}  // namespace

BargraphBase* Create(ScreenContainerAbs* owner, const uint8_t* header, std::unique_ptr<DisplayableValue>& formatter,
                     const TableColors& frameSettings, const std::vector<uint8_t>& record) {
  const Value* value = formatter ? formatter->GetValue() : nullptr;
  const int code = value ? value->GetDataType() : 0;
  // Code 0 also stands for an absent formatter or value, so these return null like a type that is
  // not numeric, while bad layout bytes throw.
  if (code < 3 || code > 12) return nullptr;
  if (ByteOf(record, 4) > BargraphBase::RightToLeft) throw std::logic_error("BargraphFactory: Invalid direction value");
  if (ByteOf(record, 5) > BargraphBase::RightOrBottom)
    throw std::logic_error("BargraphFactory: Invalid scale position value");
  std::vector<uint8_t> full(record);
  full.resize(std::max(full.size(), BargraphBase::kRecordSize), 0);
  // Turns the runtime type code into a compile-time type: the argument only carries the type with
  // which Build is instantiated.
  return ForNumericType<BargraphBase*>(code, [&](auto type) {
    return Build<typename decltype(type)::type>(owner, header, formatter, frameSettings, full);
  });
}

}  // namespace BargraphFactory

}  // namespace Controls
}  // namespace KPN
