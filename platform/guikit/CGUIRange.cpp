/*
 * Keeps an integer value within its bounds and tells one handler when it changes; fractions become
 * values and go through SetValue.
 */
#include "platform/guikit/CGUIRange.h"

CGUIRange::CGUIRange(int minimum, int maximum, int value, int step)
    : m_min(minimum), m_max(maximum < minimum ? minimum : maximum), m_value(minimum), m_step(step > 0 ? step : 1) {
  SetValue(value);
}

bool CGUIRange::SetValue(int value) {
  if (value < m_min) value = m_min;
  if (value > m_max) value = m_max;
  // Snaps down to the grid counted from the minimum: in 0..10 with steps of 4, 10 becomes 8.
  value = m_min + (value - m_min) / m_step * m_step;
  if (value == m_value) return false;
  m_value = value;
  if (m_onChange) m_onChange(value);
  return true;
}

void CGUIRange::SetMinMax(int minimum, int maximum) {
  m_min = minimum;
  m_max = maximum < minimum ? minimum : maximum;
  // Clamp the current value into the new bounds.
  int value = m_value < m_min ? m_min : m_value > m_max ? m_max : m_value;
  if (value != m_value) {
    m_value = value;
    if (m_onChange) m_onChange(value);
  }
}

float CGUIRange::GetFraction() const {
  // An empty range has no length to divide by, so it counts as fraction 0.
  const float f = m_max == m_min ? 0.0f : static_cast<float>(m_value - m_min) / static_cast<float>(m_max - m_min);
  return m_reversed ? 1.0f - f : f;
}

bool CGUIRange::SetFraction(float fraction) {
  if (fraction < 0) fraction = 0;
  if (fraction > 1) fraction = 1;
  if (m_reversed) fraction = 1 - fraction;
  // Adding 0.5 rounds to the nearest value: 0.26 of 0..10 gives 3.1, cut to 3.
  return SetValue(m_min + static_cast<int>(fraction * static_cast<float>(m_max - m_min) + 0.5f));
}
