#include "controls/graph/LinkedTextList.h"

#include "utility/ByteOrder.h"

#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/graph/GraphCurveList.h"
#include "controls/graph/TrendGraphAbs.h"
#include "render/DrawRenderer.h"

namespace KPN {
namespace Controls {

namespace {}  // namespace

LinkedTextList::LinkedTextList(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frames,
                               const VisualProperties& text, const std::vector<uint8_t>& listRecord)
    : CompositeControl(nullptr, owner, CGUIRect(), true, false, false),
      m_linkedIndex(listRecord.size() >= 4 ? KPN::Utility::U32At(listRecord.data(), 0) : 0),
      m_options(listRecord.size() > 4 ? listRecord[4] : 0),
      m_flag(listRecord.size() > 5 && (listRecord[5] & 1) != 0),
      m_text(text) {
  if (header) ScreenControl::SetRectFromRecord(*this, header);
  eC_Value inset = 0;
  Layer* frame = CreateFrameLayer(this, frames, header ? header[kFrameKindOffset] : 0, 1).release();
  if (frame) {
    SetFrameLayer(frame);
    AddFrameLayer(frame);
    inset = frame->GetBorderWidth();
  }
  const eC_Value width = GetWidth() - 2 * inset, height = GetHeight() - 2 * inset;
  m_client = width > 0 && height > 0 ? CGUIRect::FromSize(inset, inset, width, height) : CGUIRect();
}

LinkedTextList::~LinkedTextList() = default;

Control* LinkedTextList::FindLinked() {
  if (m_linked) return m_linked;
  auto* screen = dynamic_cast<ScreenContainer*>(GetOwner());
  m_linked = screen ? screen->FindGraph(static_cast<int32_t>(m_linkedIndex)) : nullptr;
  return m_linked;
}

uint32_t LinkedTextList::GetLinkedGraphIndex() {
  Control* graph = FindLinked();
  return graph ? static_cast<uint32_t>(graph->GetIndex()) : 0;
}

void LinkedTextList::OnScreenActivated() {
  auto* graph = dynamic_cast<TrendGraphAbs*>(FindLinked());
  if (!graph || m_list) return;
  m_curves.reset(new GraphCurveEntries(*graph));
  m_list = MakeGraphCurveList(this, GetOwner(), m_client, *graph, *m_curves, eC_ToInt(kSpacing), false);
}

eC_Bool LinkedTextList::DoDraw() {
  if (!m_list || !m_linked) return false;
  const CGUIRect r = GetAbsRect();
  DrawRenderer::FillRect(r.GetX1(), r.GetY1(), r.GetX2(), r.GetY2(), ApplyAlpha(m_text.GetBackgroundColor()));
  return true;
}

LinkedTextList* FindGraphScrollArea(const ScreenContainer& screen, uint32_t graphIndex) {
  const std::deque<Control*>* lists = screen.GetControlsByType().Find(LinkedTextList::kTypeId);
  if (!lists) return nullptr;
  for (Control* control : *lists) {
    auto* list = dynamic_cast<LinkedTextList*>(control);
    if (list && list->GetLinkedGraphIndex() == graphIndex) return list;
  }
  return nullptr;
}

}  // namespace Controls
}  // namespace KPN
