// A scroll bar: a slider whose knob length shows the visible part of the
// content (the range's page size) and that shows itself by its policy.
#pragma once

#include "platform/guikit/CGUISlider.h"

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

protected:
    eC_Value GetKnobLength() const override;

private:
    void ApplyPolicy();
    int m_policy = SHOW_WHEN_NEEDED;
    bool m_needed = false;
};
