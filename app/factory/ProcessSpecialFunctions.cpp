#include "app/factory/ProcessSpecialFunctions.h"

#include "sf/SpecialFunctionsAbs.h"

namespace Factory {

std::shared_ptr<SF::SpecialFunctionsAbs> ProcessSpecialFunctions() {
    // Until the table of special functions is built, none runs.
    static const std::shared_ptr<SF::SpecialFunctionsAbs> functions = std::make_shared<SF::SpecialFunctionsNull>();
    return functions;
}

}  // namespace Factory
