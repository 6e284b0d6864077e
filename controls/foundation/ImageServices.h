// What picture layers and image controls need of the screens' resource
// manager: requesting and freeing kit images, registering image files,
// cancelling background loads, the image cache's size and the free memory.
// The application installs the resource manager's; until then (and in
// tests) the kit's resource manager serves alone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/guikit/GUITypes.h"

namespace KPN {
namespace Controls {

class ImageServicesAbs {
 public:
  virtual ~ImageServicesAbs() = default;
  virtual bool RequestImage(ImageResource_t id);
  virtual void FreeImage(ImageResource_t id);
  virtual ImageResource_t RegisterImageFile(const std::string& path);
  virtual void CancelLoading() {}
  virtual uint32_t GetImageCacheCapacity();
  virtual bool SetImageCacheSize(uint32_t bytes);
  virtual uint64_t GetAvailableMemory();
  // The free memory the runtime keeps in reserve (bytes).
  virtual uint64_t GetFreeMemoryReserve() { return 0; }

  // The installed services, or the kit's own.
  static ImageServicesAbs& Instance();
  // null: back to the kit's own.
  static void Install(ImageServicesAbs* services);
};

}  // namespace Controls
}  // namespace KPN
