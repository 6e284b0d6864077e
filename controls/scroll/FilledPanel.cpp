/*
 * Draws a one-colour rectangle behind its child controls and, when a page host is set, hands
 * visibility decisions to that host. A tag change then reaches the host through OnTagChanged(),
 * while ApplyVisibilityConditions() stays passive.
 */
#include "controls/scroll/FilledPanel.h"

#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "project/file/ByteFields.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

namespace {
// The fields are read as signed 16-bit numbers, so 0xFFF6 is -10 and a panel may start left of or
// above its parent.
CGUIRect HeaderRect(const uint8_t* header) {
  const eC_Value x = eC_FromInt(static_cast<int16_t>(DeSer::U16At(header, 14)));
  const eC_Value y = eC_FromInt(static_cast<int16_t>(DeSer::U16At(header, 16)));
  const eC_Value right = eC_FromInt(static_cast<int16_t>(DeSer::U16At(header, 18)));
  const eC_Value bottom = eC_FromInt(static_cast<int16_t>(DeSer::U16At(header, 20)));
  return CGUIRect(x, y, right, bottom);
}

// The screen's host decides if there is one; otherwise the object's own visibility does.
bool Drawable(const Control& control, const CGUIObject& kit) {
  auto* screen = dynamic_cast<ScreenContainer*>(control.GetOwner());
  ScreenContainerHostAbs* host = screen ? screen->GetHost() : nullptr;
  return host ? host->NeedsDrawing(kit) : !kit.IsInvisible();
}
}  // namespace

FilledPanel::FilledPanel(CGUICompositeObject* parent, ScreenContainerAbs* owner, const uint8_t* header,
                         uint32_t fillColour)
    : CompositeControl(parent, owner, HeaderRect(header), false, false, false), m_fillColour(fillColour) {
  SetTypeId(kTypeId);
}

FilledPanel::~FilledPanel() = default;

eC_Bool FilledPanel::DoDraw() {
  // The top byte is alpha: 0x00FF0000 draws nothing.
  if ((m_fillColour & 0xFF000000u) == 0) return false;
  if (!Drawable(*this, *this)) return false;
  const CGUIRect r = GetAbsRect();
  DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), m_fillColour);
  return true;
}

void FilledPanel::OnTagChanged(DataModel::DataAbs* data) {
  // The base class handles the change first, for pages too.
  CompositeControl::OnTagChanged(data);
  if (m_pageHost && VisibilityConditionConcerns(data)) m_pageHost->OnPageConditionChanged(data);
}

bool FilledPanel::ApplyVisibilityConditions(const DataModel::DataAbs* data, bool forced) {
  // A page's view lays it out or leaves it out; the page never hides itself.
  if (m_pageHost) return false;
  return CompositeControl::ApplyVisibilityConditions(data, forced);
}

}  // namespace Controls
}  // namespace KPN
