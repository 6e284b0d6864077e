#include "controls/windows/RuntimeWindowDrawing.h"

#include "controls/foundation/Text.h"
#include "platform/guikit/CGUIText.h"
#include "platform/guikit/CGfxWrap.h"

namespace KPN {
namespace Controls {

void FillAbsRect(const CGUIRect& rect, GUIColor_t colour) {
  CGfxWrap* gfx = CGfxWrap::Instance();
  if (!gfx || rect.GetX2() <= rect.GetX1() || rect.GetY2() <= rect.GetY1()) return;
  gfx->SetForegroundColor(colour);
  gfx->FilledRect(rect.GetX1(), rect.GetY1(), rect.GetX2(), rect.GetY2());
}

void FrameAbsRect(const CGUIRect& rect, GUIColor_t colour, const eC_Value& thickness) {
  const eC_Value x1 = rect.GetX1(), y1 = rect.GetY1(), x2 = rect.GetX2(), y2 = rect.GetY2();
  FillAbsRect(CGUIRect(x1, y1, x2, y1 + thickness), colour);
  FillAbsRect(CGUIRect(x1, y2 - thickness, x2, y2), colour);
  FillAbsRect(CGUIRect(x1, y1, x1 + thickness, y2), colour);
  FillAbsRect(CGUIRect(x2 - thickness, y1, x2, y2), colour);
}

CGUIRect Inset(const CGUIRect& rect, const eC_Value& by) {
  return CGUIRect(rect.GetX1() + by, rect.GetY1() + by, rect.GetX2() - by, rect.GetY2() - by);
}

std::unique_ptr<Text> MakeCentredText(CGUIObject* owner, const std::string& text, const CGUIRect& box,
                                      FontResource_t font) {
  std::unique_ptr<Text> object(new Text(owner, text, &box, 0, 0, 0, false));
  object->SetFont(font);
  object->SetAlignment(CGUIText::ALIGN_VCENTER, CGUIText::ALIGN_HCENTER);
  object->SetColours(0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000);
  object->UpdateLayout();
  return object;
}

RuntimeWindowButton::RuntimeWindowButton(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y,
                                         const eC_Value& width, const eC_Value& height, const std::string& label,
                                         FontResource_t font, GUIColor_t background, std::function<void()> onPress)
    : CGUICompositeObject(parent, x, y, width, height),
      m_label(label),
      m_background(background),
      m_onPress(std::move(onPress)) {
  m_text = MakeCentredText(this, label, CGUIRect::FromSize(0, 0, width, height), font);
}

RuntimeWindowButton::~RuntimeWindowButton() = default;

eC_Bool RuntimeWindowButton::DoDraw() {
  FillAbsRect(GetAbsRect(), m_background);
  FrameAbsRect(GetAbsRect(), 0xFF000000, eC_FromInt(1));
  m_text->DrawObject();
  return true;
}

eC_Bool RuntimeWindowButton::DoClick(const eC_Value&, const eC_Value&) {
  if (m_onPress) m_onPress();
  return true;
}

}  // namespace Controls
}  // namespace KPN
