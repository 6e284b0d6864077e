// Drawing steps and the small button shared by the runtime's own windows
// (banner, fatal window, list window): fills and frames in absolute kit
// coordinates, and a grey push button with a centred label.
#pragma once

#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIRect.h"
#include "platform/guikit/GUITypes.h"

#include <functional>
#include <memory>
#include <string>

namespace KPN {
namespace Controls {

class Text;

void FillAbsRect(const CGUIRect& rect, GUIColor_t colour);
// A frame of the given thickness just inside the rectangle.
void FrameAbsRect(const CGUIRect& rect, GUIColor_t colour, const eC_Value& thickness);
CGUIRect Inset(const CGUIRect& rect, const eC_Value& by);

// A text object in its owner, centred both ways, black in all its states.
std::unique_ptr<Text> MakeCentredText(CGUIObject* owner, const std::string& text, const CGUIRect& box,
                                      FontResource_t font);

class RuntimeWindowButton : public CGUICompositeObject {
 public:
  RuntimeWindowButton(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                      const eC_Value& height, const std::string& label, FontResource_t font, GUIColor_t background,
                      std::function<void()> onPress);
  ~RuntimeWindowButton() override;

  eC_Bool DoDraw() override;
  eC_Bool DoClick(const eC_Value& absX, const eC_Value& absY) override;
  const std::string& GetLabel() const { return m_label; }

 private:
  std::string m_label;
  GUIColor_t m_background;
  std::unique_ptr<Text> m_text;
  std::function<void()> m_onPress;
};

}  // namespace Controls
}  // namespace KPN
