// A push button: a label, one image per state (standard, pressed,
// highlighted, grayed out, focussed) or a plain look when the images are not
// loaded, and a command queued with the command handler on each click.
#pragma once

#include "platform/guikit/CGUICommand.h"
#include "platform/guikit/CGUIObject.h"
#include "platform/guikit/CGUIText.h"

#include <functional>

class CGUIButton : public CGUIObject {
 public:
  // The kit's default button images.
  static constexpr ImageResource_t IMG_STANDARD = -61;
  static constexpr ImageResource_t IMG_GRAYED_OUT = -62;
  static constexpr ImageResource_t IMG_HIGHLIGHTED = -63;
  static constexpr ImageResource_t IMG_PRESSED = -64;
  static constexpr ImageResource_t IMG_FOCUSSED = -65;

  CGUIButton(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
             const eC_Value& height, const eC_String& text, const CGUICommandPtr& command = CGUICommandPtr(),
             ObjectHandle_t id = NO_HANDLE);

  eC_Bool DoDraw() override;
  eC_Bool DoButtonDown(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoButtonUp(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoClick(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoKeyDown(int key, uint32_t modifiers) override;

  void SetCommand(const CGUICommandPtr& command) { m_command = command; }
  const CGUICommandPtr& GetCommand() const { return m_command; }
  // Called on the GUI thread right at the click, before the command runs.
  void SetClickHandler(std::function<void()> handler) { m_onClick = std::move(handler); }
  void SetText(const eC_String& text) { m_label.SetTextString(text); }
  const eC_String& GetText() const { return m_label.GetText(); }
  CGUIText& GetLabel() { return m_label; }
  void SetImages(ImageResource_t standard, ImageResource_t pressed, ImageResource_t highlighted,
                 ImageResource_t grayedOut, ImageResource_t focussed);
  bool IsPressed() const { return m_pressed; }

 private:
  CGUIText m_label;
  CGUICommandPtr m_command;
  std::function<void()> m_onClick;
  ImageResource_t m_images[5] = {IMG_STANDARD, IMG_PRESSED, IMG_HIGHLIGHTED, IMG_GRAYED_OUT, IMG_FOCUSSED};
  bool m_pressed = false;
};
