#pragma once
// The special functions as their callers reach them: buttons, controls,
// scripts and trend recording through Execute, the PLC's control/status
// exchange through ExecuteFromPlc.

#include "render/SpecialFunctionParam.h"

#include <boost/function.hpp>

#include <cstdint>

namespace SF {

class SpecialFunctionsAbs {
 public:
  virtual ~SpecialFunctionsAbs() = default;
  // Runs the function as one called by the PLC (parameters of kind `Param::Kind16`, the
  // request's flag as value); the completion comes once, after the
  // function returned or, when it keeps it, when it finishes.
  virtual void ExecuteWithCompletion(std::uint16_t id, std::uint16_t parameter1, std::uint16_t parameter2, bool flag,
                                     const boost::function<void()>& completion) = 0;
  // Runs the function for another caller than the PLC (caller as the
  // table numbers them; 1 for a graph block's archive confirmation), with
  // two parameters of kind `Param::Kind16`; false when it did not run.
  virtual bool Execute(std::uint16_t /*id*/, std::uint32_t /*parameter1*/, std::uint32_t /*parameter2*/, int /*caller*/,
                       std::int16_t /*value*/) {
    return false;
  }
  // Runs the function by id when the caller may run it; true when the id
  // was found and the caller allowed, whatever the function answered.
  virtual bool Execute(std::uint16_t /*id*/, const Param& /*first*/, const Param& /*second*/, ButtonBase* /*button*/,
                       Caller /*caller*/, std::int16_t /*value*/) {
    return false;
  }
  // The PLC's path: the PLC command table first, then Execute as caller
  // Plc; the completion is called once unless the function took it over.
  // The result is the function's (or Execute's).
  virtual bool ExecuteFromPlc(std::uint16_t /*id*/, const Param& /*first*/, const Param& /*second*/,
                              std::int16_t /*value*/, const Completion& completion) {
    if (completion) completion();
    return false;
  }
};

// While no table exists (before the GUI runner, or where nothing runs
// functions): no function runs, and the request is over at once.
class SpecialFunctionsNull : public SpecialFunctionsAbs {
 public:
  void ExecuteWithCompletion(std::uint16_t, std::uint16_t, std::uint16_t, bool,
                             const boost::function<void()>& completion) override {
    if (completion) completion();
  }
};

}  // namespace SF
