/*
 * Carries driver events to the GUI thread: OnEvent translates the event and queues a Command
 * holding the target current at that moment, and Do later delivers it. The atomic target pointer
 * is what the threads share.
 */
#include "tags/remote/Callback.h"

#include "platform/guikit/CGUICommandHandler.h"
#include "sysmsg/SystemMessage.h"
#include "tags/remote/DriverAbs.h"

#include <atomic>
#include <memory>
#include <string>

namespace Tag {
namespace RemoteControl {

namespace {
std::atomic<TargetAbs*> g_target{nullptr};
}  // namespace

void Command::Do() {
  if (m_target != nullptr) m_target->OnRemoteControlCommand(m_code, m_flag);
}

std::uint32_t CommandCodeOf(std::uint32_t event) {
  switch (event) {
    case 0: return 0x12;
    case 1: return 0x13;
    case 2: return 0x15;
    default: return 0;
  }
}

void ReportFailure(const char* what, std::uint32_t error) {
  if (error != 0) SystemMessage::AccessFailed(what, std::to_string(error), SystemMessage::ActionContinue);
}

void SetCallback(TargetAbs* target) {
  // Stored before registering, so that an event arriving at once already finds its target.
  g_target.store(target);
  ReportFailure("RemoteControl Set callback function", GetDriver().RegisterCallback(&OnEvent));
}

void RemoveCallback() {
  if (g_target.load() == nullptr) return;
  const std::uint32_t error = GetDriver().UnregisterCallback(&OnEvent);
  // Commands already queued keep their own copy of the pointer, so the target must outlive them.
  g_target.store(nullptr);
  ReportFailure("RemoteControl remove callback function", error);
}

TargetAbs* GetCallbackTarget() { return g_target.load(); }

void OnEvent(std::uint32_t event, std::uint8_t flag) {
  const std::uint32_t code = CommandCodeOf(event);
  // Zero doubles as "no command": event 3, for example, queues nothing.
  if (code == 0) return;
  CGUICommandHandler::Instance().AddCommand(std::make_shared<Command>(code, flag, g_target.load()));
}

}  // namespace RemoteControl
}  // namespace Tag
