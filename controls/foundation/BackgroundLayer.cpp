/*
 * Fills the inside of a control's frame with one colour. Draw takes the colour from GetDrawColour,
 * which settles condition, blink and alpha, and a ClipGuard limits the fill to the control.
 */
#include "controls/foundation/BackgroundLayer.h"

#include "controls/foundation/Control.h"
#include "platform/guikit/CGUIObject.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

// The previous clip is kept in m_previous, so nested guards must end in reverse order, as scoped
// locals do.
ClipGuard::ClipGuard(const CGUIRect& rect) { DrawRenderer::IntersectCliprect(rect, m_previous); }

ClipGuard::~ClipGuard() { DrawRenderer::SetCliprect(m_previous); }

BackgroundLayer::BackgroundLayer(Control* owner, const Layer* frameLayer, GUIColor_t colour, GUIColor_t blinkColour,
                                 bool blinks)
    : Layer(owner, frameLayer, KindBackground), m_colour(colour), m_blinkColour(blinkColour), m_blinks(blinks) {}

void BackgroundLayer::RegisterBlink() {
  if (m_blinks) AddOwnerToBlinkManager();
}

GUIColor_t BackgroundLayer::GetDrawColour() const {
  const Control* owner = GetOwner();
  GUIColor_t colour = m_colour;
  // A condition colour wins over blinking.
  if (owner && owner->IsConditionStyleColour())
    colour = owner->GetConditionValue();
  else if (m_blinks && IsBlinkPhaseOn())
    colour = m_blinkColour;
  return owner ? owner->ApplyAlpha(colour) : colour;
}

bool BackgroundLayer::Draw() {
  const Control* owner = GetOwner();
  if (!owner || !owner->GetKitObject()) return false;
  const GUIColor_t colour = GetDrawColour();
  // Tested after the owner's alpha is applied: 0x00FF0000 is skipped, 0x80FF0000 is filled.
  if ((colour & 0xFF000000u) == 0) return false;
  const CGUIRect r = GetInnerRect();
  if (!r.IsComprehensive()) return false;
  ClipGuard clip(owner->GetKitObject()->GetAbsRect());
  DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), colour);
  return true;
}

}  // namespace Controls
}  // namespace KPN
