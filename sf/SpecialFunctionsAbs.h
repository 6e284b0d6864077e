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
    // Runs the function for another caller than the PLC (caller as the
    // table numbers them; 1 for a graph block's archive confirmation);
    // false when it did not run.
    virtual bool Execute(std::uint16_t /*id*/, std::uint32_t /*parameter1*/, std::uint32_t /*parameter2*/,
                         int /*caller*/, std::int16_t /*value*/)
    {
        return false;
    }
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
