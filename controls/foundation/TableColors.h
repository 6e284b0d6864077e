// The colour set the runtime's table views start with; the same record is
// the frame settings from which the renderer takes its control frames.
#pragma once

#include "render/RendererModules.h"

namespace KPN {
namespace Controls {

using TableColors = Rnd::FrameSettings;

}  // namespace Controls
}  // namespace KPN
