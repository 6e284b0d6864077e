// Opening a screen for the alarm an alarm list has selected: the list packs
// the screen id and a copy of the alarm into a kit command, which the kit's
// command handler runs on its next pass, outside the touch or function that
// asked for it. A later change of the selection does not change the alarm.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "alarm/Alarm.h"
#include "platform/guikit/CGUICommand.h"

namespace KPN {
namespace Controls {

class ShowAlarmScreenCommand : public CGUICommand {
 public:
  static constexpr uint16_t kNoScreen = 0xFFFF;
  // Opens the screen with the alarm as its context.
  using Opener = std::function<void(uint16_t screenId, const Alarm::Alarm& alarm)>;

  ShowAlarmScreenCommand(uint16_t screenId, const Alarm::Alarm& alarm, Opener open)
      : m_alarm(alarm), m_screenId(screenId), m_open(std::move(open)) {}
  // Nothing for kNoScreen.
  void Do() override {
    if (m_screenId != kNoScreen && m_open) m_open(m_screenId, m_alarm);
  }
  const Alarm::Alarm& GetAlarm() const { return m_alarm; }
  uint16_t GetScreenId() const { return m_screenId; }

 private:
  Alarm::Alarm m_alarm;
  uint16_t m_screenId;
  Opener m_open;
};

// Holds one reference to its command; executing hands a further one to the
// kit's command handler, which drops it once the command has run.
class CommandAction {
 public:
  explicit CommandAction(std::shared_ptr<CGUICommand> command) : m_command(std::move(command)) {}
  void Execute() const;
  const std::shared_ptr<CGUICommand>& GetCommand() const { return m_command; }

 private:
  std::shared_ptr<CGUICommand> m_command;
};

}  // namespace Controls
}  // namespace KPN
