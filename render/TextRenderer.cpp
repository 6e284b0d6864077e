#include "render/TextRenderer.h"

namespace Rnd {

TextRenderer* TextRenderer::Instance() { return TextRendererInstance(); }

void TextRenderer::SetFont(const FontId& font) { Model().SetFont(font); }

void TextRenderer::GetTextSize(const Text& text, Fixed& width, Fixed& height, const FontId& font) {
  Model().SetFont(font);
  Model().GetTextSize(text, width, height);
}

Fixed TextRenderer::GetTextWidth(const FontId& font, const Text& text) {
  Fixed w = 0, h = 0;
  GetTextSize(text, w, h, font);
  return w;
}

Fixed TextRenderer::GetAverageCharWidth(const FontId& font, const Text& text) {
  Fixed w = 0, h = 0;
  GetTextSize(text, w, h, font);
  if (text.IsEmpty()) return 0;
  const uint32_t perChar = static_cast<uint32_t>(w) / static_cast<uint32_t>(text.GetLength());
  return Fx::RoundToPixel(static_cast<Fixed>(perChar));
}

int32_t TextRenderer::GetFontMetric(const FontId& font) {
  Model().SetFont(font);
  return Model().GetFontMetric();
}

Fixed TextRenderer::GetFontHeight(const FontId& font) {
  Fixed w = 0, h = 0;
  GetTextSize(Text("0g"), w, h, font);
  return h + Fx::FromInt(Model().GetFontMetric());
}

void TextRenderer::DrawText(const Fixed& x, const Fixed& y, const Text& text, const FontId& font, uint32_t colour) {
  Model().SetFont(font);
  const uint32_t c = colour;
  Model().SetColor(c);
  Model().DrawText(x, y, text);
}

uint32_t TextRenderer::GetColor() { return Model().GetColor(); }
void* TextRenderer::GetDeviceContext() { return Model().GetDeviceContext(); }
void TextRenderer::DrawObject(TextDrawableAbs& text) { Model().DrawObject(text); }
void TextRenderer::DrawObjectRotated(TextDrawableAbs& text, const int32_t& angle) {
  Model().DrawObjectRotated(text, angle);
}
void TextRenderer::DrawDrawable(TextDrawableAbs& text) { text.DrawDrawable(); }

}  // namespace Rnd
