// The GUI kit's types at the renderer's interface: rectangles, texts, font
// and image ids.
#pragma once

#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/GUITypes.h"
#include "platform/guikit/eC_String.h"
#include "render/Fixed.h"

namespace Rnd {

// A rectangle in 16.16 screen pixels with a validity flag.
using Rect = CGUIRect;
using Text = eC_String;
using FontId = FontResource_t;
using ImageId = ImageResource_t;

// A rectangle from whole-pixel edges.
inline Rect PixelRect(int x1, int y1, int x2, int y2) {
  return Rect(Fx::FromInt(x1), Fx::FromInt(y1), Fx::FromInt(x2), Fx::FromInt(y2));
}

}  // namespace Rnd
