// A text laid out over several lines, always word wrapped, keeping line
// breaks.
#pragma once

#include "platform/guikit/CGUIText.h"

class CGUIRichText : public CGUIText {
 public:
  CGUIRichText(CGUIObject* owner, const eC_String& text, const eC_Value& relX = 0, const eC_Value& relY = 0,
               FontResource_t font = FNT_DEFAULT)
      : CGUIText(owner, text, relX, relY, font) {
    m_wordWrap = true;
  }
  unsigned GetLineCount() const { return static_cast<unsigned>(GetLines().size()); }
};
