#pragma once
// The element file of a recipe (".ref" in the project, ".act" beside the
// stored data): header fields and the element list that describes which tag
// each column of the data file belongs to.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Recipe {

typedef std::array<std::uint8_t, 16> ElementKey;

struct RecipeElement {
  std::string name;
  std::int32_t tagId = -1;
  std::uint32_t dataType = 255;
  std::uint32_t oldDataType = 255;
  ElementKey key{};

  bool HasKey() const;
};

// Header kinds of the common file prefix check.
enum ElementFileKind { ReferenceElementFile = 2, ActiveElementFile = 3 };

class RecipeElementFile {
 public:
  static constexpr std::uint32_t RecipeHeaderSize = 24;
  static constexpr std::uint32_t ElementsOffset = 56;

  // Reads the file; reports a missing file and a bad prefix itself.
  bool ReadElementFile(const std::string& path, ElementFileKind kind);

  std::vector<RecipeElement>& Elements() { return m_elements; }
  const std::vector<RecipeElement>& Elements() const { return m_elements; }
  std::uint32_t GetEntryCount() const { return m_entryCount; }
  std::uint32_t GetFileSize() const { return m_fileSize; }
  std::uint16_t GetMaxNameLength() const { return m_maxNameLength; }
  // Both with CR LF.
  std::uint32_t GetDataLineLength() const { return m_dataLineLength; }
  std::uint32_t GetStoredHeaderLineLength() const { return m_headerLineLength; }
  std::uint32_t GetVersion() const { return m_version; }
  const std::string& GetTitle() const { return m_title; }

  // Record size of a format version, 0 for an unknown one.
  static std::uint32_t RecordSize(std::uint32_t version);
  // The element file's name without folder and extension.
  static std::string FileTitle(const std::string& path);

  // Reading from bytes already in memory (the fuzz target's way in).
  bool ReadElements(const std::uint8_t* recipeHeader, const std::vector<std::uint8_t>& file);

 protected:
  std::vector<RecipeElement> m_elements;
  std::uint32_t m_entryCount = 0;
  std::uint32_t m_fileSize = 0;
  std::uint16_t m_maxNameLength = 0;
  std::uint32_t m_dataLineLength = 0;
  std::uint32_t m_headerLineLength = 0;
  std::uint32_t m_version = 0;
  std::string m_title;
};

}  // namespace Recipe
