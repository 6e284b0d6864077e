// What the renderer models need of a text object: its two draw operations
// and the owner box through which a quarter-turned text is laid out again.
#pragma once

#include "render/KitTypes.h"

#include <string>

namespace Rnd {

// What a renderer that does not paint itself (the web visualisation's) sends
// of a text object: its absolute box (16.16), the text as UTF-8, its font,
// standard colour and alignments (0 left / top, 1 centred, 2 right /
// bottom), and whether it may break into lines.
struct TextBoxDescription {
  Fixed x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string text;
  FontId font = 0;
  uint32_t colour = 0xFF000000;
  int vertical = 0;
  int horizontal = 0;
  bool singleLine = true;
  // Characters before the caret while the text is being edited; -1 when
  // no caret is shown.
  int cursor = -1;
};

class TextDrawableAbs {
 public:
  virtual ~TextDrawableAbs() = default;
  // The text object's draw operation.
  virtual void Draw() = 0;
  // The text object's own drawing operation (the kit text draws itself).
  virtual void DrawDrawable() = 0;
  // Absolute rectangle of the owner and its layout size; false when the
  // text has no owner.
  virtual bool GetOwnerBox(Rect& absolute, Fixed& layoutWidth, Fixed& layoutHeight) = 0;
  // Lays the text out again in a temporary owner box (the owner's box
  // turned by a quarter) and draws it once so that the lines re-flow.
  virtual void LayOutInBox(const Rect& box) = 0;
  // Positions the text relative to the saved owner while on.
  virtual void SetPlacementReference(bool on) = 0;
  // Gives the text its own owner back.
  virtual void RestoreOwner() = 0;
  // False when the text cannot describe itself (it has no owner).
  virtual bool DescribeBox(TextBoxDescription&) { return false; }
};

}  // namespace Rnd
