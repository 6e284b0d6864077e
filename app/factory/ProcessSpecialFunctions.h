// The special functions of the process: one object that the PLC's requests
// and the key buttons of screens both run.
#pragma once

#include <memory>

namespace SF {
class SpecialFunctionsAbs;
}

namespace Factory {

std::shared_ptr<SF::SpecialFunctionsAbs> ProcessSpecialFunctions();

}  // namespace Factory
