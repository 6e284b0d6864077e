// Base of the communication-emulation modules of the runtime modes.
#pragma once

namespace CommEmulQ2Q {

class EmulationModuleAbs {
 public:
  virtual ~EmulationModuleAbs() {}
};

}  // namespace CommEmulQ2Q
