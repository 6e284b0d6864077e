// The GUI model of the web daemon: the housekeeping step without display
// input handling; the kit's own wait and event translation.
#pragma once

#include "render/ModelBase.h"

namespace Ux {

class ModelNoGUI : public ModelBase {
 public:
  ModelNoGUI(const std::shared_ptr<Wnd::Window>& window, MainLoopServices& services);
  bool WaitForMessage(guikit::Msg& msg, eC_UInt waitMs) override;
};

}  // namespace Ux
