// Wires the screens' images and scrollable views into a runtime process:
// the resource manager's image cache over the project's images, the image
// services that picture layers use, and the screen history's flags that
// decide whether scrollable views keep their positions.
#pragma once

#include <cstdint>

class ProjectAbs;
class ScreenManager;
namespace Resource {
class Manager;
}

namespace Factory {

void WireScreenImages(ProjectAbs& project, Resource::Manager& resources, int displayWidth, int displayHeight,
                      uint64_t freeMemoryReserve);
void WireScrollPositions();

}  // namespace Factory
