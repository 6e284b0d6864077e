// A scroll bar: a slider whose knob length shows the visible part of the
// content (the range's page size) and that shows itself by its policy.
#pragma once

#include "platform/guikit/CGUISlider.h"

#include <cstdint>
#include <functional>

class CGUIScrollBar : public CGUISlider {
 public:
  enum Policy_t { SHOW_WHEN_NEEDED = 0, SHOW_ALWAYS = 1, SHOW_NEVER = 2 };

  CGUIScrollBar(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                const eC_Value& height, bool vertical, ObjectHandle_t id = NO_HANDLE);

  eC_Bool DoDraw() override;
  void SetPolicy(int policy);
  int GetPolicy() const { return m_policy; }
  // Content and visible size in pixels; updates range, page and visibility.
  void SetContent(int contentSize, int visibleSize);
  bool IsNeeded() const { return m_needed; }
  // Called with the new value when the user moves the knob.
  void SetMovedHandler(std::function<void(int)> handler) { m_moved = std::move(handler); }
  // The opacity the bar is drawn with (255: as its colours say).
  void SetAlpha(uint8_t alpha) { m_alpha = alpha; }
  uint8_t GetAlpha() const { return m_alpha; }

 protected:
  eC_Value GetKnobLength() const override;
  void OnKnobMoved() override;

 private:
  uint32_t Faded(uint32_t colour) const;
  std::function<void(int)> m_moved;
  uint8_t m_alpha = 255;
  void ApplyPolicy();
  int m_policy = SHOW_WHEN_NEEDED;
  bool m_needed = false;
};
