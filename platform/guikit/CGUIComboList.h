// The drop-down list of a combo box: shows the entries under the header,
// scrolls them by dragging, and closes on a press outside it.
#pragma once

#include "platform/guikit/CGUICompositeObject.h"

class CGUIComboBox;

class CGUIComboList : public CGUICompositeObject {
 public:
  CGUIComboList(CGUIComboBox* owner, const eC_Value& width, const eC_Value& height);
  ~CGUIComboList() override;

  eC_Bool DoDraw() override;
  eC_Bool DoPostDraw() override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& absX, const eC_Value& absY) override;
  void DoPopupOutsideClick() override;

  void Forget() { m_owner = nullptr; }
  eC_Value GetScroll() const { return m_scroll; }
  void SetScroll(const eC_Value& scroll);
  eC_Value GetContentHeight() const;

 private:
  CGUIComboBox* m_owner;
  eC_Value m_scroll = 0;
};
