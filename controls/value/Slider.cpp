#include "controls/value/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "controls/buttons/FormattedValueSource.h"
#include "controls/buttons/ValueActions.h"
#include "controls/foundation/Layer.h"
#include "controls/value/NumericTypes.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "project/values/NumericValueBase.h"
#include "render/DrawRenderer.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"

namespace KPN {
namespace Controls {

namespace {

const int kMaximumEntry = 0, kMinimumEntry = 3;
const uint8_t kMinimumTag = 0x01, kMaximumTag = 0x02, kBackground = 0x04, kOwnLimits = 0x20;
const uint32_t kThumbColour = 0xFFC0C0C0u, kThumbEdge = 0xFF404040u;

eC_Value WholePixels(eC_Value v) { return v & ~0xFFFF; }

}  // namespace

SliderBase::SliderBase(ScreenContainerAbs* owner, const uint8_t* header, ValueSourceAbs* source,
                       const TableColors& frameSettings, const std::vector<uint8_t>& record)
    : ButtonBase(owner, header, source, frameSettings, true),
      m_range(0, 1, 0, 1),
      m_orientation(record[4]),
      m_writeWhileDragging((header[23] & 0x80) != 0),
      m_horizontal(record[4] == LeftToRight || record[4] == RightToLeft),
      m_background((record[5] & kBackground) != 0),
      m_backgroundColour(DeSer::U32At(record.data(), 8)),
      m_thumbLength(eC_FromInt(record[6] | (record[7] << 8))) {
  auto* formatted = dynamic_cast<FormattedValueSource*>(source);
  if (formatted && formatted->GetFormatter()) m_edit = formatted->GetFormatter()->Clone();
  m_range.SetReversed(m_orientation == BottomUp || m_orientation == RightToLeft);
  // The thumb is a button of the item with the record's frame kind that
  // takes no touches of its own.
  uint8_t thumb[kRecordSize] = {};
  std::copy(header, header + kRecordSize, thumb);
  thumb[kTouchModeOffset] = 1;
  thumb[kFrameKindOffset] = record[13];
  m_thumbButton.reset(new Button(owner, thumb, nullptr, frameSettings, true));
  m_thumbButton->SetHitTestable(false);
}

SliderBase::~SliderBase() = default;

eC_Value SliderBase::FrameWidth() const {
  const Layer* frame = GetFrameLayer();
  return frame ? WholePixels(frame->GetBorderWidth()) : 0;
}

double SliderBase::Travel() const {
  const eC_Value length = m_horizontal ? GetWidth() : GetHeight();
  const eC_Value travel = length - m_thumbLength - 2 * FrameWidth();
  return std::trunc(std::fabs(eC_ToFloat(travel)));
}

void SliderBase::ApplyScale(const SliderScale& scale) {
  m_scale = scale;
  m_range.SetMinMax(0, scale.span);
}

CGUIRect SliderBase::KnobRect() const {
  const eC_Value f = FrameWidth();
  const eC_Value length = m_horizontal ? GetWidth() : GetHeight();
  const eC_Value cross = m_horizontal ? GetHeight() : GetWidth();
  const eC_Value travel = std::max<eC_Value>(0, length - m_thumbLength - 2 * f);
  const eC_Value along = f + WholePixels(eC_FromFloat(eC_ToFloat(travel) * m_range.GetFraction()) + 0x8000);
  if (m_horizontal) return CGUIRect::FromSize(along, f, m_thumbLength, cross - 2 * f);
  return CGUIRect::FromSize(f, along, cross - 2 * f, m_thumbLength);
}

void SliderBase::PlaceThumb() {
  if (!m_dragging) m_thumb = KnobRect();
  InvalidateArea();
}

void SliderBase::SetWidth(const eC_Value& width) {
  ButtonBase::SetWidth(width);
  UpdatePosition();
}

void SliderBase::SetHeight(const eC_Value& height) {
  ButtonBase::SetHeight(height);
  UpdatePosition();
}

eC_Bool SliderBase::DoDraw() {
  if (IsInvisible()) return false;
  const CGUIRect r = GetAbsRect();
  // A colour with an alpha byte fills nothing.
  if (m_background && m_backgroundColour <= 0xFFFFFFu)
    DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), 0xFF000000u | m_backgroundColour);
  DrawState();
  const eC_Value x = r.GetX1(), y = r.GetY1();
  const CGUIRect& t = m_thumb;
  if (t.GetX2() > t.GetX1() && t.GetY2() > t.GetY1()) {
    DrawRenderer::FillRect(x + t.GetX1(), y + t.GetY1(), x + t.GetX2(), y + t.GetY2(), kThumbEdge);
    const uint32_t fill = m_thumbPressed ? 0xFFA0A0A0u : kThumbColour;
    DrawRenderer::FillRect(x + t.GetX1() + 0x10000, y + t.GetY1() + 0x10000, x + t.GetX2() - 0x10000,
                           y + t.GetY2() - 0x10000, fill);
    if (m_thumbButton) {
      m_thumbButton->SetRelXPos(x + t.GetX1());
      m_thumbButton->SetRelYPos(y + t.GetY1());
      m_thumbButton->SetWidth(t.GetX2() - t.GetX1());
      m_thumbButton->SetHeight(t.GetY2() - t.GetY1());
      m_thumbButton->SetPressPending(m_thumbPressed);
      m_thumbButton->DrawLayers();
    }
  }
  return true;
}

