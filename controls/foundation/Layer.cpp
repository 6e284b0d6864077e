/*
 * Supplies the shared part of all layers: the drawing rectangle inside the owner's frame, the
 * layer alpha, the blink phase and neutral zoom and pan answers. Each helper tolerates a missing
 * owner or kit object, since a layer may exist before it has either.
 */
#include "controls/foundation/Layer.h"

#include "controls/foundation/Control.h"
#include "platform/guikit/CGUIObject.h"
#include "render/BlinkManager.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

Layer::Layer(Control* owner, const Layer* frameLayer, const FrameProperties& record, uint32_t extra, Kind kind)
    : m_owner(owner), m_frameLayer(frameLayer), m_record(record), m_extra(extra), m_kind(kind) {}

Layer::Layer(Control* owner, const Layer* frameLayer, Kind kind)
    : Layer(owner, frameLayer, FrameProperties(), 0, kind) {}

Layer::~Layer() = default;

bool Layer::IsShown() const {
  // Needs both a disabled kit object and an active condition (index 0 or above); a missing kit
  // object gives false.
  const CGUIObject* kit = m_owner ? m_owner->GetKitObject() : nullptr;
  return kit && kit->IsDisabled() && m_owner->GetActiveCondition() >= 0;
}

bool Layer::Pan(uint32_t, const eC_Value&, const eC_Value&) { return false; }
bool Layer::Zoom(const eC_Value&, const eC_Value&, const eC_Value&) { return false; }
bool Layer::StartZoomIn(const eC_Value&, const eC_Value&) { return false; }
bool Layer::StartZoomOut(const eC_Value&, const eC_Value&) { return false; }

void Layer::DrawSeparator(const eC_Value&, const eC_Value&, const eC_Value&) {}

GUIColor_t Layer::ApplyLayerAlpha(GUIColor_t colour) const {
  // With layer alpha 0x80, 0xFF102030 becomes 0x80102030, while 0x00102030 stays unchanged.
  if ((colour & 0xFF000000u) == 0) return colour;
  return (colour & 0x00FFFFFFu) | (static_cast<GUIColor_t>(m_alpha) << 24);
}

CGUIRect Layer::GetInnerRect() const {
  const CGUIObject* kit = m_owner ? m_owner->GetKitObject() : nullptr;
  // Deliberately inverted, so that a caller testing IsComprehensive skips drawing.
  if (!kit) return CGUIRect(0, 0, -1, -1);
  CGUIRect r = kit->GetAbsRect();
  if (m_frameLayer) {
    // The border comes off all four sides: 0 to 100 with width 4 leaves 4 to 96.
    const eC_Value w = m_frameLayer->GetBorderWidth();
    r = CGUIRect(r.GetX1() + w, r.GetY1() + w, r.GetX2() - w, r.GetY2() - w);
  }
  return r;
}

bool Layer::IsBlinkPhaseOn() {
  const BlinkManager* manager = BlinkManager::Instance();
  // Without a manager the phase is off, so layers keep their normal look.
  return manager && manager->IsHiddenPhase();
}

void Layer::AddOwnerToBlinkManager() const {
  BlinkManager* manager = BlinkManager::Instance();
  if (manager && m_owner && m_owner->GetKitObject()) manager->Add(m_owner->GetKitObject());
}

}  // namespace Controls
}  // namespace KPN
