/*
 * Maps ids to file names and loads the data behind them when requested, counting references so
 * that the last release can unload it. An image request reads the file, decodes it and hands the
 * pixels to CGfxWrap; a font request passes the file's bytes to CFntWrap. Unreferenced images may
 * stay loaded through CGUIImageCache, whose drop handler ends in Unload. Each request that
 * returned true needs one matching free.
 */
#include "platform/guikit/CGUIResourceManager.h"

#include "platform/guikit/CFntWrap.h"
#include "platform/guikit/CGUIImageCache.h"
#include "platform/guikit/CGUIImageDecoderBMP.h"
#include "platform/guikit/CGUIImageDecoderJPG.h"
#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "platform/guikit/CGfxWrap.h"
#include "platform/guikit/FileBytes.h"

CGUIResourceManager& CGUIResourceManager::Instance() {
  static CGUIResourceManager manager;
  return manager;
}

void CGUIResourceManager::Reset() {
  // Unload changes fields of the entry but erases nothing from the map, so it may be called while
  // iterating; the entries go afterwards because Unload looks the id up in m_images.
  for (auto& i : m_images)
    if (i.second.loaded) Unload(i.first);
  m_images.clear();
  m_fonts.clear();
  m_handler = nullptr;
  m_nextDynamic = 1000;
  m_nextDynamicFont = 1000;
  m_keep = false;
}

void CGUIResourceManager::RegisterImageResource(ImageResource_t id, const eC_String& file) {
  Image& image = m_images[id];
  // RequestImageAccess does not read a loaded image again, so a new file name must first unload
  // the old picture. Registering the same name keeps the picture and its references.
  if (image.loaded && image.file != file.ToUTF8()) Unload(id);
  image.file = file.ToUTF8();
}

ImageResource_t CGUIResourceManager::RegisterDynamicImage(const eC_String& path, bool cached) {
  ImageResource_t id = m_nextDynamic++;
  m_images[id].file = path.ToUTF8();
  m_images[id].cached = cached;
  return id;
}

eC_String CGUIResourceManager::GetImagePath(ImageResource_t id) const {
  auto it = m_images.find(id);
  return it == m_images.end() ? eC_String() : eC_String(it->second.file);
}

bool CGUIResourceManager::ReadFile(const std::string& name, std::vector<uint8_t>& out) const {
  if (m_handler && m_handler(name, out)) return true;
  return guikit::ReadFileBytes(name, out);
}

bool CGUIResourceManager::DecodeImage(const std::vector<uint8_t>& bytes, CGUIImageData& out) {
  static const CGUIImageDecoderPNG png;
  static const CGUIImageDecoderJPG jpg;
  static const CGUIImageDecoderBMP bmp;
  const CGUIImageDecoder* decoders[] = {&png, &jpg, &bmp};
  // The first decoder that recognises the bytes decides the result: if its Decode fails, the
  // others are not tried.
  for (const CGUIImageDecoder* d : decoders)
    if (d->CanDecode(bytes.data(), bytes.size())) return d->Decode(bytes.data(), bytes.size(), out);
  return false;
}

bool CGUIResourceManager::RequestImageAccess(ImageResource_t id) {
  auto it = m_images.find(id);
  if (it == m_images.end()) return false;
  Image& image = it->second;
  CGUIImageCache* cache = CGUIImageCache::GetInstance();
  if (!image.loaded) {
    std::vector<uint8_t> bytes;
    CGUIImageData data;
    // The failure paths return before the count is raised, so a failed request needs no FreeImage.
    if (!ReadFile(image.file, bytes) || !DecodeImage(bytes, data)) return false;
    CGfxWrap* gfx = CGfxWrap::Instance();
    if (!gfx) return false;
    uint32_t cost = static_cast<uint32_t>(data.GetSize());
    if (cache && image.cached) {
      // Dropping other images here leaves the image reference valid, because Unload erases no map
      // entry. Room is made before the new picture is loaded.
      cache->SetDropHandler([this](ImageResource_t dropped) { Unload(dropped); });
      cache->MakeRoom(cost);
    }
    if (!gfx->LoadImg(id, data)) return false;
    image.loaded = true;
    if (cache && image.cached) cache->Add(id, cost);
  }
  ++image.references;
  if (cache) cache->SetReferenced(id, true);
  return true;
}

void CGUIResourceManager::Unload(ImageResource_t id) {
  auto it = m_images.find(id);
  if (it == m_images.end() || !it->second.loaded) return;
  // Cleared before the cache is told, so a drop handler call coming back for the same id ends at
  // the check above.
  it->second.loaded = false;
  it->second.references = 0;
  if (CGfxWrap* gfx = CGfxWrap::Instance()) gfx->UnloadImg(id);
  if (CGUIImageCache* cache = CGUIImageCache::GetInstance()) cache->Remove(id);
}

void CGUIResourceManager::FreeImage(ImageResource_t id) {
  auto it = m_images.find(id);
  if (it == m_images.end() || it->second.references == 0) return;
  if (--it->second.references > 0) return;
  CGUIImageCache* cache = CGUIImageCache::GetInstance();
  // The picture stays loaded with a count of 0, and the next request only has to raise the count
  // again.
  if (cache && m_keep && cache->Contains(id)) {
    cache->SetReferenced(id, false);
    return;
  }
  Unload(id);
}

unsigned CGUIResourceManager::GetImageReferences(ImageResource_t id) const {
  auto it = m_images.find(id);
  return it == m_images.end() ? 0 : it->second.references;
}

void CGUIResourceManager::RegisterFontResource(FontResource_t id, const eC_String& file, unsigned pixelSize,
                                               unsigned style) {
  Font& font = m_fonts[id];
  font.file = file.ToUTF8();
  font.size = pixelSize;
  font.style = style;
}

FontResource_t CGUIResourceManager::RegisterDynamicFont(const eC_String& file, unsigned pixelSize, unsigned style) {
  const FontResource_t id = m_nextDynamicFont++;
  RegisterFontResource(id, file, pixelSize, style);
  return id;
}

unsigned CGUIResourceManager::GetFontSize(FontResource_t id) const {
  auto it = m_fonts.find(id);
  return it == m_fonts.end() ? 0 : it->second.size;
}

// CFntWrap, not the count, says whether the font must be loaded; the count rises only once the
// font is there.
bool CGUIResourceManager::RequestFontResource(FontResource_t id) {
  auto it = m_fonts.find(id);
  CFntWrap* fonts = CFntWrap::Instance();
  if (it == m_fonts.end() || !fonts) return false;
  if (!fonts->IsFontLoaded(id)) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(it->second.file, bytes) || !fonts->LoadFont(id, bytes, it->second.size, it->second.style))
      return false;
  }
  ++it->second.references;
  return true;
}

void CGUIResourceManager::FreeFont(FontResource_t id) {
  auto it = m_fonts.find(id);
  if (it == m_fonts.end() || it->second.references == 0) return;
  if (--it->second.references == 0)
    if (CFntWrap* fonts = CFntWrap::Instance()) fonts->UnloadFont(id);
}
