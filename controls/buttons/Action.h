// The reaction objects of controls: a value handler run when the control's
// value changes, or a button's press or release action. The two arguments
// are handed through from the caller; the control or button owns the action.
#pragma once

#include <cstdint>

#include "controls/foundation/Control.h"

namespace KPN {
namespace Controls {

class Action : public ValueHandlerAbs {
 public:
  virtual void Execute(int32_t a, int32_t b) = 0;
  // As a value handler.
  void OnValueChanged() override { Execute(0, 0); }
};

}  // namespace Controls
}  // namespace KPN
