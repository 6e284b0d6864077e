#include "platform/guikit/CGUIButton.h"

#include "platform/guikit/CGUICommandHandler.h"
#include "platform/guikit/CGfxWrap.h"

CGUIButton::CGUIButton(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                       const eC_Value& height, const eC_String& text, const CGUICommandPtr& command, ObjectHandle_t id)
    : CGUIObject(parent, x, y, width, height, id), m_label(this, text), m_command(command) {
  m_label.SetAligned(CGUIText::ALIGN_HCENTER, CGUIText::ALIGN_VCENTER);
  m_label.SetTextColor(0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF808080);
  SetFocussable(true);
}

void CGUIButton::SetImages(ImageResource_t standard, ImageResource_t pressed, ImageResource_t highlighted,
                           ImageResource_t grayedOut, ImageResource_t focussed) {
  m_images[0] = standard;
  m_images[1] = pressed;
  m_images[2] = highlighted;
  m_images[3] = grayedOut;
  m_images[4] = focussed;
  InvalidateArea();
}

namespace {
constexpr GUIColor_t kPressedColour = 0xFF0E98A3;
constexpr GUIColor_t kPressedVeil = 0x800E98A3;
}  // namespace

eC_Bool CGUIButton::DoDraw() {
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!gfx) return true;
  int state = 0;
  CGUIText::TextState_t textState = CGUIText::STATE_STANDARD;
  if (IsGrayedOut() || IsDisabled())
    state = 3, textState = CGUIText::STATE_GRAYED_OUT;
  else if (m_pressed)
    state = 1, textState = CGUIText::STATE_PRESSED;
  else if (IsHighlighted())
    state = 2, textState = CGUIText::STATE_HIGHLIGHTED;
  else if (IsFocussed())
    state = 4, textState = CGUIText::STATE_HIGHLIGHTED;
  const CGUIRect r = GetAbsRect();
  if (gfx->IsImgLoaded(m_images[state])) {
    // The kit's own button images stretch by their middle; others whole.
    const ImageResource_t image = m_images[state];
    if (image <= IMG_STANDARD && image >= IMG_FOCUSSED)
      gfx->BlitImgNinePatch(image, r, 4);
    else
      gfx->BlitImg(image, r.GetX1(), r.GetY1(), r.GetWidth(), r.GetHeight());
    // A button held down whose pressed picture is its standard one
    // would not look pressed at all: the kit's pressed colour lies
    // over the picture, half through, inside a frame of it.
    if (state == 1 && m_images[1] == m_images[0]) {
      DrawFilledRect(kPressedVeil);
      DrawFrame(kPressedColour, eC_FromInt(1));
    }
  } else {
    static const GUIColor_t fills[5] = {0xFFE0E0E0, kPressedColour, 0xFFF0F0F0, 0xFFD0D0D0, 0xFFE0E0E0};
    DrawFilledRect(fills[state]);
    DrawFrame(state == 4 ? kPressedColour : 0xFF606060, eC_FromInt(1));
  }
  m_label.DoDraw(textState);
  return true;
}

eC_Bool CGUIButton::DoButtonDown(const eC_Value&, const eC_Value&) {
  m_pressed = true;
  InvalidateArea();
  return true;
}

eC_Bool CGUIButton::DoButtonUp(const eC_Value&, const eC_Value&) {
  m_pressed = false;
  InvalidateArea();
  return true;
}

eC_Bool CGUIButton::DoClick(const eC_Value&, const eC_Value&) {
  // The click is the release over the object: it also ends the pressed look.
  if (m_pressed) {
    m_pressed = false;
    InvalidateArea();
  }
  if (IsInputBlocked()) return true;
  if (m_onClick) m_onClick();
  if (m_command) CGUICommandHandler::Instance().AddCommand(m_command);
  return true;
}

eC_Bool CGUIButton::DoKeyDown(int key, uint32_t) {
  // Enter and space act as a click while the button has the focus.
  if (key == '\r' || key == ' ') return DoClick(-1, -1);
  return false;
}
