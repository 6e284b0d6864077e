// The kit's resource manager: images and fonts by kit id, registered with a
// file name and loaded on request (reference counted). Files are looked up
// first through the resource-file handler (the built-in package), then on
// disk. Dynamic images get ids from 1000 up.
#pragma once

#include "platform/guikit/GUITypes.h"
#include "platform/guikit/eC_String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CGUIResourceManager {
 public:
  static CGUIResourceManager& Instance();

  // Reads a file by name into out; false when it has no such file.
  typedef std::function<bool(const std::string& name, std::vector<uint8_t>& out)> FileHandler;
  void SetResourceFileHandler(FileHandler handler) { m_handler = std::move(handler); }

  void RegisterImageResource(ImageResource_t id, const eC_String& file);
  ImageResource_t RegisterDynamicImage(const eC_String& path, bool cached = false);
  eC_String GetImagePath(ImageResource_t id) const;
  // Loads the image when needed and counts the reference.
  bool RequestImageAccess(ImageResource_t id);
  // Drops a reference; the image stays in the kit cache when cached and
  // kept, otherwise it is unloaded when nothing references it.
  void FreeImage(ImageResource_t id);
  unsigned GetImageReferences(ImageResource_t id) const;
  // Keep images without references in the kit cache.
  void SetKeepImages(bool keep) { m_keep = keep; }

  void RegisterFontResource(FontResource_t id, const eC_String& file, unsigned pixelSize, unsigned style);
  // Registers a font under a new id (from 1000 up) and returns the id.
  FontResource_t RegisterDynamicFont(const eC_String& file, unsigned pixelSize, unsigned style);
  // The pixel size a font was registered with; 0 for an unknown id.
  unsigned GetFontSize(FontResource_t id) const;
  bool RequestFontResource(FontResource_t id);
  void FreeFont(FontResource_t id);

  // Reads a file through the handler or from disk.
  bool ReadFile(const std::string& name, std::vector<uint8_t>& out) const;
  // Decodes image bytes with whichever decoder knows the format.
  static bool DecodeImage(const std::vector<uint8_t>& bytes, struct CGUIImageData& out);

  // Forgets every registration (tests).
  void Reset();

 private:
  struct Image {
    std::string file;
    unsigned references = 0;
    bool loaded = false;
    bool cached = false;
  };
  struct Font {
    std::string file;
    unsigned size = 14;
    unsigned style = 0;
    unsigned references = 0;
  };
  void Unload(ImageResource_t id);

  FileHandler m_handler;
  std::map<ImageResource_t, Image> m_images;
  std::map<FontResource_t, Font> m_fonts;
  ImageResource_t m_nextDynamic = 1000;
  FontResource_t m_nextDynamicFont = 1000;
  bool m_keep = false;
};
