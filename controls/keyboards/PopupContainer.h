// A screen container that opens over a screen (a dialog or a keyboard) and
// places itself: at one of nine alignments in its parent, next to an anchor
// rectangle (the field that opened it), or where the operator left it the
// last time, remembered per pop-up id for the run and through the
// configuration. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "controls/foundation/screens/ScreenContainer.h"
#include "platform/guikit/CGUIRect.h"

namespace KPN {
namespace Controls {

// Pop-up positions by pop-up id: those placed in this run, and through the
// getter and setter those kept in the configuration (whole pixels).
class PositionMemory {
 public:
  using Getter = std::function<bool(uint32_t id, uint16_t& x, uint16_t& y)>;
  using Setter = std::function<void(uint32_t id, uint16_t x, uint16_t y)>;
  using RunMap = std::map<uint32_t, std::pair<eC_Value, eC_Value>>;

  // runMap: the run's positions, shared when several memories give the
  // same map (all keyboards share one); null: a map of its own.
  PositionMemory(Getter getter, Setter setter, std::shared_ptr<RunMap> runMap = nullptr);
  virtual ~PositionMemory() = default;

  bool Has(uint32_t id) const;
  // The configuration keeps a position for the id (from an earlier run).
  bool HasStored(uint32_t id) const;
  // x, y in 16.16. Without a run position (or with skipConfiguration) the
  // configuration's pixels, 0 when it has none.
  void Load(bool skipConfiguration, uint32_t id, eC_Value& x, eC_Value& y) const;
  void Store(uint32_t id, eC_Value x, eC_Value y);

 private:
  Getter m_getter;
  Setter m_setter;
  std::shared_ptr<RunMap> m_run;
};

class PopupContainer : public ScreenContainer {
 public:
  static constexpr uint16_t kKindCentred = 6;
  static constexpr uint16_t kKindFilePopup = 35;

  PopupContainer(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                 const CGUIRect& rect, uint16_t screenNumber, uint16_t kind, bool optionC);
  ~PopupContainer() override;

  bool IsMovable() const override { return m_movable; }
  void SetMovable(bool on) { m_movable = on; }
  // Shown with the pop-up frame around the control it belongs to.
  bool IsFramed() const override { return m_framed; }
  void SetFramed(bool on) { m_framed = on; }

  bool IsAnchored() const { return m_anchored; }
  void SetAnchored(bool on) { m_anchored = on; }
  void SetX(eC_Value x) { m_x = x; }
  void SetY(eC_Value y) { m_y = y; }
  eC_Value GetX() const { return m_x; }
  eC_Value GetY() const { return m_y; }
  void SetOptionC(bool on) { m_optionC = on; }
  bool GetOptionC() const { return m_optionC; }
  void SetAnchor(const CGUIRect& anchor, bool optionC) { m_anchor = anchor, m_optionC = optionC; }
  void SetAnchorRect(const CGUIRect& anchor) { m_anchor = anchor; }
  const CGUIRect& GetAnchorRect() const { return m_anchor; }
  void SetPopupId(uint32_t id) { m_popupId = id; }
  uint32_t GetPopupId() const { return m_popupId; }
  void SetOpenerValue(uintptr_t value) { m_openerValue = value; }
  uintptr_t GetOpenerValue() const { return m_openerValue; }
  bool IsExplicitPlacement() const { return m_explicitPlacement; }
  bool IsRestored() const { return m_restored; }
  void SetPositionMemory(std::unique_ptr<PositionMemory> memory) { m_memory = std::move(memory); }
  PositionMemory* GetPositionMemory() const { return m_memory.get(); }

  // The pop-up's own steps around opening and closing.
  void OnClosing() override;
  void OnOpened() override = 0;
  // Ends the pop-up's work (a keyboard its editing) before it closes.
  virtual void EndPopup(bool store, bool accepted) = 0;
  virtual bool HasNoEntryTextField() const = 0;

  // The alignments in the parent: row by row from the top-left to the
  // bottom-right corner; kAtAnchor places the pop-up at its anchor, else at
  // the kind's default.
  enum Alignment : uint8_t {
    kAtAnchor = 0,
    kTopLeft = 1,
    kTopCentre = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kCentre = 5,
    kMiddleRight = 6,
    kBottomLeft = 7,
    kBottomCentre = 8,
    kBottomRight = 9,
  };
  // Placement. Align: one of the alignments, whole pixels.
  void Align(uint8_t alignment);
  // False when not anchored, the anchor is empty or no side fits.
  bool PlaceAtAnchor();
  void StorePosition();
  void RestorePosition();
  // Used when the screen manager opens the pop-up.
  void Place(bool fixed, bool explicitPlacement, uint8_t alignment);

  // Kit input: a movable pop-up follows the finger.
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& absX, const eC_Value& absY) override;

 protected:
  // The kit object that had the focus before the pop-up took it.
  CGUIObject* m_rememberedFocus = nullptr;

 private:
  uint8_t DefaultAlignment() const;

  std::unique_ptr<PositionMemory> m_memory;
  eC_Value m_x = 0;
  eC_Value m_y = 0;
  uint32_t m_popupId = 0xFFFFFFFFu;
  CGUIRect m_anchor;
  uintptr_t m_openerValue = 0;
  bool m_anchored = false;
  bool m_movable = true;
  bool m_framed = false;
  bool m_explicitPlacement = false;
  bool m_restored = false;
  bool m_optionC;
};

// The pop-up screen that the screen manager reads from a file (a dialog).
class FilePopup : public PopupContainer {
 public:
  FilePopup(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host, const CGUIRect& rect,
            uint16_t screenNumber);
  bool IsDialog() const override { return true; }
  void OnOpened() override;
  void EndPopup(bool store, bool accepted) override;
  bool HasNoEntryTextField() const override { return false; }
};

}  // namespace Controls
}  // namespace KPN
