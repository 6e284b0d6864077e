/*
 * Moves an object by interpolating between its relative position at StartMove and the target.
 */
#include "platform/guikit/CGUIAnimationMove.h"

#include "platform/guikit/CGUIObject.h"

CGUIAnimationMove::CGUIAnimationMove(CGUIObject* object, const eC_Value& targetX, const eC_Value& targetY,
                                     uint32_t durationMs)
    : CGUIAnimation(durationMs), m_object(object), m_toX(targetX), m_toY(targetY) {}

void CGUIAnimationMove::StartMove() {
  if (!m_object) return;
  m_fromX = m_object->GetRelXPos();
  m_fromY = m_object->GetRelYPos();
  Start();
}

void CGUIAnimationMove::Detach() {
  m_object = nullptr;
  Stop();
}

void CGUIAnimationMove::Step(float progress) {
  if (!m_object) return;
  // Computed from the start position at each step, so rounding does not add up: from 10 to 50,
  // progress 0.25 gives 20.
  m_object->SetRelXYPos(m_fromX + eC_FromFloat(eC_ToFloat(m_toX - m_fromX) * progress),
                        m_fromY + eC_FromFloat(eC_ToFloat(m_toY - m_fromY) * progress));
}
