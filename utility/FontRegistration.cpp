#include "utility/FontRegistration.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <strings.h>

#include "platform/wince/PathMap.h"

#include <map>
#include <mutex>
#include <vector>

namespace KPN {
namespace Utility {
namespace {

struct RegisteredFont {
  std::string family;
  bool trueType = false;
};

struct RegisteredFile {
  int count = 0;  // registrations not yet undone
  std::vector<RegisteredFont> fonts;
};

struct Registry {
  std::mutex lock;
  FT_Library library = nullptr;
  std::map<std::string, RegisteredFile> files;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The fonts of a file; empty when FreeType cannot read it. Called with the
// registry locked (the FreeType library object is not thread-safe).
std::vector<RegisteredFont> ReadFonts(FT_Library library, const std::string& path) {
  std::vector<RegisteredFont> fonts;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return fonts;
  const FT_Long count = face->num_faces;
  for (FT_Long index = 0; index < count; ++index) {
    if (index > 0 && FT_New_Face(library, path.c_str(), index, &face) != 0) continue;
    RegisteredFont font;
    font.family = face->family_name ? face->family_name : "";
    // sfnt files carry TrueType or OpenType outlines; bitmap and Type 1
    // fonts do not count as TrueType families.
    font.trueType = FT_IS_SFNT(face) && FT_IS_SCALABLE(face);
    fonts.push_back(font);
    FT_Done_Face(face);
    face = nullptr;
  }
  if (face) FT_Done_Face(face);
  return fonts;
}

}  // namespace

int AddFont(const std::string& path) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (path.empty()) return 0;
  if (!registry.library && FT_Init_FreeType(&registry.library) != 0) {
    registry.library = nullptr;
    return 0;
  }
  auto known = registry.files.find(path);
  if (known != registry.files.end()) {
    ++known->second.count;
    return int(known->second.fonts.size());
  }
  std::vector<RegisteredFont> fonts = ReadFonts(registry.library, wince::ToNativePath(path));
  if (fonts.empty()) return 0;
  RegisteredFile& file = registry.files[path];
  file.count = 1;
  file.fonts = std::move(fonts);
  return int(file.fonts.size());
}

bool RemoveFont(const std::string& path) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto known = registry.files.find(path);
  if (known == registry.files.end()) return false;
  if (--known->second.count == 0) registry.files.erase(known);
  return true;
}

// Windows here keep no font lists of their own: text drawing asks this
// registry whenever it needs a face, so a change is seen at once and there
// is no window to tell.
void NotifyFontChange() {}

bool IsTrueTypeFamily(const std::string& family) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (const auto& file : registry.files)
    for (const RegisteredFont& font : file.second.fonts)
      if (font.trueType && strcasecmp(font.family.c_str(), family.c_str()) == 0) return true;
  return false;
}

}  // namespace Utility
}  // namespace KPN
