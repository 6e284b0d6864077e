// Makes everything on screen that blinks blink in step: objects that blink
// register here; every 500 ms of the kit timer the phase flips and each
// registered object that can be seen is redrawn. Blinking objects draw their
// alternate look while the phase is on. The manager runs only while an
// object is registered. One lives in the GUI runner; GUI thread only.
#pragma once

#include "platform/guikit/CGUIAnimatable.h"

#include <cstddef>
#include <functional>
#include <set>

class CGUIObject;

namespace KPN {
namespace Controls {

class BlinkManager : public CGUIAnimatable {
 public:
  static const eC_UInt kPeriodMs = 500;
  // True when an object drawn above covers the object completely.
  using CoverCheck = std::function<bool(CGUIObject*)>;

  explicit BlinkManager(CoverCheck coverCheck = CoverCheck());
  ~BlinkManager() override;

  // True when the object was not registered yet; starts the timer either way.
  bool Add(CGUIObject* object);
  // False when the object was not registered; stops the timer when the
  // last object goes (the phase stays).
  bool Remove(CGUIObject* object);
  // Stops the timer, forgets every object and starts again from phase off.
  void Clear();
  // The timer tick: flips the phase and invalidates the visible,
  // uncovered objects.
  void DoAnimate(const eC_Value& times) override;

  bool IsHiddenPhase() const { return m_phase; }
  bool Contains(CGUIObject* object) const { return m_objects.count(object) != 0; }
  std::size_t GetCount() const { return m_objects.size(); }
  void SetCoverCheck(CoverCheck coverCheck) { m_coverCheck = std::move(coverCheck); }

  // The process's manager (the GUI runner installs its own); null when none.
  static BlinkManager* Instance();
  // Installs the manager; a null pointer or the installed one's
  // destruction uninstalls.
  static void Install(BlinkManager* manager);

 private:
  std::set<CGUIObject*> m_objects;
  bool m_phase = false;
  CoverCheck m_coverCheck;
};

}  // namespace Controls
}  // namespace KPN
