/*
 * Connects the resource manager's image cache to the project's images through callbacks, and gives
 * the controls an adapter through which they request and free images. The callbacks and the
 * adapter keep pointers or references to the project and the resource manager, so both must
 * outlive the screens' use of images. Scrollable views get two callbacks that read the screen
 * history at the moment they are asked.
 */
#include "app/factory/ScreenImageWiring.h"

#include <memory>

#include "app/SplashScreen.h"
#include "controls/foundation/ImageServices.h"
#include "controls/scroll/ScrollableView.h"
#include "project/ProjectAbs.h"
#include "render/RunnerGUIImpl.h"
#include "screen/ScreenManager.h"
#include "screen/resource/ImageCache.h"
#include "screen/resource/Manager.h"

namespace Factory {

namespace {

// Picture layers reach the images through the resource manager.
class ResourceImageServices : public KPN::Controls::ImageServicesAbs {
 public:
  ResourceImageServices(Resource::Manager& resources, uint64_t reserve) : m_resources(resources), m_reserve(reserve) {}
  bool RequestImage(ImageResource_t id) override { return m_resources.RequestImage(id); }
  void FreeImage(ImageResource_t id) override { m_resources.FreeImage(id); }
  ImageResource_t RegisterImageFile(const std::string& path) override { return m_resources.RegisterImageFile(path); }
  void CancelLoading() override { m_resources.CancelLoading(); }
  uint32_t GetImageCacheCapacity() override { return m_resources.ImageCacheCapacity(); }
  bool SetImageCacheSize(uint32_t bytes) override { return m_resources.SetImageCacheSize(bytes); }
  // The reserve is fixed when the images are wired; a later change of the setting needs a new call
  // of WireScreenImages.
  uint64_t GetFreeMemoryReserve() override { return m_reserve; }

 private:
  Resource::Manager& m_resources;
  uint64_t m_reserve;
};

}  // namespace

void WireScreenImages(ProjectAbs& project, Resource::Manager& resources, int displayWidth, int displayHeight,
                      uint64_t freeMemoryReserve) {
  Resource::ImageCacheEnvironment images;
  images.displayWidth = static_cast<uint32_t>(displayWidth);
  images.displayHeight = static_cast<uint32_t>(displayHeight);
  // The callbacks run long after this function has returned, so they capture a plain pointer to
  // the project by value.
  ProjectAbs* facade = &project;
  images.imageCount = [facade] { return facade->GetImageCount(); };
  images.imagePath = [facade](uint32_t i) {
    return facade->GetProjectDirectory() + "appl/bmp/" + facade->GetImageFileName(i);
  };
  // The runner is looked up on each call rather than captured, so the wiring may take place before
  // a runner exists; until then the id is 0.
  images.imageId = [](uint32_t i) -> ImageResource_t {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    return runner ? runner->GetImage(i, false) : 0;
  };
  images.prefetchDisabled = project.IsNoImagePrefetch() != 0;
  images.splashText = [](const std::string& text) { Splash::SetText(text.c_str()); };
  resources.SetupImages(images);
  // Install receives a bare pointer, so this static owns the adapter and keeps it alive after the
  // function returns. A second call replaces the adapter.
  static std::unique_ptr<ResourceImageServices> services;
  services.reset(new ResourceImageServices(resources, freeMemoryReserve));
  KPN::Controls::ImageServicesAbs::Install(services.get());
}

void WireScrollPositions() {
  KPN::Controls::ScrollableView::PositionFlags flags;
  // Without a screen manager both flags read false, so positions are neither saved nor restored.
  flags.save = [] {
    ScreenManager* screens = ScreenManager::Instance();
    return screens && screens->GetHistory().savePositions;
  };
  flags.restore = [] {
    ScreenManager* screens = ScreenManager::Instance();
    return screens && screens->GetHistory().restorePositions;
  };
  KPN::Controls::ScrollableView::SetPositionFlags(flags);
}

}  // namespace Factory
