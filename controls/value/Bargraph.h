// The bargraph (screen item `ItemType::Bargraph`): a tag value shown as a bar that
// runs from the position of an origin to the position of the value on a
// linear scale from a minimum to a maximum, coloured and blinking by the
// zone of the value against the tag's high and low limits, with an
// optional tick scale and a one-pixel origin line. One class per numeric
// value type; BargraphFactory picks it and its strategy objects.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "controls/buttons/Button.h"
#include "controls/value/BargraphParts.h"

class DisplayableValue;
class Value;

namespace KPN {
namespace Controls {

enum class BargraphZone { Above, Normal, Below };

class BargraphBase : public ButtonBase {
 public:
  static constexpr std::size_t kRecordSize = 60;
  enum Direction : uint8_t { BottomToTop = 0, TopToBottom = 1, LeftToRight = 2, RightToLeft = 3 };
  enum ScalePosition : uint8_t { NoScale = 0, LeftOrTop = 1, RightOrBottom = 2 };

  // header: the item's control property record; record: the 60-byte
  // bargraph record. The source (owned) holds the shown value's formatter.
  BargraphBase(ScreenContainerAbs* owner, const uint8_t* header, ValueSourceAbs* source,
               const TableColors& frameSettings, const std::vector<uint8_t>& record);
  ~BargraphBase() override;

  // Each replaces (and deletes) the earlier object; owned.
  void SetOriginLinePainter(OriginLinePainter* p) { m_originLine.reset(p); }
  void SetBarSpan(BarSpan* p) { m_span.reset(p); }
  void SetBarArea(BarArea* p) { m_area.reset(p); }
  void SetScalePainter(ScalePainter* p) { m_scale.reset(p); }
  const OriginLinePainter* GetOriginLinePainter() const { return m_originLine.get(); }
  const BarSpan* GetBarSpan() const { return m_span.get(); }
  const BarArea* GetBarArea() const { return m_area.get(); }
  const ScalePainter* GetScalePainter() const { return m_scale.get(); }

  uint8_t GetDirection() const { return m_direction; }
  uint8_t GetScalePosition() const { return m_scalePosition; }
  bool IsVertical() const { return m_direction <= TopToBottom; }
  const CGUIRect& GetBar() const { return m_bar; }
  bool HasOriginLine() const { return m_originLineShown; }

  virtual BargraphZone GetZone() const = 0;
  bool IsZoneBlinking() const;
  uint32_t GetZoneColour() const;
  // Recomputes the bar, the origin-line flag and the origin line.
  virtual void LayoutBar() = 0;

  eC_Bool DoDraw() override;
  // In the blink manager while the zone blinks.
  void UpdateBlinking() override;

 protected:
  // The absolute rectangle inside the frame.
  CGUIRect InnerRect() const;
  // Lays the bar out from the offsets (pixels from the growth edge).
  void PlaceBar(const CGUIRect& area, double originOffset, double valueOffset, bool originLine);

 private:
  void DrawBackground();
  void DrawScale();
  void DrawBar();

  bool m_blink[3];  // Above, Normal, Below
  uint32_t m_background;
  uint32_t m_colour[3];
  uint8_t m_direction, m_scalePosition;
  CGUIRect m_bar;
  bool m_originLineShown = true;
  std::unique_ptr<OriginLinePainter> m_originLine;
  std::unique_ptr<BarArea> m_area;
  std::unique_ptr<BarSpan> m_span;
  std::unique_ptr<ScalePainter> m_scale;
};

// Minimum, maximum or origin: another tag's value (subscribed) or a
// constant of the representation type R (int64, uint64 or double).
template <class R>
struct BargraphSource {
  Value* tag = nullptr;
  R constant = R();
  double Read() const;
};

template <class T>
class Bargraph : public BargraphBase {
 public:
  // int64 for the integer types but the unsigned 64-bit one, which keeps
  // uint64; double for float and double.
  using Rep = typename std::conditional<
      std::is_floating_point<T>::value, double,
      typename std::conditional<std::is_same<T, uint64_t>::value, uint64_t, int64_t>::type>::type;

  Bargraph(ScreenContainerAbs* owner, const uint8_t* header, ValueSourceAbs* source, const TableColors& frameSettings,
           const std::vector<uint8_t>& record);
  ~Bargraph() override;

  BargraphZone GetZone() const override;
  void LayoutBar() override;
  void OnTagChanged(DataModel::DataAbs* data) override;

  const BargraphSource<Rep>& GetMinimum() const { return m_min; }
  const BargraphSource<Rep>& GetMaximum() const { return m_max; }
  const BargraphSource<Rep>& GetOrigin() const { return m_origin; }

 private:
  // From the shown value's own limit entry (0 maximum, 3 minimum).
  void FromLimit(BargraphSource<Rep>& source, int entry);
  // From the record's eight bytes at offset; tagBit and unsignedBit of byte 31.
  void FromRecord(BargraphSource<Rep>& source, const std::vector<uint8_t>& record, std::size_t offset, uint8_t tagBit,
                  uint8_t unsignedBit, int fallbackEntry);
  void Subscribe(BargraphSource<Rep>& source, Value* tag);
  Value* LimitTag(int entry) const;

  BargraphSource<Rep> m_min, m_max, m_origin;
  Value* m_shown = nullptr;
};

// Makes the bargraph of the value's data type with its strategies.
namespace BargraphFactory {
// Band width of a scale beside the bar: 15 pixels and one raw unit.
constexpr eC_Value kScaleBand = 983041;
// Null (and nothing read or made) when the value is not numeric; throws
// std::logic_error for a direction or scale position out of range. The
// formatter is taken over only when a bargraph is made.
BargraphBase* Create(ScreenContainerAbs* owner, const uint8_t* header, std::unique_ptr<DisplayableValue>& formatter,
                     const TableColors& frameSettings, const std::vector<uint8_t>& record);
}  // namespace BargraphFactory

}  // namespace Controls
}  // namespace KPN
