// The alarm texts of the GUI runner's current language: the language file's
// "error" table holds the alarm texts, its standard table the project texts
// that an alarm's value selects (the texts that list boxes show). The runner
// is looked up on every call, so the texts follow a change of language, and
// the alarm service, built before the runner and released after it, answers
// empty texts while there is none.
#pragma once

#include "alarm/TextSourceAbs.h"

#include <cstdint>
#include <functional>
#include <string>

class RunnerGUI;

class RunnerAlarmTexts : public Alarm::TextSourceAbs {
 public:
  using RunnerOf = std::function<RunnerGUI*()>;
  // The process's runner when runnerOf is empty.
  explicit RunnerAlarmTexts(RunnerOf runnerOf = RunnerOf());

  std::string GetAlarmText(std::uint32_t textId) const override;
  std::string GetProjectText(std::uint32_t textId) const override;

 private:
  RunnerGUI* Runner() const;

  RunnerOf m_runnerOf;
};
