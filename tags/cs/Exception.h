#pragma once
// Errors of the control/status exchange.

#include <stdexcept>
#include <string>

namespace Tag {
namespace CS {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& text) : std::runtime_error(text) {}
};

class InvalidSlotIndex : public Exception {
 public:
  InvalidSlotIndex() : Exception("ControlStatus/DateTime: Slot has invalid index") {}
};

// A control or status word index beyond the words a communication has.
class InvalidWordIndex : public Exception {
 public:
  InvalidWordIndex() : Exception("ControlStatus: Invalid word index") {}
};

}  // namespace CS
}  // namespace Tag
