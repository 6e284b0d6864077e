#pragma once
// The runtime's reaction to remote-control events: the driver calls OnEvent
// on its own thread; the event becomes a command that runs on the GUI
// thread and hands the command code and flag to the registered target.

#include "platform/guikit/CGUICommand.h"

#include <cstdint>

namespace Tag {
namespace RemoteControl {

// The object the application registers (at boot) to receive the commands.
class TargetAbs {
 public:
  virtual ~TargetAbs() = default;
  // GUI thread. Codes 0x12, 0x13 and 0x15.
  virtual void OnRemoteControlCommand(std::uint32_t code, std::uint8_t flag) = 0;
};

// The GUI command an event turns into.
class Command : public CGUICommand {
 public:
  Command(std::uint32_t code, std::uint8_t flag, TargetAbs* target) : m_code(code), m_flag(flag), m_target(target) {}
  void Do() override;

  std::uint32_t GetCode() const { return m_code; }
  std::uint8_t GetFlag() const { return m_flag; }
  TargetAbs* GetTarget() const { return m_target; }

 private:
  std::uint32_t m_code;
  std::uint8_t m_flag;
  TargetAbs* m_target;
};

// Command code for a driver event; 0 for an event that posts nothing.
std::uint32_t CommandCodeOf(std::uint32_t event);

// Stores the target (also when registering fails) and registers OnEvent.
// A failure raises the access-failed system message.
void SetCallback(TargetAbs* target);
// With a target stored: unregisters OnEvent and clears the target (also
// when unregistering fails). Without one: nothing.
void RemoveCallback();
TargetAbs* GetCallbackTarget();

// Any thread (the driver's).
void OnEvent(std::uint32_t event, std::uint8_t flag);

// Raises "Accessing '<what>' failed with error '<error>' !" when error is
// non-zero; the runtime goes on.
void ReportFailure(const char* what, std::uint32_t error);

}  // namespace RemoteControl
}  // namespace Tag
