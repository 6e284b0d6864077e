// What a keyboard edits when no control on a screen stands behind it (a
// pick list of users or files, an archive name): one value, and the place
// the keyboard opens next to. The place is copied: the control that asked
// may be gone before the keyboard closes.
#pragma once

#include <memory>

#include "controls/keyboards/KeyboardTargetAbs.h"
#include "platform/guikit/CGUIObject.h"
#include "project/format/DisplayableValue.h"

class Value;

namespace KPN {
namespace Controls {

class ValueKeyboardTarget : public KeyboardTargetAbs {
 public:
  // value: not owned; it must outlive the keyboard's editing. anchor: null
  // for none (the keyboard's own placement).
  ValueKeyboardTarget(Value* value, const CGUIRect* anchor)
      : m_anchor(
            anchor ? new CGUIObject(nullptr, anchor->GetX1(), anchor->GetY1(), anchor->GetWidth(), anchor->GetHeight())
                   : nullptr),
        m_value(value ? new DisplayableValue(value, 0, nullptr, ValueFormatter::NoConversion, 0) : nullptr) {}

  DisplayableValue* GetKeyboardValue() override { return m_value.get(); }
  CGUIObject* GetKeyboardAnchorObject() override { return m_anchor.get(); }

 private:
  std::unique_ptr<CGUIObject> m_anchor;
  std::unique_ptr<DisplayableValue> m_value;
};

}  // namespace Controls
}  // namespace KPN