bool SliderBase::HitsThumb(const eC_Value& x, const eC_Value& y) const {
  const CGUIRect r = GetAbsRect();
  return x >= r.GetX1() + m_thumb.GetX1() && y >= r.GetY1() + m_thumb.GetY1() && x < r.GetX1() + m_thumb.GetX2() &&
         y < r.GetY1() + m_thumb.GetY2();
}

void SliderBase::PressThumb(const eC_Value& x, const eC_Value& y, bool grab) {
  const CGUIRect r = GetAbsRect();
  m_grabX = grab ? x - r.GetX1() - m_thumb.GetX1() : 0;
  m_grabY = grab ? y - r.GetY1() - m_thumb.GetY1() : 0;
  m_thumbPressed = true;
  InvalidateArea();
}

eC_Bool SliderBase::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  if (IsLongClickMode() || IsDoubleClickMode() || !HitsThumb(x, y)) return false;
  PressThumb(x, y, true);
  return true;
}

eC_Bool SliderBase::DoLongClick(const eC_Value& x, const eC_Value& y) {
  if (!IsLongClickMode()) return false;
  SetLongClickArmed(true);
  if (!HitsThumb(x, y)) return false;
  PressThumb(x, y, true);
  return true;
}

eC_Bool SliderBase::DoDoubleClick(const eC_Value& x, const eC_Value& y) {
  if (IsLongClickMode() || !HitsThumb(x, y)) return false;
  // The double tap arms the release that commits.
  if (IsDoubleClickMode()) SetDoubleClickArmed(true);
  PressThumb(x, y, false);
  return true;
}

eC_Bool SliderBase::DoDrag(const eC_Value&, const eC_Value&, const eC_Value& x, const eC_Value& y) {
  if (!m_thumbPressed) return false;
  m_dragging = true;
  const CGUIRect r = GetAbsRect();
  const eC_Value f = FrameWidth();
  const eC_Value origin = m_horizontal ? r.GetX1() : r.GetY1();
  const eC_Value length = m_horizontal ? GetWidth() : GetHeight();
  const eC_Value wanted = (m_horizontal ? x - m_grabX : y - m_grabY);
  const eC_Value lo = origin + f, hi = origin + length - f - m_thumbLength;
  const eC_Value at = std::min(std::max(wanted, lo), std::max(lo, hi));
  const eC_Value rel = at - origin;
  if (m_horizontal) {
    m_thumb.SetX1(rel), m_thumb.SetX2(rel + m_thumbLength);
  } else {
    m_thumb.SetY1(rel), m_thumb.SetY2(rel + m_thumbLength);
  }
  // Beyond either end the position goes to that end's value; in between
  // it follows the pointer along the travel.
  const float share = hi > lo ? eC_ToFloat(at - lo) / eC_ToFloat(hi - lo) : 0.0f;
  m_range.SetFraction(wanted > hi ? 1.0f : wanted < lo ? 0.0f : share);
  Commit(m_writeWhileDragging);
  return true;
}

