#include "render/FontTable.h"

#include "platform/guikit/CGUIResourceManager.h"
#include "render/RunnerGUIServices.h"
#include "render/TextRenderer.h"
#include "render/TextTable.h"

namespace {

// The kit's style numbers; only one of them is passed.
const unsigned kKitBold = 4;
const unsigned kKitItalic = 1;
const unsigned kKitThird = 2;
// The built-in package's font, the kit's default face.
const char* const kDefaultFontFile = "Arial.ttf";

// The font wrapper's style bits for a kit style: bold 1, italic 2; the
// third style has no rendering of its own.
unsigned WrapperStyle(unsigned kitStyle) {
  if (kitStyle == kKitBold) return 1;
  if (kitStyle == kKitItalic) return 2;
  return 0;
}

}  // namespace

FontTable::FontTable(Ux::RunnerGUIServices* services, bool limitSize) : m_services(services), m_limitSize(limitSize) {}

FontTable::~FontTable() { Clear(); }

const FontFace* FontTable::FindFace(uint32_t faceId) const {
  auto it = m_faces.find(faceId);
  return it == m_faces.end() ? nullptr : &it->second;
}

std::pair<uint32_t, uint32_t> FontTable::GetFontIndex(uint32_t index) const {
  // An index the settings never gave (also before the first load) has no
  // face of its own: it takes the stand-in face at its own size.
  if (index >= m_fontIndexes.size()) return {kFallbackFace, 100};
  return {m_fontIndexes[index].faceId, m_fontIndexes[index].sizeFactor};
}

FontResource_t FontTable::GetFont(const FontDescription& d) {
  const std::pair<uint32_t, uint32_t> entry = GetFontIndex(d.fontIndex);
  const uint32_t faceId = entry.first;
  uint32_t size = ((d.size & 0xFFFF) * entry.second / 100) & 0xFFFF;
  if (m_limitSize && size > kSizeLimit) size = kSizeLimit;

  // A file that already is the bold (italic) face is not made bold
  // (italic) once more.
  const FontFace* face = FindFace(faceId);
  bool bold = d.bold != 0;
  bool italic = d.italic != 0;
  if (bold && face && face->boldFace) bold = false;
  if (!bold && italic && face && face->italicFace) italic = false;

  const uint32_t key = size | (((italic ? 2u : 0u) | (bold ? 1u : 0u)) << 16);
  auto found = m_registered.find({key, faceId});
  if (found != m_registered.end()) return found->second;

  const std::string path = GetFontFilePath(faceId);
  const unsigned kitStyle = bold ? kKitBold : italic ? kKitItalic : d.thirdStyle ? kKitThird : 0;
  CGUIResourceManager& resources = CGUIResourceManager::Instance();
  const FontResource_t id = resources.RegisterDynamicFont(eC_String(path), size, WrapperStyle(kitStyle));
  // A file the kit cannot load keeps its id and is drawn in the default
  // face (the built-in package's), at the size and in the style asked
  // for: a project without font files still shows its texts in their
  // sizes, as the browser does with the same default face.
  if (!resources.RequestFontResource(id)) {
    resources.RegisterFontResource(id, eC_String(kDefaultFontFile), size, WrapperStyle(kitStyle));
    resources.RequestFontResource(id);
  }
  if (Rnd::TextRenderer::Instance()) Rnd::TextRenderer::SetFont(id);

  m_registered[{key, faceId}] = id;
  const uint32_t styleBytes =
      (italic ? 1u : 0u) | ((bold ? 1u : 0u) << 8) | (static_cast<uint32_t>(d.thirdStyle) << 16);
  m_descriptions[id] = FontStyle{faceId, styleBytes, (d.size & 0xFFFF0000u) | size};
  return id;
}

std::string FontTable::GetFileName(uint32_t faceId) const {
  const FontFace* face = FindFace(faceId);
  return face ? face->fileName : "Arial.ttf";
}

std::string FontTable::GetFontFilePath(uint32_t faceId) const {
  return (m_services ? m_services->GetProjectPath() : std::string()) + "appl/fonts/" + GetFileName(faceId);
}

std::string FontTable::GetFaceName(uint32_t faceId) const {
  const FontFace* face = FindFace(faceId);
  return face ? face->faceName : "Arial";
}

bool FontTable::IsBoldFace(uint32_t faceId) const {
  const FontFace* face = FindFace(faceId);
  return face && face->boldFace;
}

bool FontTable::IsItalicFace(uint32_t faceId) const {
  const FontFace* face = FindFace(faceId);
  return face && face->italicFace;
}

FontStyle FontTable::GetFontStyle(FontResource_t id) const {
  auto it = m_descriptions.find(id);
  return it == m_descriptions.end() ? FontStyle() : it->second;
}

void FontTable::Clear() {
  CGUIResourceManager& resources = CGUIResourceManager::Instance();
  for (const auto& font : m_registered) resources.FreeFont(font.second);
  m_registered.clear();
  m_descriptions.clear();
  m_faces.clear();
  m_fontIndexes.clear();
}

bool FontTable::LoadSettings(const std::string& path) {
  std::unique_ptr<TextTableReader> reader = TextTable::CreateReader();
  if (!reader || !reader->Load(path)) {
    TextTable::RaiseMessage(2, path);
    if (reader) reader->Close();
    return false;
  }
  unsigned major = 0, minor = 0;
  if (reader->ReadFileVersion(major, minor)) {
    uint32_t fontId = 0, size = 12;
    bool bold = false, italic = false;
    reader->ReadTextPrint(fontId, size, bold, italic);
    const float scale = m_services ? m_services->GetFontScale() : 1.0f;
    m_defaultFont = FontDescription();
    m_defaultFont.fontIndex = fontId;
    m_defaultFont.italic = italic;
    m_defaultFont.bold = bold;
    m_defaultFont.size = static_cast<uint32_t>(static_cast<float>(size) * scale);

    Clear();
    uint32_t id = 0, factor = 100;
    std::string faceName, fileName;
    bool regular = false, boldFace = false, italicFace = false;
    while (reader->ReadFont(id, faceName, fileName, factor, regular, boldFace, italicFace)) {
      // Screen items name fonts by a byte; an id far beyond that is a
      // damaged entry and would only grow the index vector.
      if (id > kMaxFontId) {
        factor = 100;
        continue;
      }
      // The first entry of an id wins.
      m_faces.emplace(id, FontFace{faceName, fileName, regular, boldFace, italicFace});
      if (id >= m_fontIndexes.size()) m_fontIndexes.resize(size_t(id) + 1 + 10, FontIndex{0, 100});
      m_fontIndexes[id].sizeFactor = factor;
      // Entries of one face name share the face of the lowest id.
      for (const auto& face : m_faces)
        if (face.second.faceName == faceName) {
          m_fontIndexes[id].faceId = face.first;
          break;
        }
      FontDescription once;
      once.fontIndex = id;
      GetFont(once);
      factor = 100;
    }
  }
  reader->Close();
  return true;
}
