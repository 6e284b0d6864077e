/*
 * Keeps one piece of text measured and paints it at an absolute position. A style record is
 * decoded into a font and two colours, the text is measured in that font, and drawing paints the
 * optional background box before the text. A change of text or style measures again at once;
 * position, colours and the fixed box are plain stored values that the next draw reads.
 */
#include "controls/foundation/TextElement.h"

#include "controls/foundation/StyleRecords.h"
#include "controls/foundation/VisualProperties.h"
#include "platform/guikit/CGUIObject.h"
#include "render/DrawRenderer.h"
#include "render/TextRenderer.h"

namespace KPN {
namespace Controls {

TextElement::TextElement(CGUIObject* parent, const std::string& text, const uint8_t* style, RunnerGUI* runner)
    : m_parent(parent), m_text(text.c_str()) {
  SetStyle(style, runner);
}

void TextElement::SetStyle(const uint8_t* style, RunnerGUI* runner) {
  if (style) {
    // A null style leaves font and colours as they were; the text is measured again either way.
    VisualProperties properties;
    ConvertTextStyle(properties, style, runner);
    m_font = static_cast<FontResource_t>(properties.GetFont());
    m_colour = properties.GetTextColor();
    m_background = properties.GetBackgroundColor();
  }
  UpdateLayout();
}

void TextElement::SetText(const std::string& text) {
  const eC_String next(text.c_str());
  if (next == m_text) return;
  m_text = next;
  UpdateLayout();
  if (m_parent) m_parent->InvalidateArea();
}

void TextElement::SetPosition(eC_Value x, eC_Value y) {
  m_x = x;
  m_y = y;
}

void TextElement::SetFixedSize(eC_Value width, eC_Value height) {
  m_fixedSize = true;
  m_fixedWidth = width;
  m_fixedHeight = height;
}

void TextElement::SetColors(GUIColor_t text, GUIColor_t background) {
  m_colour = text;
  m_background = background;
}

void TextElement::UpdateLayout() {
  // Zeroed first, so that without a text renderer the size reads 0 by 0 instead of that of an
  // earlier text.
  m_width = 0;
  m_height = 0;
  if (!Rnd::TextRenderer::Instance()) return;
  Rnd::TextRenderer::GetTextSize(m_text, m_width, m_height, m_font);
}

void TextElement::Draw() {
  if (!Rnd::TextRenderer::Instance()) return;
  if (m_background != 0) {
    const eC_Value w = m_fixedSize ? m_fixedWidth : m_width;
    const eC_Value h = m_fixedSize ? m_fixedHeight : m_height;
    DrawRenderer::FillRect(m_x, m_y, m_x + w, m_y + h, m_background);
  }
  if (!m_text.IsEmpty()) Rnd::TextRenderer::DrawText(m_x, m_y, m_text, m_font, m_colour);
}

}  // namespace Controls
}  // namespace KPN
