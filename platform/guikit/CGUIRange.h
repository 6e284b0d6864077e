// The value model of sliders and scroll bars: a value between a minimum and
// a maximum in steps, with the page size of the visible part.
#pragma once

#include <functional>

class CGUIRange {
 public:
  CGUIRange(int minimum = 0, int maximum = 100, int value = 0, int step = 1);

  // Clamps to the range and to the step grid; true when the value changed.
  bool SetValue(int value);
  int GetValue() const { return m_value; }
  void SetMinMax(int minimum, int maximum);
  int GetMinimum() const { return m_min; }
  int GetMaximum() const { return m_max; }
  void SetStepSize(int step) { m_step = step > 0 ? step : 1; }
  int GetStepSize() const { return m_step; }
  void SetPageSize(int page) { m_page = page > 0 ? page : 0; }
  int GetPageSize() const { return m_page; }
  // Reversed: the minimum lies at the far end (fraction 1).
  void SetReversed(bool on) { m_reversed = on; }
  bool IsReversed() const { return m_reversed; }
  // Position of the value as a fraction 0..1 of the range.
  float GetFraction() const;
  bool SetFraction(float fraction);

  void SetChangeHandler(std::function<void(int)> handler) { m_onChange = std::move(handler); }

 private:
  int m_min, m_max, m_value, m_step, m_page = 0;
  bool m_reversed = false;
  std::function<void(int)> m_onChange;
};
