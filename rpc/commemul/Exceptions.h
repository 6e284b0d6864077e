// Commands that a web process refuses to forward to its runtime.
#pragma once

#include <stdexcept>

namespace CommEmulQ2Q {
namespace Rpc {

class LogicException : public std::logic_error {
 public:
  LogicException() : std::logic_error("Command not supported") {}
};

class EnableFileLoggerNotSupported : public LogicException {};
class DisableFileLoggerNotSupported : public LogicException {};
class SetFileLoggerLevelNotSupported : public LogicException {};
class EnableErrorLogInFileLoggerNotSupported : public LogicException {};
class SuspendThreadNotSupported : public LogicException {};
class ResumeThreadNotSupported : public LogicException {};

}  // namespace Rpc
}  // namespace CommEmulQ2Q
