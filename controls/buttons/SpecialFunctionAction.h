// The action of key and special-function buttons: runs one special
// function with its two parameters (a number and a text each) and the
// button as caller.
#pragma once

#include <cstdint>
#include <string>

#include "controls/buttons/Action.h"

namespace SF {
class SpecialFunctionsAbs;
}

namespace KPN {
namespace Controls {

class ButtonBase;

struct SpecialFunctionParam {
  uint32_t number = 0;
  std::string text;
};

class SpecialFunctionAction : public Action {
 public:
  static constexpr int16_t kNoValue = -1;  // 0xFFFF

  // functions may be null (nothing runs).
  SpecialFunctionAction(SF::SpecialFunctionsAbs* functions, uint16_t id, SpecialFunctionParam first,
                        SpecialFunctionParam second, ButtonBase* button)
      : m_functions(functions), m_id(id), m_first(std::move(first)), m_second(std::move(second)), m_button(button) {}
  void Execute(int32_t, int32_t) override;
  uint16_t GetId() const { return m_id; }
  const SpecialFunctionParam& GetFirst() const { return m_first; }
  const SpecialFunctionParam& GetSecond() const { return m_second; }

 private:
  SF::SpecialFunctionsAbs* m_functions;
  uint16_t m_id;
  SpecialFunctionParam m_first;
  SpecialFunctionParam m_second;
  ButtonBase* m_button;
};

}  // namespace Controls
}  // namespace KPN
