// The error thrown when a synchronisation object or a thread cannot be
// created. Its message is always empty; the code is 0 or a system error.
#pragma once

#include <stdexcept>

namespace KPN {
namespace Utility {

class SystemError : public std::runtime_error {
 public:
  explicit SystemError(int code) : std::runtime_error(""), m_code(code) {}
  int GetCode() const { return m_code; }

 private:
  int m_code;
};

}  // namespace Utility
}  // namespace KPN
