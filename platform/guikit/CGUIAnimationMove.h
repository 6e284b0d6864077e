// Moves an object in a straight line to a target position over a duration.
#pragma once

#include "platform/guikit/CGUIAnimation.h"
#include "platform/guikit/GUITypes.h"

class CGUIObject;

class CGUIAnimationMove : public CGUIAnimation {
 public:
  CGUIAnimationMove(CGUIObject* object, const eC_Value& targetX, const eC_Value& targetY, uint32_t durationMs);

  // Starts from the object's position at this moment.
  void StartMove();
  CGUIObject* GetObject() const { return m_object; }
  // The object went away: the animation stops touching it.
  void Detach();

 protected:
  void Step(float progress) override;

 private:
  CGUIObject* m_object;
  eC_Value m_fromX = 0, m_fromY = 0, m_toX, m_toY;
};
