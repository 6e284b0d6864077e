// The special functions as key buttons and keyboards of screens reach them:
// the table of the GUI runner that lives at the moment of the call.
#pragma once

#include <memory>

namespace SF {
class SpecialFunctionsAbs;
}

namespace Factory {

std::shared_ptr<SF::SpecialFunctionsAbs> ProcessSpecialFunctions();

}  // namespace Factory
