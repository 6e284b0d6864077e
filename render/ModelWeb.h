// The GUI model of a web visualisation process: waits at most 25 ms, no
// power-failure poll and no ten-second tick; gestures as on the display.
#pragma once

#include "render/GestureRecognizer.h"
#include "render/ModelBase.h"

namespace Ux {

class ModelWeb : public ModelBase {
 public:
  ModelWeb(const std::shared_ptr<Wnd::Window>& window, MainLoopServices& services);

  CGUIEvent* GetEvent(eC_UInt waitMs) override;
  bool WaitForMessage(guikit::Msg& msg, eC_UInt waitMs) override;
  CGUIEvent* CreateEventFromMessage(const guikit::Msg& msg) override;
  void ReleaseDropped() override;

 private:
  GestureRecognizer m_gestures;
};

}  // namespace Ux
