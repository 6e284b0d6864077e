/*
 * Forwards image requests to the kit's resource manager and image cache, and hands callers either
 * an installed replacement or a built-in default object.
 */
#include "controls/foundation/ImageServices.h"

#include "platform/guikit/CGUIImageCache.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "utility/SystemInfo.h"

namespace KPN {
namespace Controls {

namespace {
// Not owned: an installed object must stay alive until Install is called with another one or null.
ImageServicesAbs* g_installed = nullptr;
}

bool ImageServicesAbs::RequestImage(ImageResource_t id) {
  return CGUIResourceManager::Instance().RequestImageAccess(id);
}

void ImageServicesAbs::FreeImage(ImageResource_t id) { CGUIResourceManager::Instance().FreeImage(id); }

ImageResource_t ImageServicesAbs::RegisterImageFile(const std::string& path) {
  return CGUIResourceManager::Instance().RegisterDynamicImage(eC_String(path), false);
}

// 0 without a cache, which sends ImageLayer::CheckImageMemory past its quick test.
uint32_t ImageServicesAbs::GetImageCacheCapacity() {
  const CGUIImageCache* kit = CGUIImageCache::GetInstance();
  return kit ? kit->GetCapacity() : 0;
}

bool ImageServicesAbs::SetImageCacheSize(uint32_t bytes) {
  CGUIImageCache* kit = CGUIImageCache::GetInstance();
  return kit && kit->Resize(bytes);
}

uint64_t ImageServicesAbs::GetAvailableMemory() { return Utility::GetAvailableMemory(); }

ImageServicesAbs& ImageServicesAbs::Instance() {
  // Created on first use, so Instance returns a usable object even before Install.
  static ImageServicesAbs kitOnly;
  return g_installed ? *g_installed : kitOnly;
}

void ImageServicesAbs::Install(ImageServicesAbs* services) { g_installed = services; }

}  // namespace Controls
}  // namespace KPN
