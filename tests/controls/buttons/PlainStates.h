// Gives a control n states of one plain layer each, so that tests can see
// which state an action selects.
#pragma once

#include <cstdint>

#include "controls/foundation/Control.h"
#include "controls/foundation/Layer.h"

inline void AddPlainStates(KPN::Controls::Control& control, uint32_t states) {
  control.SetLayersPerState(1);
  for (uint32_t i = 0; i < states; ++i)
    control.AddLayer(new KPN::Controls::Layer(&control, nullptr, KPN::Controls::Layer::KindPlain));
}
