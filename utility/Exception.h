// The utility library's exception: a message that what() returns.
#pragma once

#include <exception>
#include <string>

namespace KPN {
namespace Utility {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : m_message(std::move(message)) {}
  const char* what() const noexcept override { return m_message.c_str(); }

 private:
  std::string m_message;
};

}  // namespace Utility
}  // namespace KPN
