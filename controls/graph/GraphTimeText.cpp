#include "controls/graph/GraphTimeText.h"

#include "controls/buttons/Button.h"
#include "controls/graph/GraphLinkRegistry.h"
#include "controls/graph/GraphTimeFormat.h"
#include "project/values/Value.h"

namespace KPN {
namespace Controls {

namespace {

bool IsTimeKind(uint16_t kind) {
  return kind >= GraphLinkRegistry::kStartTime && kind <= GraphLinkRegistry::kRulerTime;
}

}  // namespace

GraphTimeText::GraphTimeText(std::shared_ptr<Value> time, Control* button, const std::string& formatName, uint16_t kind)
    : m_button(button), m_kind(kind) {
  if (!IsTimeKind(kind)) return;
  m_time = std::move(time);
  m_formatter = CreateGraphTimeFormatter(formatName);
}

std::string GraphTimeText::Format() const {
  if (!m_time || !m_formatter) return std::string();
  const uint64_t ms = m_time->GetUInt64();
  return m_formatter->Format(&ms);
}

void GraphTimeText::Refresh() {
  auto* text = dynamic_cast<TextButton*>(m_button);
  if (!text || !m_time) return;
  text->SetStateText(0, Format());
}

void GraphTimeTextRefresh::OnValueChanged() {
  if (auto* source = dynamic_cast<GraphTimeText*>(m_button.GetValueSource())) source->Refresh();
}

}  // namespace Controls
}  // namespace KPN
