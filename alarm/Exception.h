// The exceptions of the alarm subsystem.
#pragma once

#include <stdexcept>
#include <string>

namespace Alarm {

// A handler for this base also catches the types below; what() returns the text given here.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& text) : std::runtime_error(text) {}
};

class HistoryLoadingFailed : public Exception {
 public:
  HistoryLoadingFailed() : Exception("Loading history failed") {}
};

// Thrown by the FlashHistory constructor when a segment can be neither opened nor created.
class NoMemoryFound : public Exception {
 public:
  NoMemoryFound() : Exception("NO HISTORY MEMORY FOUND") {}
};

class GettingHistoryFailed : public Exception {
 public:
  GettingHistoryFailed() : Exception("Getting the history from server failed") {}
};

}  // namespace Alarm
