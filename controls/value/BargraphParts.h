// The small strategy objects through which a bargraph does everything that
// depends on its growth direction and scale position: the one-pixel origin
// line, the bar's extent along the growth axis, its extent across it and
// the tick scale beside it. Chosen once when the bargraph is made.
#pragma once

#include <cstdint>

#include "platform/guikit/CGUIRect.h"

namespace KPN {
namespace Controls {

class OriginLinePainter {
 public:
  explicit OriginLinePainter(uint32_t colour) : m_colour(colour) {}
  virtual ~OriginLinePainter() = default;
  // Fills the line rectangle with the line colour.
  void Draw() const;
  // The line at the origin end of the bar.
  virtual void Place(const CGUIRect& bar, bool originAtStart) = 0;
  const CGUIRect& GetLine() const { return m_line; }
  uint32_t GetColour() const { return m_colour; }

 protected:
  CGUIRect m_line;
  uint32_t m_colour;
};

class OriginLinePainterBottomToTop : public OriginLinePainter {
 public:
  using OriginLinePainter::OriginLinePainter;
  void Place(const CGUIRect& bar, bool originAtStart) override;
};
class OriginLinePainterTopToBottom : public OriginLinePainter {
 public:
  using OriginLinePainter::OriginLinePainter;
  void Place(const CGUIRect& bar, bool originAtStart) override;
};
class OriginLinePainterLeftToRight : public OriginLinePainter {
 public:
  using OriginLinePainter::OriginLinePainter;
  void Place(const CGUIRect& bar, bool originAtStart) override;
};
class OriginLinePainterRightToLeft : public OriginLinePainter {
 public:
  using OriginLinePainter::OriginLinePainter;
  void Place(const CGUIRect& bar, bool originAtStart) override;
};

// Writes the growth-axis coordinates of the bar from the two offsets (16.16
// pixels from the edge the bar grows from).
class BarSpan {
 public:
  virtual ~BarSpan() = default;
  virtual void Apply(CGUIRect& bar, const CGUIRect& area, eC_Value origin, eC_Value value) const = 0;
};
class BarSpanBottomToTop : public BarSpan {
 public:
  void Apply(CGUIRect& bar, const CGUIRect& area, eC_Value origin, eC_Value value) const override;
};
class BarSpanTopToBottom : public BarSpan {
 public:
  void Apply(CGUIRect& bar, const CGUIRect& area, eC_Value origin, eC_Value value) const override;
};
class BarSpanLeftToRight : public BarSpan {
 public:
  void Apply(CGUIRect& bar, const CGUIRect& area, eC_Value origin, eC_Value value) const override;
};
class BarSpanRightToLeft : public BarSpan {
 public:
  void Apply(CGUIRect& bar, const CGUIRect& area, eC_Value origin, eC_Value value) const override;
};

// Writes the cross-axis coordinates of the bar, leaving room for a scale.
class BarArea {
 public:
  explicit BarArea(eC_Value bandWidth) : m_band(bandWidth) {}
  virtual ~BarArea() = default;
  virtual void Apply(CGUIRect& bar, const CGUIRect& area) const = 0;
  eC_Value GetBandWidth() const { return m_band; }

 protected:
  eC_Value m_band;
};
#define KAVENO_BAR_AREA(Name)                                       \
  class Name : public BarArea {                                     \
   public:                                                          \
    using BarArea::BarArea;                                         \
    void Apply(CGUIRect& bar, const CGUIRect& area) const override; \
  };
KAVENO_BAR_AREA(BarAreaVerticalNoScale)
KAVENO_BAR_AREA(BarAreaScaleLeft)
KAVENO_BAR_AREA(BarAreaScaleRight)
KAVENO_BAR_AREA(BarAreaHorizontalNoScale)
KAVENO_BAR_AREA(BarAreaScaleTop)
KAVENO_BAR_AREA(BarAreaScaleBottom)
#undef KAVENO_BAR_AREA

class ScalePainter {
 public:
  virtual ~ScalePainter() = default;
  virtual void Draw(const CGUIRect& area) = 0;
};

// Draws nothing (a bargraph without a scale).
class ScalePainterNull : public ScalePainter {
 public:
  void Draw(const CGUIRect&) override {}
};

// A base line 10 pixels inside the area's edge and divisions + 1 evenly
// spaced ticks, 10 pixels long at both ends and 5 between.
class TickScalePainter : public ScalePainter {
 public:
  static constexpr int kShortTick = 5, kLongTick = 10;
  TickScalePainter(uint8_t divisions, uint32_t colour) : m_divisions(divisions), m_colour(colour) {}
  void Draw(const CGUIRect& area) override;
  // Computes base line and tick ends for the area.
  virtual void Layout(const CGUIRect& area) = 0;
  uint8_t GetDivisions() const { return m_divisions; }
  uint32_t GetColour() const { return m_colour; }
  eC_Value GetBase() const { return m_base; }
  eC_Value GetShortEnd() const { return m_shortEnd; }
  eC_Value GetLongEnd() const { return m_longEnd; }

 protected:
  // The base line runs along y (left and right painters) or along x.
  virtual bool Vertical() const = 0;
  // Base line at edge + sign * 10 pixels, the ticks towards the edge.
  void Place(eC_Value edge, int sign);

 private:
  uint8_t m_divisions;
  uint32_t m_colour;
  eC_Value m_shortEnd = 0, m_longEnd = 0, m_base = 0;
};
#define KAVENO_SCALE_PAINTER(Name)              \
  class Name : public TickScalePainter {        \
   public:                                      \
    using TickScalePainter::TickScalePainter;   \
    void Layout(const CGUIRect& area) override; \
                                                \
   protected:                                   \
    bool Vertical() const override;             \
  };
KAVENO_SCALE_PAINTER(ScalePainterLeft)
KAVENO_SCALE_PAINTER(ScalePainterRight)
KAVENO_SCALE_PAINTER(ScalePainterTop)
KAVENO_SCALE_PAINTER(ScalePainterBottom)
#undef KAVENO_SCALE_PAINTER

}  // namespace Controls
}  // namespace KPN
