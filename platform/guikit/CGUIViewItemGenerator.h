// Makes the object that shows one table cell.
#pragma once

#include "platform/guikit/CGUITableModel.h"
#include "platform/guikit/GUITypes.h"

class CGUICompositeObject;
class CGUIObject;

class CGUIViewItemGenerator {
 public:
  virtual ~CGUIViewItemGenerator() = default;
  // A new child of parent at the cell's rectangle (relative to parent).
  virtual CGUIObject* CreateViewItem(CGUICompositeObject* parent, const CGUIModelItem& item, unsigned row,
                                     unsigned column, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                                     const eC_Value& height) = 0;
};

// Cells showing the item's text in one colour on a background colour.
class CGUIViewItemGeneratorText : public CGUIViewItemGenerator {
 public:
  CGUIViewItemGeneratorText(GUIColor_t textColor = 0xFF000000, GUIColor_t background = 0)
      : m_text(textColor), m_background(background) {}
  CGUIObject* CreateViewItem(CGUICompositeObject* parent, const CGUIModelItem& item, unsigned row, unsigned column,
                             const eC_Value& x, const eC_Value& y, const eC_Value& width,
                             const eC_Value& height) override;

 private:
  GUIColor_t m_text, m_background;
};
