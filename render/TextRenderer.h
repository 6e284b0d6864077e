// Text facade: selects the font before every text operation and forwards
// to the process's renderer model.
#pragma once

#include "render/RendererModelAbs.h"

namespace Rnd {

class TextRenderer {
 public:
  // The facade instance, or nullptr while no model is installed.
  static TextRenderer* Instance();

  static void SetFont(const FontId& font);
  static void GetTextSize(const Text& text, Fixed& width, Fixed& height, const FontId& font);
  static Fixed GetTextWidth(const FontId& font, const Text& text);
  // Width per character rounded to a whole pixel; 0 for an empty text.
  static Fixed GetAverageCharWidth(const FontId& font, const Text& text);
  static int32_t GetFontMetric(const FontId& font);
  static Fixed GetFontHeight(const FontId& font);
  static void DrawText(const Fixed& x, const Fixed& y, const Text& text, const FontId& font, uint32_t colour);
  static uint32_t GetColor();
  static void* GetDeviceContext();
  static void DrawObject(TextDrawableAbs& text);
  static void DrawObjectRotated(TextDrawableAbs& text, const int32_t& angle);
  static void DrawDrawable(TextDrawableAbs& text);
};

// Internal access of the facades to the installed model.
RendererModelAbs& Model();
TextRenderer* TextRendererInstance();

}  // namespace Rnd
