// A single-line text with its own optional background, placed by its user
// at an absolute position: the labels of graph axes. It is measured and
// drawn through the text facade, its background through the drawing facade.
#pragma once

#include "platform/guikit/GUITypes.h"
#include "platform/guikit/eC_String.h"

#include <cstdint>
#include <string>

class CGUIObject;
class RunnerGUI;

namespace KPN {
namespace Controls {

class TextElement {
 public:
  // style: a 32-byte text style record (font index byte 4, size bytes 6-7,
  // style bits 3, 4, 5 of the word at 22, text colour bytes 8-11, background
  // colour bytes 12-15, 0 for none); null keeps the kit's default font,
  // black text and no background. The runner resolves the font (null: the
  // process's runner).
  TextElement(CGUIObject* parent, const std::string& text, const uint8_t* style, RunnerGUI* runner = nullptr);

  void SetStyle(const uint8_t* style, RunnerGUI* runner = nullptr);
  void SetText(const std::string& text);
  const eC_String& GetText() const { return m_text; }
  // Top-left corner of the text, absolute, 16.16.
  void SetPosition(eC_Value x, eC_Value y);
  eC_Value GetX() const { return m_x; }
  eC_Value GetY() const { return m_y; }
  // A fixed box for the background instead of the text's own size.
  void SetFixedSize(eC_Value width, eC_Value height);
  // Measures the text in its font again.
  void UpdateLayout();
  eC_Value GetTextWidth() const { return m_width; }
  eC_Value GetTextHeight() const { return m_height; }
  FontResource_t GetFont() const { return m_font; }
  GUIColor_t GetTextColor() const { return m_colour; }
  GUIColor_t GetBackgroundColor() const { return m_background; }
  void SetColors(GUIColor_t text, GUIColor_t background);

  // Background (when its colour is not 0), then the text.
  void Draw();

 private:
  CGUIObject* m_parent;
  eC_String m_text;
  FontResource_t m_font = FNT_DEFAULT;
  GUIColor_t m_colour = 0xFF000000u;
  GUIColor_t m_background = 0;
  eC_Value m_x = 0, m_y = 0;
  eC_Value m_width = 0, m_height = 0;
  bool m_fixedSize = false;
  eC_Value m_fixedWidth = 0, m_fixedHeight = 0;
};

}  // namespace Controls
}  // namespace KPN