void SliderBase::Release() {
  if (m_thumbPressed) Commit(true);
  m_dragging = false;
  m_grabX = m_grabY = 0;
  m_thumbPressed = false;
  ShowTagValue();
}

eC_Bool SliderBase::DoClick(const eC_Value&, const eC_Value&) {
  if ((IsDoubleClickMode() && !IsDoubleClickArmed()) || (IsLongClickMode() && !IsLongClickArmed())) return false;
  if (!m_thumbPressed) return false;
  Release();
  // The next release needs its own hold or double tap.
  SetLongClickArmed(false);
  SetDoubleClickArmed(false);
  return true;
}

eC_Bool SliderBase::DoButtonUp(const eC_Value&, const eC_Value&) {
  if (m_thumbPressed) Release();
  SetLongClickArmed(false);
  SetDoubleClickArmed(false);
  return false;
}

void SliderBase::ShowTagValue() {
  auto* formatted = dynamic_cast<FormattedValueSource*>(GetValueSource());
  if (m_edit && formatted && formatted->GetFormatter()) m_edit->AssignValueFrom(*formatted->GetFormatter());
  UpdatePosition();
}

template <class T>
double Slider<T>::Source::Read() const {
  return tag ? NumberAs<T>(*tag) : constant;
}

template <class T>
double Slider<T>::RecordConstant(const uint8_t* bytes) {
  uint64_t bits = 0;
  std::memcpy(&bits, bytes, sizeof bits);
  if (std::is_floating_point<T>::value) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return static_cast<double>(static_cast<T>(d));
  }
  return static_cast<double>(Values::SaturatingCast<T>(static_cast<int64_t>(bits)));
}

template <class T>
T Slider<T>::ValueOf(double v) {
  if (std::is_floating_point<T>::value) return static_cast<T>(v);
  return Values::SaturatingCast<T>(SliderNearest(v));
}

template <class T>
Slider<T>::Slider(ScreenContainerAbs* owner, const uint8_t* header, ValueSourceAbs* source,
                  const TableColors& frameSettings, const std::vector<uint8_t>& record)
    : SliderBase(owner, header, source, frameSettings, record), m_shown(source ? source->GetTag() : nullptr) {
  const uint8_t flags = record[5];
  if (flags & kOwnLimits) {
    FromLimit(m_min, kMinimumEntry);
    FromLimit(m_max, kMaximumEntry);
  } else {
    const struct {
      Source* source;
      uint8_t bit;
      std::size_t offset;
      int entry;
    } sides[] = {{&m_min, kMinimumTag, 16, kMinimumEntry}, {&m_max, kMaximumTag, 24, kMaximumEntry}};
    for (const auto& side : sides) {
      if (!(flags & side.bit)) {
        side.source->constant = RecordConstant(record.data() + side.offset);
        continue;
      }
      const uint32_t id = DeSer::U32At(record.data(), side.offset);
      ValueManager* store = ValueManager::Instance();
      if (Value* tag = store ? store->GetValue(id) : nullptr) {
        Subscribe(*side.source, tag);
      } else {
        // An unknown tag: the shown tag's own limit.
        KPN_LOG(kq::Logger::Log::Error, "SerializedItems")
            << "Slider: tag " << id << " not found, the tag's limit used\n";
        FromLimit(*side.source, side.entry);
      }
    }
  }
  UpdateRange();
  SubscribeTag(LimitTag(kMinimumEntry));
  SubscribeTag(LimitTag(kMaximumEntry));
  UpdatePosition();
}

template <class T>
Slider<T>::~Slider() {
  for (Source* source : {&m_min, &m_max})
    if (source->subscribed) UnsubscribeTag(source->tag);
  UnsubscribeTag(LimitTag(kMinimumEntry));
  UnsubscribeTag(LimitTag(kMaximumEntry));
}

template <class T>
Value* Slider<T>::LimitTag(int entry) const {
  auto* typed = dynamic_cast<NumericValueBase<T>*>(m_shown);
  if (!typed) return nullptr;
  const auto& cell = std::as_const(*typed).GetLimits()[entry];
  return cell.isReference && cell.reference ? const_cast<NumericValueBase<T>*>(cell.reference) : nullptr;
}

