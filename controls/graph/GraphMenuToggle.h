// When a trend graph's menu opens and closes: a tap arms the opener, which
// fires after the click delay unless a press, release or double tap comes
// first; then the menu opens over a graph larger than 200 x 80 px (a
// smaller one says "Graph control is too small for the Menu!"), or closes
// when it is open. An open menu closes after 3000 ms unless its items were
// used in that period, which starts another one. GUI thread only.
#pragma once

#include "controls/graph/GraphHooks.h"
#include "platform/guikit/CGUIAnimatable.h"

#include <cstdint>
#include <functional>

namespace KPN {
namespace Controls {

class GraphMenuToggle;

// The open menu. Whoever deletes it (the toggle, or the parent kit object
// when the screen goes) tells the toggle through this base.
class GraphMenuBase {
 public:
  GraphMenuBase() = default;
  virtual ~GraphMenuBase();
  GraphMenuBase(const GraphMenuBase&) = delete;
  GraphMenuBase& operator=(const GraphMenuBase&) = delete;

 private:
  friend class GraphMenuToggle;
  GraphMenuToggle* m_toggle = nullptr;
};

class GraphMenuToggle : public GraphMenuToggleAbs {
 public:
  static constexpr uint32_t kAutoCloseMs = 3000;
  static constexpr int32_t kMinWidthPx = 200;  // the width must exceed it
  static constexpr int32_t kMinHeightPx = 80;  // the height must exceed it

  // Makes the menu over the graph (the kit takes it as the graph's sibling).
  typedef std::function<GraphMenuBase*(TrendGraphAbs& graph)> MenuMaker;

  GraphMenuToggle(TrendGraphAbs& graph, uint32_t clickDelayMs, MenuMaker maker);
  ~GraphMenuToggle() override;

  void Arm() override;
  void Cancel() override;
  void Close() override;
  bool IsOpen() const override { return m_menu != nullptr; }
  void KeepOpen() override;

  // Opens or closes the menu (the opener's end); a pending press is only
  // cleared.
  void Toggle();
  bool IsArmed() const { return m_armed; }
  GraphMenuBase* GetMenu() const { return m_menu; }

 private:
  friend class GraphMenuBase;

  class Timer : public CGUIAnimatable {
   public:
    explicit Timer(std::function<void()> due) : m_due(std::move(due)) {}
    void DoAnimate(const eC_Value&) override { m_due(); }

   private:
    std::function<void()> m_due;
  };

  void OnOpenerDue();
  void OnMenuTimer();
  void DeleteMenu();

  TrendGraphAbs& m_graph;
  uint32_t m_delayMs;
  MenuMaker m_maker;
  bool m_armed = false;
  bool m_keepOpen = false;
  GraphMenuBase* m_menu = nullptr;
  Timer m_opener;
  Timer m_autoClose;
};

}  // namespace Controls
}  // namespace KPN
