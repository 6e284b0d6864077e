#include "app/factory/RunnerAlarmTexts.h"

#include "render/RunnerGUIImpl.h"

#include <utility>

RunnerAlarmTexts::RunnerAlarmTexts(RunnerOf runnerOf) : m_runnerOf(std::move(runnerOf)) {}

RunnerGUI* RunnerAlarmTexts::Runner() const {
  if (m_runnerOf) return m_runnerOf();
  return RunnerGUIImpl::Instance();
}

std::string RunnerAlarmTexts::GetAlarmText(std::uint32_t textId) const {
  RunnerGUI* runner = Runner();
  const std::string* text = runner ? runner->GetTextOfTable1(textId) : nullptr;
  return text ? *text : std::string();
}

std::string RunnerAlarmTexts::GetProjectText(std::uint32_t textId) const {
  RunnerGUI* runner = Runner();
  const std::string* text = runner ? runner->GetText(textId) : nullptr;
  return text ? *text : std::string();
}
