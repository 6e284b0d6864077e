// The frame layers of controls, made by CreateFrameLayer from the frame
// kind of the item (record byte 22) and the process's frame settings
// (TableColors): a 3D frame, a single outline, a plain sunken frame and a
// fill for filled objects. Each answers the width it takes from the control's
// rectangle, which the control's other layers leave free. The frame draws
// sunken (style 2) while a state condition of style `StyleDisabledFrame`
// holds.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/foundation/Layer.h"
#include "controls/foundation/TableColors.h"

namespace KPN {
namespace Controls {

// The colours and widths a frame layer draws with, taken from the frame
// settings: fills (colours 7 and 8), edges light and dark (colours 6 and 8),
// outline colours pressed and normal (colours 1 and 2), outline widths
// normal and pressed (values 2 and 3), fill border (value 1).
struct FrameLayerStyle {
  explicit FrameLayerStyle(const TableColors& settings);
  GUIColor_t fill;
  GUIColor_t fillPressed;
  GUIColor_t edgeLight;
  GUIColor_t edgeDark;
  GUIColor_t linePressed;
  GUIColor_t line;
  eC_Value width;
  eC_Value widthPressed;
  eC_Value fillBorder;
};

// Common part: the style, the option byte and the pressed and focus rules.
class FrameLayer : public Layer {
 public:
  FrameLayer(Control* owner, const TableColors& settings, uint8_t option);

  // The owner's press is pending (buttons while held down).
  bool IsPressed() const override;
  void DrawTopEdge(const eC_Value* xs, const eC_Value* ys) override;
  void DrawMiddle(const eC_Value* xs, const eC_Value* ys) override;
  void DrawBottomEdge(const eC_Value* xs, const eC_Value* ys) override;
  void DrawSeparator(const eC_Value& x, const eC_Value& top, const eC_Value& bottom) override;
  void DrawPressedSeparator(const eC_Value& x, const eC_Value& top, const eC_Value& bottom) override;

  const FrameLayerStyle& GetStyle() const { return m_style; }
  uint8_t GetOption() const { return m_option; }

 protected:
  // The owner's kit object has the focus and may show it, and takes input.
  bool HasFocusLook() const;
  // A state condition of style `StyleDisabledFrame` holds.
  bool HasDisabledLook() const;
  // A raised edge: a line in the light colour and, one pixel on, one in the
  // dark colour, through three points.
  void DrawEdge(const eC_Value* xs, const eC_Value* ys, int lines);

 private:
  FrameLayerStyle m_style;
  uint8_t m_option;
};

// The frame kinds of an item's record; every kind not named draws as
// kFrameRaised.
enum FrameKind : uint8_t {
  kFrameFill = 0,  // no frame; a filled object shows its pressed fill
  kFrameOutline = 1,
  kFrameRaised = 2,
  kFrameSunken = 3,
  kFrameNone = 5,  // the raised frame's layer, drawing no frame
};

// kFrameRaised, kFrameNone and the rest: the renderer's raised frame (style
// 1), pressed (style 0) or sunken (style 2). kFrameNone draws no frame.
class FrameLayer3D : public FrameLayer {
 public:
  FrameLayer3D(Control* owner, const TableColors& settings, uint8_t option, bool noFrame = false);
  bool Draw() override;
  eC_Value GetBorderWidth() const override;
  bool DrawsNoFrame() const { return m_noFrame; }

 private:
  int CurrentStyle() const;
  bool m_noFrame;
};

// kFrameOutline: a single outline in the line colour.
class OutlineLayer : public FrameLayer {
 public:
  OutlineLayer(Control* owner, const TableColors& settings, uint8_t option);
  bool Draw() override;
  eC_Value GetBorderWidth() const override;
  void DrawTopEdge(const eC_Value* xs, const eC_Value* ys) override;
  void DrawMiddle(const eC_Value* xs, const eC_Value* ys) override;
  void DrawBottomEdge(const eC_Value* xs, const eC_Value* ys) override;
};

// kFrameSunken: the renderer's sunken frame (style 2).
class FrameLayerPlain : public FrameLayer {
 public:
  FrameLayerPlain(Control* owner, const TableColors& settings, uint8_t option);
  bool Draw() override;
  eC_Value GetBorderWidth() const override;
};

// kFrameFill: no frame; a filled object shows its pressed fill.
class FillLayer : public FrameLayer {
 public:
  FillLayer(Control* owner, const TableColors& settings, uint8_t option, bool filled = true);
  bool Draw() override;
  eC_Value GetBorderWidth() const override;

 private:
  bool m_filled;
};

// The frame layer of a frame kind; the caller owns it.
std::unique_ptr<Layer> CreateFrameLayer(Control* owner, const TableColors& settings, uint8_t frameKind, uint8_t option);

// The colour with the context's alpha byte unless its own alpha is 0.
GUIColor_t ApplyAlpha(uint8_t contextAlpha, GUIColor_t colour);

}  // namespace Controls
}  // namespace KPN
