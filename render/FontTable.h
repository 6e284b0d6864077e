// The project's fonts: turns the font descriptions that screens and controls
// ask for (a font index, a size and style flags) into kit font ids,
// registering each combination with the kit once. It knows the faces of
// the project from the language's font settings (faces, file names, size
// factors, files that already are bold or italic faces) and loads the font
// files from the project's "appl/fonts/" folder.
#pragma once

#include "platform/guikit/GUITypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Ux {
class RunnerGUIServices;
}

// What a screen item asks for. The low 16 bits of size are the size in
// points; the high 16 bits travel along unchanged.
struct FontDescription {
  uint32_t fontIndex = 0xFFFFFFFF;
  uint8_t italic = 0;
  uint8_t bold = 0;
  uint8_t thirdStyle = 0;
  uint32_t size = 12;
};

// One face of the settings; boldFace and italicFace mean that the file
// already holds a bold or an italic face.
struct FontFace {
  std::string faceName;
  std::string fileName;
  uint8_t regular = 0;
  uint8_t boldFace = 0;
  uint8_t italicFace = 0;
};

// What a kit font id stands for: the face, the style bytes (italic, bold,
// third flag from the low byte up) and the size word.
struct FontStyle {
  uint32_t faceId = 1;
  uint32_t styleBytes = 0;
  uint32_t size = 12;
};

class FontTable {
 public:
  // The face that stands in for one that is not known, and for font
  // indexes outside the table.
  static constexpr uint32_t kFallbackFace = 1;
  static constexpr unsigned kSizeLimit = 160;
  // Font entries with a larger id are skipped.
  static constexpr uint32_t kMaxFontId = 0xFFFF;

  // services gives the project directory and the font scale factor (null:
  // none, factor 1); limitSize caps sizes at 160 (the web process).
  FontTable(Ux::RunnerGUIServices* services, bool limitSize);
  ~FontTable();
  FontTable(const FontTable&) = delete;
  FontTable& operator=(const FontTable&) = delete;

  // The kit font of a description, registered with the kit on first use.
  FontResource_t GetFont(const FontDescription& description);
  FontResource_t GetDefaultFont() { return GetFont(m_defaultFont); }
  const FontDescription& GetDefaultDescription() const { return m_defaultFont; }

  std::string GetFileName(uint32_t faceId) const;
  // The project's font file of a face: project directory + "appl/fonts/"
  // + its file name.
  std::string GetFontFilePath(uint32_t faceId) const;
  std::string GetFaceName(uint32_t faceId) const;
  bool IsBoldFace(uint32_t faceId) const;
  bool IsItalicFace(uint32_t faceId) const;
  FontStyle GetFontStyle(FontResource_t id) const;
  // The face and size factor of a font index: face 1 at factor 100 for an
  // index outside the table.
  std::pair<uint32_t, uint32_t> GetFontIndex(uint32_t index) const;

  // Reads the default font and the faces of a settings file (the language
  // text file). False, with message 2 and the table unchanged, when the
  // file cannot be loaded; true without change when its version cannot be
  // read.
  bool LoadSettings(const std::string& path);
  // Releases every kit font and forgets the faces.
  void Clear();

  // Font files that text objects have made known to the platform.
  bool IsLoadedFontFile(const std::string& path) const { return m_loadedFiles.count(path) != 0; }
  void AddLoadedFontFile(const std::string& path) { m_loadedFiles.insert(path); }

  size_t GetFaceCount() const { return m_faces.size(); }
  // Number of kit fonts registered (tests and diagnostics).
  size_t GetRegisteredCount() const { return m_registered.size(); }

 private:
  struct FontIndex {
    uint32_t faceId;
    uint32_t sizeFactor;
  };
  const FontFace* FindFace(uint32_t faceId) const;

  // Ordered by the size and style key first, then by the face.
  std::map<std::pair<uint32_t, uint32_t>, FontResource_t> m_registered;
  std::map<uint32_t, FontFace> m_faces;
  std::vector<FontIndex> m_fontIndexes;
  FontDescription m_defaultFont;
  Ux::RunnerGUIServices* m_services;
  std::map<FontResource_t, FontStyle> m_descriptions;
  bool m_limitSize;
  std::set<std::string> m_loadedFiles;
};
