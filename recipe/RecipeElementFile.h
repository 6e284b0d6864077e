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

    std::vector<RecipeElement>& Elements() { return elements_; }
    const std::vector<RecipeElement>& Elements() const { return elements_; }
    std::uint32_t GetEntryCount() const { return entryCount_; }
    std::uint32_t GetFileSize() const { return fileSize_; }
    std::uint16_t GetMaxNameLength() const { return maxNameLength_; }
    // Both with CR LF.
    std::uint32_t GetDataLineLength() const { return dataLineLength_; }
    std::uint32_t GetStoredHeaderLineLength() const { return headerLineLength_; }
    std::uint32_t GetVersion() const { return version_; }
    const std::string& GetTitle() const { return title_; }

    // Record size of a format version, 0 for an unknown one.
    static std::uint32_t RecordSize(std::uint32_t version);
    // The element file's name without folder and extension.
    static std::string FileTitle(const std::string& path);

    // Reading from bytes already in memory (the fuzz target's way in).
    bool ReadElements(const std::uint8_t* recipeHeader, const std::vector<std::uint8_t>& file);

protected:
    std::vector<RecipeElement> elements_;
    std::uint32_t entryCount_ = 0;
    std::uint32_t fileSize_ = 0;
    std::uint16_t maxNameLength_ = 0;
    std::uint32_t dataLineLength_ = 0;
    std::uint32_t headerLineLength_ = 0;
    std::uint32_t version_ = 0;
    std::string title_;
};

}  // namespace Recipe
