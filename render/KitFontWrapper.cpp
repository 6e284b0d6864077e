/*
 * Forwards font calls to the kit's font wrapper, which is looked up anew each time, so the one
 * shared adapter holds no state and follows the kit when its wrapper changes.
 */
#include "render/KitFontWrapper.h"

#include "platform/guikit/CFntWrap.h"

namespace Rnd {

FontWrapperAbs* KitFontWrapper::Current() {
  static KitFontWrapper adapter;
  return CFntWrap::Instance() ? &adapter : nullptr;
}

void KitFontWrapper::SetFont(FontId font) {
  if (CFntWrap* f = CFntWrap::Instance()) f->SetFont(font);
}

void KitFontWrapper::GetTextSize(const Text& text, Fixed& width, Fixed& height) {
  if (CFntWrap* f = CFntWrap::Instance()) {
    // The height is that of a line, whatever the text; without a kit wrapper neither output is
    // written.
    width = f->GetTextWidth(text);
    height = f->GetLineHeight();
  }
}

void KitFontWrapper::DrawText(Fixed x, Fixed y, const Text& text, uint32_t colour) {
  if (CFntWrap* f = CFntWrap::Instance()) f->Text(x, y, text, colour);
}

int32_t KitFontWrapper::GetExtraLineSpacing() {
  CFntWrap* f = CFntWrap::Instance();
  return f ? f->GetExtraLineSpacing() : 0;
}

}  // namespace Rnd
