// The clock display (type id `ItemType::Clock`): shows the current date or time in the
// project's pattern. While its screen is active it follows the runtime's
// clock record, whose every refresh runs its value handler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/Action.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "device/DateTime.h"

namespace KPN {
namespace Controls {

class ClockDisplay : public ValueScreenControl, public Utility::DateTimeDisplayObserver {
 public:
  static constexpr uint16_t kTypeId = 1011;
  // clock: the record it follows while its screen is active (not owned).
  ClockDisplay(ScreenContainerAbs* owner, const uint8_t* record, const TableColors& frameSettings,
               Utility::DateTime& clock);
  ~ClockDisplay() override;

  // The text of the state's top text layer; a text equal to the shown one
  // draws nothing again.
  void SetStateText(uint32_t state, const std::string& text);
  void OnScreenActivated() override;
  void OnScreenLeft() override;
  // The clock record changed.
  void Redraw() override { OnValueChanged(); }
  Utility::DateTime& GetClock() const { return m_clock; }

 private:
  Utility::DateTime& m_clock;
  bool m_registered = false;
  std::vector<std::string> m_shown;
};

// The value handler of clock displays: the clock formatted by the pattern
// becomes the state-0 text.
class DateTimeTextAction : public Action {
 public:
  DateTimeTextAction(ClockDisplay& target, std::string pattern) : m_target(target), m_pattern(std::move(pattern)) {}
  void Execute(int32_t, int32_t) override;
  const std::string& GetPattern() const { return m_pattern; }

 private:
  ClockDisplay& m_target;
  std::string m_pattern;
};

}  // namespace Controls
}  // namespace KPN
