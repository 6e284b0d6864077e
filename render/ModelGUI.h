// The GUI model of the runtime with a display: its step polls the power
// failure, runs the housekeeping and the work queue and then waits for the
// next window message as long as the kit allows; it thins out mouse moves,
// wakes the backlight on a touch and recognises the touch gestures.
#pragma once

#include "render/GestureRecognizer.h"
#include "render/ModelBase.h"

namespace Ux {

class ModelGUI : public ModelBase {
 public:
  ModelGUI(const std::shared_ptr<Wnd::Window>& window, MainLoopServices& services);

  CGUIEvent* GetEvent(eC_UInt waitMs) override;
  bool WaitForMessage(guikit::Msg& msg, eC_UInt waitMs) override;
  CGUIEvent* CreateEventFromMessage(const guikit::Msg& msg) override;
  void ReleaseDropped() override;

  // The wait of the next blocking wait (100 at the start; 10 while
  // background loading goes on).
  uint32_t GetStoredWait() const { return m_storedWait; }
  GestureRecognizer& GetGestures() { return m_gestures; }

 protected:
  bool BlockingWait(guikit::Msg& msg, uint32_t wait);
  bool MouseMoveFilter(bool got, const guikit::Msg& msg);

 private:
  uint32_t m_lastMove = 0;
  GestureRecognizer m_gestures;
  uint32_t m_storedWait = 100;
  bool m_startupLoading;
};

}  // namespace Ux
