// The utility library's exception: a message that what() returns.
#pragma once

#include <exception>
#include <string>

namespace KPN {
namespace Utility {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace Utility
}  // namespace KPN
