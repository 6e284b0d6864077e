/*
 * Keeps a text field in step with a clock record. While the screen is active the display is an
 * observer of the clock, so a refresh goes through Redraw and OnValueChanged to
 * DateTimeTextAction, which formats the clock and passes the text to SetStateText. That method
 * redraws only when the text differs.
 */
#include "controls/fields/ClockDisplay.h"

#include "controls/buttons/ValueActions.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/TextLayer.h"

namespace KPN {
namespace Controls {

ClockDisplay::ClockDisplay(ScreenContainerAbs* owner, const uint8_t* record, const TableColors& frameSettings,
                           Utility::DateTime& clock)
    : ValueScreenControl(nullptr, owner, record, nullptr), m_clock(clock) {
  Layer* frame = CreateFrameLayer(this, frameSettings, record ? record[kFrameKindOffset] : 0, 1).release();
  if (frame) {
    SetFrameLayer(frame);
    AddFrameLayer(frame);
  }
}

ClockDisplay::~ClockDisplay() {
  // m_registered pairs each removal with an earlier add, so a display destroyed after OnScreenLeft
  // is not removed twice.
  if (m_registered) m_clock.RemoveDisplayObserver(this);
}

void ClockDisplay::SetStateText(uint32_t state, const std::string& text) {
  Layer* top = GetStateTopLayer(state);
  // The check makes the static_cast below valid.
  if (!top || !top->IsTextLayer()) return;
  if (m_shown.size() <= state) m_shown.resize(state + 1);
  if (m_shown[state] == text) return;
  m_shown[state] = text;
  static_cast<TextLayer*>(top)->SetText(text);
  InvalidateArea();
}

void ClockDisplay::OnScreenActivated() {
  if (!m_registered) m_clock.AddDisplayObserver(this);
  m_registered = true;
  // Refreshes were not observed while the screen was away, so the text is brought up to date at
  // once.
  OnValueChanged();
}

void ClockDisplay::OnScreenLeft() {
  if (m_registered) m_clock.RemoveDisplayObserver(this);
  m_registered = false;
}

void DateTimeTextAction::Execute(int32_t, int32_t) {
  if (!IsShown(m_target)) return;
  std::string text;
  m_target.GetClock().Format(text, m_pattern, false);
  m_target.SetStateText(0, text);
}

}  // namespace Controls
}  // namespace KPN
