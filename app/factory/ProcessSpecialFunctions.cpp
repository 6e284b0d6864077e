#include "app/factory/ProcessSpecialFunctions.h"

#include "render/RunnerGUIImpl.h"
#include "render/SpecialFunctionsAbs.h"

namespace Factory {

namespace {

// Key buttons and keyboards are made before the GUI runner builds its table
// and may outlive it: each call goes to the table of the runner that lives
// at that moment, and without one nothing runs.
class RunnerSpecialFunctions : public SF::SpecialFunctionsAbs {
 public:
  void ExecuteWithCompletion(std::uint16_t id, std::uint16_t parameter1, std::uint16_t parameter2, bool flag,
                             const boost::function<void()>& completion) override {
    if (SF::SpecialFunctionsAbs* table = Table())
      table->ExecuteWithCompletion(id, parameter1, parameter2, flag, completion);
    else if (completion)
      completion();
  }
  bool Execute(std::uint16_t id, std::uint32_t parameter1, std::uint32_t parameter2, int caller,
               std::int16_t value) override {
    SF::SpecialFunctionsAbs* table = Table();
    return table && table->Execute(id, parameter1, parameter2, caller, value);
  }
  bool Execute(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button,
               SF::Caller caller, std::int16_t value) override {
    SF::SpecialFunctionsAbs* table = Table();
    return table && table->Execute(id, first, second, button, caller, value);
  }
  bool ExecuteFromPlc(std::uint16_t id, const SF::Param& first, const SF::Param& second, std::int16_t value,
                      const SF::Completion& completion) override {
    if (SF::SpecialFunctionsAbs* table = Table()) return table->ExecuteFromPlc(id, first, second, value, completion);
    if (completion) completion();
    return false;
  }

 private:
  static SF::SpecialFunctionsAbs* Table() {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    return runner ? runner->GetSpecialFunctions() : nullptr;
  }
};

}  // namespace

std::shared_ptr<SF::SpecialFunctionsAbs> ProcessSpecialFunctions() {
  static const std::shared_ptr<SF::SpecialFunctionsAbs> functions = std::make_shared<RunnerSpecialFunctions>();
  return functions;
}

}  // namespace Factory
