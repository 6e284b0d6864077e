/*
 * Points the kit's resource manager at the built-in package, then registers and requests the
 * default font and the images of one table. The destructor frees the same set by the same table,
 * so each request has its matching release.
 */
#include "render/DefaultGuiResources.h"

#include "platform/guikit/CGUIResourceManager.h"
#include "render/ResourcePackageBuiltIn.h"

namespace {

struct ImageEntry {
  const char* file;
  ImageResource_t id;
};

// In the order the images are requested and freed.
const ImageEntry kImages[] = {
    {"ButtonStandard.png", -61},     {"ButtonPressed.png", -64},          {"ButtonFocussed.png", -65},
    {"ButtonHighlighted.png", -63},  {"ButtonGrayedout.png", -62},        {"SliderHighlightedKnob.png", -22},
    {"SliderNormalBG.png", -24},     {"SliderNormalKnob.png", -23},       {"SliderPressedKnob.png", -21},
    {"ImageLoadErrorMemory.png", 1}, {"ImageLoadErrorColorDepth.png", 2}, {"ArrowDown.png", 3},
};

}  // namespace

DefaultGuiResources::DefaultGuiResources() {
  CGUIResourceManager& resources = CGUIResourceManager::Instance();
  // Set before the first request, so that files can already be found by then. The handler captures
  // nothing and may therefore outlive this object.
  resources.SetResourceFileHandler([](const std::string& name, std::vector<uint8_t>& out) {
    ResourcePackage::Range range = ResourcePackageBuiltIn::Instance().Find(name);
    // A missing name and an empty file both count as not found.
    if (!range.first || range.first == range.second) return false;
    out.assign(range.first, range.second);
    return true;
  });
  resources.RegisterFontResource(FNT_DEFAULT, "Arial.ttf", 14, 0);
  for (const ImageEntry& image : kImages) resources.RegisterImageResource(image.id, image.file);
  resources.RequestFontResource(FNT_DEFAULT);
  for (const ImageEntry& image : kImages) resources.RequestImageAccess(image.id);
}

DefaultGuiResources::~DefaultGuiResources() {
  CGUIResourceManager& resources = CGUIResourceManager::Instance();
  resources.FreeFont(FNT_DEFAULT);
  for (const ImageEntry& image : kImages) resources.FreeImage(image.id);
}
