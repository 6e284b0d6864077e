#pragma once
// The special functions as the PLC calls them through the control/status
// exchange: by id, with two 16-bit parameters and the request's flag.

#include <boost/function.hpp>

#include <cstdint>

namespace SF {

class SpecialFunctionsAbs {
public:
    virtual ~SpecialFunctionsAbs() = default;
    // Runs the function as one called by the PLC; the completion comes once,
    // after the function returned or, when it keeps it, when it finishes.
    virtual void ExecuteWithCompletion(std::uint16_t id, std::uint16_t parameter1, std::uint16_t parameter2,
                                       bool flag, const boost::function<void()>& completion) = 0;
};

// Until the special functions are built: no function runs, and the request
// is over at once.
class SpecialFunctionsNull : public SpecialFunctionsAbs {
public:
    void ExecuteWithCompletion(std::uint16_t, std::uint16_t, std::uint16_t, bool,
                               const boost::function<void()>& completion) override
    {
        if (completion) completion();
    }
};

}  // namespace SF
