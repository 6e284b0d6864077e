/*
 * Runs two timers around one menu pointer: the opener turns an armed tap into Toggle, and the
 * auto-close timer ends an unused menu. The toggle and the menu point at each other, and whichever
 * goes first clears the other's pointer.
 */
#include "controls/graph/GraphMenuToggle.h"

#include "controls/graph/TrendGraphAbs.h"
#include "platform/guikit/CGUIObject.h"
#include "sysmsg/SystemMessage.h"

namespace KPN {
namespace Controls {

GraphMenuBase::~GraphMenuBase() {
  // After a deletion from outside, the auto-close timer finds no menu and stops itself.
  if (m_toggle) m_toggle->m_menu = nullptr;
}

GraphMenuToggle::GraphMenuToggle(TrendGraphAbs& graph, uint32_t clickDelayMs, MenuMaker maker)
    : m_graph(graph),
      m_delayMs(clickDelayMs),
      m_maker(std::move(maker)),
      m_opener([this] { OnOpenerDue(); }),
      m_autoClose([this] { OnMenuTimer(); }) {}

GraphMenuToggle::~GraphMenuToggle() {
  Cancel();
  Close();
}

void GraphMenuToggle::Arm() {
  if (m_armed) return;
  m_armed = true;
  m_opener.StartAnimation(m_delayMs);
}

void GraphMenuToggle::Cancel() {
  if (!m_armed) return;
  m_armed = false;
  m_opener.StopAnimation();
}

void GraphMenuToggle::OnOpenerDue() {
  if (!m_armed) return;
  m_armed = false;
  m_opener.StopAnimation();
  Toggle();
}

void GraphMenuToggle::Toggle() {
  // A pending press uses up this call, so the menu neither opens nor closes.
  if (m_graph.IsPressPending()) {
    m_graph.ClearPendingPress();
    return;
  }
  if (!m_graph.IsMenuAllowed()) return;
  if (m_menu) {
    Close();
    return;
  }
  const CGUIRect rect = m_graph.GetGuiObject().GetAbsRect();
  if (eC_ToInt(rect.GetWidth()) <= kMinWidthPx || eC_ToInt(rect.GetHeight()) <= kMinHeightPx) {
    SystemMessage::Error("Graph control is too small for the Menu!", SystemMessage::ActionContinue);
    return;
  }
  if (!m_maker) return;
  m_menu = m_maker(m_graph);
  if (!m_menu) return;
  m_menu->m_toggle = this;
  m_keepOpen = false;
  m_autoClose.StartAnimation(kAutoCloseMs);
}

void GraphMenuToggle::OnMenuTimer() {
  if (!m_menu) {
    m_autoClose.StopAnimation();
    return;
  }
  // Use is judged at the end of a period: a touch at 1000 ms leads to a second period at 3000 ms
  // and, without further use, closing at 6000 ms.
  if (m_keepOpen) {
    m_keepOpen = false;
    m_autoClose.StartAnimation(kAutoCloseMs);
    return;
  }
  Close();
}

void GraphMenuToggle::KeepOpen() {
  if (m_menu) m_keepOpen = true;
}

void GraphMenuToggle::Close() {
  m_autoClose.StopAnimation();
  DeleteMenu();
}

void GraphMenuToggle::DeleteMenu() {
  GraphMenuBase* menu = m_menu;
  m_menu = nullptr;
  m_keepOpen = false;
  if (!menu) return;
  // Detached first, so the menu's destructor does not call back into the toggle.
  menu->m_toggle = nullptr;
  delete menu;
}

}  // namespace Controls
}  // namespace KPN
