// A composite that scrolls its content by finger: dragging moves the
// children, a release with speed keeps them moving until the inertia stops
// them; scroll bars (by policy) show the position. Scrolling is vertical,
// horizontal or both. Kinetic movement can be switched off per axis, and a
// snap target makes the movement end with a child of the content at the
// view's start.
#pragma once

#include "platform/guikit/CGUICompositeObject.h"
#include "platform/guikit/CGUIScrollBar.h"

class CGUITouchScrollView : public CGUICompositeObject {
 public:
  CGUITouchScrollView(CGUICompositeObject* parent, const eC_Value& x, const eC_Value& y, const eC_Value& width,
                      const eC_Value& height, bool vertical = true, bool horizontal = false,
                      ObjectHandle_t id = NO_HANDLE);

  // Children go into the scrolled content.
  bool AddObject(CGUIObject* object) override;
  bool RemoveObject(CGUIObject* object) override;
  CGUICompositeObject* GetContainer() const { return m_container; }

  eC_Bool DoButtonDown(const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& absX, const eC_Value& absY) override;
  eC_Bool DoDragEnd(const eC_Value& absX, const eC_Value& absY) override;
  void DoAnimate(const eC_Value& times) override;

  // Scroll position: how far the content is moved up and left (pixels, 16.16).
  eC_Value GetScrollPosX() const { return m_scrollX; }
  eC_Value GetScrollPosY() const { return m_scrollY; }
  // Jumps (animated false) or glides there; clamped to the content.
  void ScrollTo(const eC_Value& x, const eC_Value& y, bool animated = false);
  void SetScrollingEnabled(bool on) { m_enabled = on; }
  bool IsScrollingEnabled() const { return m_enabled; }
  // Speed loss per 20 ms tick of the kinetic movement, as a divisor.
  void SetScrollingInertia(float inertia) { m_inertia = inertia; }
  float GetScrollingInertia() const { return m_inertia; }
  eC_Value GetKineticSpeedX() const { return m_speedX; }
  eC_Value GetKineticSpeedY() const { return m_speedY; }
  void SetKineticSpeed(const eC_Value& x, const eC_Value& y) { m_speedX = x, m_speedY = y; }
  // Whether a release with speed keeps the content moving, per axis.
  void SetKineticScrolling(bool vertical, bool horizontal) { m_kineticV = vertical, m_kineticH = horizontal; }
  bool IsKineticVertical() const { return m_kineticV; }
  bool IsKineticHorizontal() const { return m_kineticH; }
  // How far the content may be pulled past its ends, as a part of the
  // view's size (16.16); it springs back on release.
  void SetBounceBackFactor(const eC_Value& factor) { m_bounce = factor; }
  eC_Value GetBounceBackFactor() const { return m_bounce; }
  // Snap target: direction 0 none, 1 horizontal, 2 vertical; a child is
  // taken as target when its start lies within the centre distance of
  // where the movement would end.
  void SetTargetDirection(int direction) { m_targetDirection = direction; }
  int GetTargetDirection() const { return m_targetDirection; }
  void SetTargetPositionCenter(const eC_Value& centre) { m_targetCentre = centre; }
  eC_Value GetTargetPositionCenter() const { return m_targetCentre; }
  void SetOnlyScrollToDirectChildren(bool on) { m_directChildren = on; }
  // The axes the content scrolls along.
  void SetScrollAxes(bool vertical, bool horizontal) { m_vertical = vertical, m_horizontal = horizontal; }
  bool ScrollsVertically() const { return m_vertical; }
  bool ScrollsHorizontally() const { return m_horizontal; }
  // The child of the content the view would snap to now; null without target.
  CGUIObject* GetSnapTarget() const;
  // Brings a child of the content to the view's start.
  void ScrollToObject(CGUIObject* child, bool animated);
  bool IsGliding() const { return m_gliding && IsAnimating(); }
  bool IsMoving() const { return IsAnimating(); }

  CGUIScrollBar* GetVerticalScrollBar() const { return m_vBar; }
  CGUIScrollBar* GetHorizontalScrollBar() const { return m_hBar; }
  void SetScrollBarPolicies(int vertical, int horizontal);
  // Puts bar in the place of the view's bar of that axis (destroyed; its
  // policy carries over); the user's moves of the bar scroll the view.
  // False, and bar untouched, when the view has no bar there.
  bool ReplaceScrollBar(bool vertical, CGUIScrollBar* bar);
  // Size of the content from its children; updates the scroll bars.
  void UpdateScrollBars();
  eC_Value GetContentWidth() const;
  eC_Value GetContentHeight() const;

 private:
  void Apply(eC_Value x, eC_Value y);
  // Where along the snap axis the content would come to rest.
  CGUIObject* TargetNear(eC_Value position) const;
  eC_Value Overscroll(bool vertical) const;

  CGUICompositeObject* m_container;
  CGUIScrollBar* m_vBar;
  CGUIScrollBar* m_hBar;
  bool m_vertical, m_horizontal;
  bool m_enabled = true;
  float m_inertia = 5.0f;
  eC_Value m_scrollX = 0, m_scrollY = 0;
  eC_Value m_speedX = 0, m_speedY = 0;
  eC_Value m_targetX = 0, m_targetY = 0;
  bool m_gliding = false;
  bool m_kineticV = true, m_kineticH = true;
  eC_Value m_bounce = 0;
  int m_targetDirection = 0;
  eC_Value m_targetCentre = 0;
  bool m_directChildren = false;
  bool m_pulling = false;
};