template <class T>
void Slider<T>::Subscribe(Source& source, Value* tag) {
  source.tag = tag;
  source.subscribed = true;
  SubscribeTag(tag);
}

template <class T>
void Slider<T>::FromLimit(Source& source, int entry) {
  auto* typed = dynamic_cast<NumericValueBase<T>*>(m_shown);
  if (!typed) return;
  if (Value* tag = LimitTag(entry))
    Subscribe(source, tag);
  else
    source.constant = static_cast<double>(std::as_const(*typed).GetLimits()[entry].constant);
}

template <class T>
void Slider<T>::UpdateRange() {
  double minimum = m_min.Read(), maximum = m_max.Read();
  if (auto* typed = dynamic_cast<NumericValueBase<T>*>(m_shown)) {
    const double low = static_cast<double>(std::as_const(*typed).GetLimits()[kMinimumEntry].Get());
    const double high = static_cast<double>(std::as_const(*typed).GetLimits()[kMaximumEntry].Get());
    if (minimum < low) minimum = low;
    if (maximum > high) maximum = high;
  }
  ApplyScale(SliderScale::Compute(minimum, maximum, Travel()));
}

template <class T>
void Slider<T>::UpdatePosition() {
  const Value* edit = m_edit ? m_edit->GetValue() : nullptr;
  const double v = edit ? edit->AsDouble() : 0.0;
  SetPosition(m_scale.PositionOf(v, !std::is_floating_point<T>::value));
  PlaceThumb();
}

template <class T>
void Slider<T>::Commit(bool write) {
  Value* edit = m_edit ? m_edit->GetValue() : nullptr;
  if (!edit) return;
  edit->Set(ValueOf(m_scale.ValueAt(GetRange().GetValue())));
  UpdatePosition();
  auto* formatted = dynamic_cast<FormattedValueSource*>(GetValueSource());
  if (write && formatted && formatted->GetFormatter() && formatted->GetFormatter()->AssignValueFrom(*m_edit) && m_shown)
    WriteToCommunication(*m_shown);
}

template <class T>
void Slider<T>::OnTagChanged(DataModel::DataAbs* data) {
  auto* formatted = dynamic_cast<FormattedValueSource*>(GetValueSource());
  if (Concerns(m_shown, data) && m_edit && formatted && formatted->GetFormatter()) {
    m_edit->AssignValueFrom(*formatted->GetFormatter());
    if (!IsInvisible()) UpdatePosition();
  }
  if (Concerns(m_min.tag, data) || Concerns(m_max.tag, data) || Concerns(LimitTag(kMinimumEntry), data) ||
      Concerns(LimitTag(kMaximumEntry), data)) {
    UpdateRange();
    UpdatePosition();
  }
  ButtonBase::OnTagChanged(data);
}

template class Slider<signed char>;
template class Slider<short>;
template class Slider<int>;
template class Slider<int64_t>;
template class Slider<unsigned char>;
template class Slider<unsigned short>;
template class Slider<unsigned int>;
template class Slider<uint64_t>;
template class Slider<float>;
template class Slider<double>;

namespace {

template <class T>
SliderBase* Build(ScreenContainerAbs* owner, const uint8_t* header, std::unique_ptr<DisplayableValue>& formatter,
                  const TableColors& frameSettings, const std::vector<uint8_t>& record) {
  auto* source = new FormattedValueSource(std::move(formatter));
  return new Slider<T>(owner, header, source, frameSettings, record);
}

}  // namespace

SliderBase* CreateSliderByDataType(ScreenContainerAbs* owner, const uint8_t* header,
                                   std::unique_ptr<DisplayableValue>& formatter, const TableColors& frameSettings,
                                   const std::vector<uint8_t>& record) {
  const Value* value = formatter ? formatter->GetValue() : nullptr;
  const int code = value ? value->GetDataType() : 0;
  std::vector<uint8_t> full(record);
  full.resize(std::max(full.size(), SliderBase::kRecordSize), 0);
  return ForNumericType<SliderBase*>(code, [&](auto type) {
    return Build<typename decltype(type)::type>(owner, header, formatter, frameSettings, full);
  });
}

}  // namespace Controls
}  // namespace KPN
