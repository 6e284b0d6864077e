// The drawing elements of a screen made from their item records: lines
// with dashes and caps, ellipses and polygons (outlined or filled, colours
// and line width may follow tags, they may blink; FilledFigure holds what
// the two share) and static texts, whose text may hold tag values. Rectangles are ShapeObject. RedrawAction is the
// value handler that redraws an object when a value it shows changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/foundation/BlinkBinding.h"
#include "controls/foundation/DynamicColor.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/foundation/VisualProperties.h"
#include "render/Fixed.h"

class ValueMapTable;

namespace KPN {
namespace Controls {

class Layer;
class TextLayer;

class RedrawAction : public ValueHandlerAbs {
 public:
  explicit RedrawAction(CGUIObject& object) : m_object(object) {}
  void OnValueChanged() override;

 private:
  CGUIObject& m_object;
};

// Type 2. record: the 104-byte item header; line: the 28-byte line record.
class Line : public ScreenControl {
 public:
  static constexpr std::size_t kRecordSize = 28;
  Line(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* line, const ValueMapTable* maps = nullptr);
  ~Line() override;

  // The kit rectangle becomes the base rectangle grown by the margin that
  // the width and the caps need.
  void SetLineGeometry(const CGUIRect& base, int32_t widthPixels);
  // Starts blinking as the record says (the line is set up on its screen).
  void StartBlinking();
  void UpdateBlinking() override;
  void OnTagChanged(DataModel::DataAbs* data) override;
  eC_Bool DoDraw() override;

  eC_Value GetMargin() const { return m_margin; }
  eC_Value GetLineWidth() const { return m_width; }
  bool IsMirrorX() const { return m_mirrorX; }
  bool IsMirrorY() const { return m_mirrorY; }
  bool IsBlinkEnabled() const { return m_blinkEnabled; }

 private:
  bool m_widthFromTag;
  bool m_blink;
  bool m_blinkByTag;
  bool m_blinkValue;
  uint32_t m_blinkTagId;
  int m_dashStyle;
  int m_startCap;
  int m_endCap;
  eC_Value m_width = eC_FromInt(1);
  std::unique_ptr<DynamicColor> m_colour;
  bool m_mirrorX;
  bool m_mirrorY;
  eC_Value m_margin = 0;
  Value* m_widthTag = nullptr;
  Value* m_blinkTag = nullptr;
  bool m_blinkEnabled = false;
  CGUIRect m_base;
};

// What ellipses and polygons share: an outline with an optional fill, a
// line width that may follow a tag, line and fill colours that may follow
// tags, and blinking that hides the outline, the fill or both. Subclasses
// say how their figure draws its parts and fit their geometry to the width.
class FilledFigure : public ScreenControl {
 public:
  ~FilledFigure() override;

  virtual void SetLineWidthPixels(int32_t pixels) = 0;
  void SetFilled(bool on) { m_filled = on; }
  bool IsFilled() const { return m_filled; }
  void StartBlinking() { m_blink.Start(); }
  void OnTagChanged(DataModel::DataAbs* data) override;
  // Picks the parts the blink phase leaves: fill and outline, the fill
  // alone or the outline alone.
  eC_Bool DoDraw() override;

 protected:
  // figure: the item's record after the header; its bytes 0 to 31 are laid
  // out as in the shape record (bit 7 of byte 0 clear: filled).
  FilledFigure(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* figure, const ValueMapTable* maps);
  // Made by the runtime: one constant colour, not filled, no blinking.
  FilledFigure(CGUICompositeObject* parent, GUIColor_t colour);

  // The record's width in pixels, or the value of its width tag (which is
  // subscribed).
  int32_t RecordWidth(const uint8_t* figure);

  virtual void DrawFill(GUIColor_t fill, GUIColor_t line) = 0;
  virtual void DrawOutline(GUIColor_t line) = 0;
  virtual void DrawFillAndOutline(GUIColor_t fill, GUIColor_t line) = 0;

  eC_Value m_width = eC_FromInt(1);

 private:
  BlinkBinding m_blink;
  std::unique_ptr<DynamicColor> m_lineColour;
  std::unique_ptr<DynamicColor> m_fillColour;
  bool m_filled = false;
  Value* m_widthTag = nullptr;
};

// Type 5: a filled ellipse, or only its outline; the runtime builds
// outlined ones with a constant colour.
class Ellipse : public FilledFigure {
 public:
  static constexpr std::size_t kRecordSize = 32;
  Ellipse(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* ellipse,
          const ValueMapTable* maps = nullptr);
  Ellipse(CGUICompositeObject* parent, const CGUIRect& rect, GUIColor_t colour);

  void SetRect(const CGUIRect& rect);
  void SetLineWidthPixels(int32_t pixels) override { SetLineWidth(eC_FromInt(pixels)); }
  void SetLineWidth(const eC_Value& width);
  bool ApplyGeometryTags(const DataModel::DataAbs* data, bool forced) override;

 protected:
  void DrawFill(GUIColor_t fill, GUIColor_t line) override;
  void DrawOutline(GUIColor_t line) override;
  void DrawFillAndOutline(GUIColor_t fill, GUIColor_t line) override;
};

// Type 6: a closed polygon, filled or outlined.
class Polygon : public FilledFigure {
 public:
  static constexpr std::size_t kRecordSize = 34;
  Polygon(ScreenContainerAbs* owner, const uint8_t* record, const uint8_t* polygon,
          const ValueMapTable* maps = nullptr);

  // count points of {i16 x, i16 y}; the list is closed with a copy of the
  // first point.
  void SetPoints(const uint8_t* points, uint16_t count);
  // The kit rectangle becomes the header's rectangle grown by half the
  // width (and one more pixel right and bottom). Growing the header's
  // rectangle, not the current one, keeps a changed width from adding
  // margin upon margin.
  void SetLineWidthPixels(int32_t pixels) override;
  const std::vector<Rnd::FxPoint>& GetPoints() const { return m_points; }
  bool ApplyGeometryTags(const DataModel::DataAbs* data, bool forced) override;
  eC_Bool DoDraw() override;

 protected:
  void DrawFill(GUIColor_t fill, GUIColor_t line) override;
  void DrawOutline(GUIColor_t line) override;
  void DrawFillAndOutline(GUIColor_t fill, GUIColor_t line) override;

 private:
  // The points where the screen shows them.
  std::vector<Rnd::FxPoint> AbsolutePoints() const;

  std::vector<Rnd::FxPoint> m_points;
  CGUIRect m_header;
};

// Type 7: a text in the item's rectangle with a frame of kind `kFrameNone`.
class StaticText : public ScreenControl {
 public:
  StaticText(ScreenContainerAbs* owner, const CGUIRect& rect, const VisualProperties& properties);
  ~StaticText() override;

  // Makes the frame and text layers; prepared: the text is resolved now.
  void Finish(const TableColors& frameSettings, bool prepared);
  void SetText(const std::string& text);
  void OnShownValueChanged() override;
  eC_Bool DoDraw() override;
  TextLayer* GetTextLayer() const { return m_textLayer.get(); }

 private:
  VisualProperties m_properties;
  std::unique_ptr<Layer> m_frame;
  std::unique_ptr<TextLayer> m_textLayer;
};

}  // namespace Controls
}  // namespace KPN
