// Where the alarm texts come from: the alarm text and the project text of a
// text id in the current language. The GUI runner holds those tables; the
// process assembly passes an adapter over it.
#pragma once

#include <cstdint>
#include <string>

namespace Alarm {

class TextSourceAbs {
 public:
  virtual ~TextSourceAbs() {}
  virtual std::string GetAlarmText(std::uint32_t textId) const = 0;
  virtual std::string GetProjectText(std::uint32_t textId) const = 0;
};

// No texts (before the runner has loaded any).
class TextSourceNull : public TextSourceAbs {
 public:
  std::string GetAlarmText(std::uint32_t) const override { return std::string(); }
  std::string GetProjectText(std::uint32_t) const override { return std::string(); }
};

}  // namespace Alarm
