/*
 * Works out, in 16.16 fixed point, where a round scale with its needle, rings, labels and value
 * text lies inside a rectangle. SetScaleAngles fixes the arc's ends and outermost points,
 * ComputeScaleExtents turns those into reach per unit of radius, and FitToClientArea derives
 * radius, centre and ring radii. The caller makes these calls in that order, since none of them
 * triggers the next and they share their results through the object's fields. GetValueTextPosition
 * reads the centre, so it comes last. Angles grow from the right over the top, with sine positive
 * upward.
 */
#include "controls/value/GaugeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/guikit/eC_Trig.h"

namespace KPN {
namespace Controls {

namespace {

const eC_Value kOne = 0x10000;
const eC_Value kFullTurn = 360 * kOne;
// Pi / 180 in 16.16, rounded down: 90 degrees convert to 102870, slightly below the exact 0x1921F
// (102943) used for the top point.
const eC_Value kDegreeInRadians = 1143;

eC_Value Half(eC_Value v) { return eC_Mul(v, 0x8000); }

eC_Value Max3(eC_Value a, eC_Value b, eC_Value c) { return std::max(a, std::max(b, c)); }

// a / b in 16.16, truncated toward zero and held in 32 bits; b is not 0.
eC_Value Quotient(eC_Value a, eC_Value b) {
  // The product needs 64 bits. A tiny divisor can still push the quotient past the 16.16 range,
  // hence the clamping.
  const int64_t q = (static_cast<int64_t>(a) * 65536) / b;
  if (q > std::numeric_limits<eC_Value>::max()) return std::numeric_limits<eC_Value>::max();
  if (q < std::numeric_limits<eC_Value>::min()) return std::numeric_limits<eC_Value>::min();
  return static_cast<eC_Value>(q);
}

// start <= a <= end, in degrees.
bool Passes(const GaugeGeometry& g, int degrees) {
  const eC_Value a = degrees * kOne;
  return g.start.degrees <= a && g.end.degrees >= a;
}

// Rounded down integer square root.
uint32_t IntegerSquareRoot(uint32_t v) {
  // The floating-point root is only a first guess that the loops correct. They multiply in 64 bits
  // because root + 1 can be 65536, whose square no longer fits 32.
  uint32_t root = static_cast<uint32_t>(std::sqrt(static_cast<double>(v)));
  while (static_cast<uint64_t>(root) * root > v) --root;
  while (static_cast<uint64_t>(root + 1) * (root + 1) <= v) ++root;
  return root;
}

}  // namespace

eC_Value GaugeGeometry::Radians(eC_Value degrees) { return eC_Mul(degrees, kDegreeInRadians); }

bool GaugeGeometry::SetScaleAngles(float startDegrees, float sweepDegrees, uint8_t direction) {
  counterClockwise = direction;
  // Written as negated comparisons so that NaN is refused too. The start range keeps the
  // conversion to 16.16 within 32 bits.
  if (!(startDegrees >= -32768.0f && startDegrees <= 32767.0f) || !(sweepDegrees >= 0.0f)) return false;
  if (sweepDegrees > 360.0f) sweepDegrees = 360.0f;
  const eC_Value s = static_cast<eC_Value>(startDegrees * 65536.0f);
  const eC_Value sweep = static_cast<eC_Value>(sweepDegrees * 65536.0f);
  // Brings the start into 0 up to but not including 360: -30 becomes 330, and 750 becomes 390,
  // then 30. The end is not wrapped, so it can reach almost 720.
  const eC_Value t = s - (s / kFullTurn) * kFullTurn + kFullTurn;
  start.degrees = t - (t / kFullTurn) * kFullTurn;
  start.radians = Radians(start.degrees);
  sweepAngle = sweep;
  sweepAngleRad = Radians(sweep);
  start.sine = eC_Sin(start.radians);
  start.cosine = eC_Cos(start.radians);
  end.radians = start.radians + sweepAngleRad;
  end.degrees = sweepAngle + start.degrees;
  end.sine = eC_Sin(end.radians);
  end.cosine = eC_Cos(end.radians);
  FindExtremePoints();
  return true;
}

// Starts from the two arc ends, then lets an axis direction win if the arc crosses it. Each axis
// is tested a turn later as well, because the end may exceed 360. An arc from 315 to 585 crosses
// 360, 450 and 540, so right, top and left are exact, while the bottom stays an arc end.
void GaugeGeometry::FindExtremePoints() {
  topPoint = start.sine >= end.sine ? start : end;
  bottomPoint = start.sine >= end.sine ? end : start;
  rightPoint = start.cosine >= end.cosine ? start : end;
  leftPoint = start.cosine >= end.cosine ? end : start;
  if (Passes(*this, 90) || Passes(*this, 450)) topPoint = {90 * kOne, 0x1921F, kOne, 0};
  if (Passes(*this, 180) || Passes(*this, 540)) leftPoint = {180 * kOne, 0x3243F, 0, -kOne};
  if (Passes(*this, 270) || Passes(*this, 630)) bottomPoint = {270 * kOne, 0x4B65E, -kOne, 0};
  if (start.degrees == 0 || Passes(*this, 360)) rightPoint = {0, 0, 0, kOne};
}

// Each side takes the larger of the arc's own reach and that of the needle tail, which points away
// from the opposite extreme; 0 keeps the centre inside. A half circle from 0 to 180 with tail
// ratio 0.25 needs 0.25 below the centre. FitScale may widen these values, so a new fit starts
// with this call.
void GaugeGeometry::ComputeScaleExtents() {
  const eC_Value k = needleTailRatio;
  extents.left = Max3(-leftPoint.cosine, 0, eC_Abs(eC_Mul(k, rightPoint.cosine)));
  extents.right = Max3(rightPoint.cosine, 0, eC_Abs(eC_Mul(k, leftPoint.cosine)));
  extents.bottom = Max3(-bottomPoint.sine, 0, eC_Abs(eC_Mul(k, topPoint.sine)));
  extents.top = Max3(topPoint.sine, 0, eC_Abs(eC_Mul(k, bottomPoint.sine)));
}

// Half the needle's width acts at right angles to its direction: pointing straight up, it needs
// room left and right but none above.
GaugeGeometry::Sides GaugeGeometry::GetNeedleTipExtents(const Point& point) const {
  const eC_Value h = needleWidth / 2;
  Sides s;
  s.left = s.right = eC_Abs(eC_Mul(point.sine, h));
  s.bottom = s.top = eC_Abs(eC_Mul(point.cosine, h));
  return s;
}

GaugeGeometry::Sides GaugeGeometry::GetValueTextMargins() const {
  const eC_Value w = valueTextWidth, h = valueTextHeight;
  Sides m;
  switch (valuePosition) {
    case kValueAbove: m.left = m.right = Half(w), m.top = h + gap; break;
    case kValueBelow: m.left = m.right = Half(w), m.bottom = h + gap; break;
    case kValueLeft: m.left = w + gap, m.bottom = m.top = Half(h); break;
    case kValueRight: m.right = w + gap, m.bottom = m.top = Half(h); break;
    default: break;
  }
  return m;
}

GaugeGeometry::Position GaugeGeometry::GetValueTextPosition() const {
  const eC_Value w = valueTextWidth, h = valueTextHeight;
  Position p;
  switch (valuePosition) {
    case kValueAbove: p = {centreX - Half(w), centreY - h - gap}; break;
    case kValueBelow: p = {centreX - Half(w), centreY + gap}; break;
    case kValueLeft: p = {centreX - w - gap, centreY - Half(h)}; break;
    case kValueRight: p = {centreX + gap, centreY - Half(h)}; break;
    default: return p;
  }
  // Clearing the fraction rounds down to a whole pixel, also for negative positions.
  p.x &= ~0xFFFF;
  p.y &= ~0xFFFF;
  return p;
}

bool GaugeGeometry::FitScale(eC_Value x1, eC_Value y1, eC_Value x2, eC_Value y2) {
  const eC_Value W = x2 - x1, H = y2 - y1;
  const Sides value = GetValueTextMargins();
  Sides needle{gap, gap, gap, gap};
  for (const Point* p : {&rightPoint, &topPoint, &leftPoint, &bottomPoint}) {
    const Sides tip = GetNeedleTipExtents(*p);
    needle.left = std::max(needle.left, tip.left);
    needle.right = std::max(needle.right, tip.right);
    needle.bottom = std::max(needle.bottom, tip.bottom);
    needle.top = std::max(needle.top, tip.top);
  }
  if (W < needle.left + needle.right || H < needle.bottom + needle.top) return false;
  Sides margin{std::max(value.left, needle.left), std::max(value.right, needle.right),
               std::max(value.bottom, needle.bottom), std::max(value.top, needle.top)};
  // When the value text does not fit along an axis, its margin is given up there and only the
  // needle's room is kept.
  if (W < margin.left + margin.right) margin.left = needle.left, margin.right = needle.right;
  if (H < margin.bottom + margin.top) margin.bottom = needle.bottom, margin.top = needle.top;
  // Outside labels reserve one label size at both ends of each axis.
  const eC_Value aH = labelsInside ? 0 : eC_Mul(2 * kOne, labelHeight);
  const eC_Value aW = labelsInside ? 0 : eC_Mul(2 * kOne, labelWidth);

  // A zero extent sum or radius cannot be divided by: the fit fails.
  auto fit = [&](const Sides& e, eC_Value& r) {
    const eC_Value vertical = e.bottom + e.top, horizontal = e.left + e.right;
    if (vertical == 0 || horizontal == 0) return false;
    r = std::min(Quotient(H - aH, vertical), Quotient(W - aW, horizontal));
    return r != 0;
  };
  Sides e = extents;
  eC_Value r = 0;
  if (!fit(e, r)) return false;
  bool changed = false;
  auto widen = [&](eC_Value m, eC_Value& extent) {
    // Turns a fixed margin into an extent. For a half circle in 200 by 200 without outside labels,
    // r is 100; a bottom margin of 20 makes that extent 0.2, and the second fit keeps r at 100
    // because the width still decides.
    if (m > eC_Mul(r, extent)) extent = Quotient(m, r), changed = true;
  };
  widen(margin.left, e.left);
  widen(margin.right, e.right);
  widen(margin.bottom, e.bottom);
  widen(margin.top, e.top);
  if (changed) {
    extents = e;
    if (!fit(e, r)) return false;
  }
  radius = r;
  const eC_Value left = eC_Mul(r, e.left), right = eC_Mul(r, e.right);
  const eC_Value top = eC_Mul(r, e.top), bottom = eC_Mul(r, e.bottom);
  // The remainder is split evenly, which also gives each side its share of the room reserved for
  // outside labels.
  centreX = x1 + left + Half(W - left - right);
  centreY = y1 + top + Half(H - top - bottom);
  return true;
}

bool GaugeGeometry::ComputeRingRadii() {
  eC_Value inner = -scaleLineWidth, outer = 0;
  eC_Value tickOffset = 0, rangeOffset = 0, labelOffsetFromBase = 0;
  if (ticksInside) {
    tickOffset = -scaleLineWidth;
    inner = std::min(inner, -scaleLineWidth - maxTickLength);
  } else {
    outer = std::max<eC_Value>(0, maxTickLength);
  }
  if (rangesInside) {
    rangeOffset = -scaleLineWidth;
    inner = std::min(inner, -scaleLineWidth - rangeWidth);
  } else {
    rangeOffset = rangeWidth;
    outer = std::max(outer, rangeWidth);
  }
  if (needleLengthOffset > 0) outer = std::max(outer, needleLengthOffset);
  // Labels come after ticks, ranges and needle because their offset counts from the innermost or
  // outermost edge found so far.
  if (labelsShown) {
    if (labelsInside) {
      labelOffsetFromBase = labelOffset + inner;
      inner = std::min(inner, labelOffsetFromBase);
      outer = std::max(outer, labelOffsetFromBase);
    } else {
      labelOffsetFromBase = labelOffset + outer;
      inner = std::min(inner, labelOffsetFromBase);
      if (labelOffset > 0) outer += labelOffset;
    }
  }
  const eC_Value base = radius - outer;
  scaleRadius = base;
  tickRadius = base + tickOffset;
  needleLength = base + needleLengthOffset;
  rangeRadius = base + rangeOffset;
  eC_Value d = 0;
  if (labelHeight != 0) {
    // Half the diagonal of a square of the label height; the square is
    // held below the 32-bit range so that large labels cannot wrap it.
    const double pixels = eC_ToFloat(labelHeight);
    const double doubled = std::min(2.0 * std::trunc(static_cast<float>(pixels * pixels) * 65536.0f), 4294967295.0);
    // The root carries 8 fraction bits, and 128 both halves it and restores 16: a height of 20
    // gives 7240 * 128, about 14.14 pixels.
    d = static_cast<eC_Value>(IntegerSquareRoot(static_cast<uint32_t>(doubled)) * 128u);
  }
  labelRadius = base + labelOffsetFromBase + (labelsInside ? -d : d);
  // The rings together may not be thicker than the radius, and no single radius may fall below the
  // centre.
  if (outer - inner > radius) return false;
  for (eC_Value v : {scaleRadius, rangeRadius, tickRadius, labelRadius, needleLength, radius, gap})
    if (v < 0) return false;
  return true;
}

bool GaugeGeometry::FitToClientArea(eC_Value width, eC_Value height, eC_Value frameWidth) {
  // Keeps 5 pixels clear inside the frame: width 200 with frame 2 leaves 7 to 193. The ring radii
  // need the radius from FitScale, so a failure there ends the layout.
  const eC_Value inset = frameWidth + 5 * kOne;
  radiusFitFailed = !FitScale(inset, inset, width - inset, height - inset);
  if (radiusFitFailed) return false;
  ringFitFailed = !ComputeRingRadii();
  return !ringFitFailed;
}

}  // namespace Controls
}  // namespace KPN
