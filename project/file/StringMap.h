#pragma once
// A project text table: text id to text, with an empty default text.

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <string>

namespace KPN {
namespace DeSer {

class SectionReader;

class StringMap {
public:
    // The text of the id, or a process-wide empty text.
    const std::string& Get(std::uint32_t id) const;
    bool Contains(std::uint32_t id) const { return texts_.count(id) != 0; }
    // Keeps the first text stored under an id.
    void Insert(std::uint32_t id, std::string text) { texts_.emplace(id, std::move(text)); }
    std::size_t Size() const { return texts_.size(); }
    void Clear() { texts_.clear(); }

private:
    boost::unordered_map<std::uint32_t, std::string> texts_;
};

// Reads a text-table section: count 12-byte index entries {id, file offset
// of the text, length + 1, unused} at offset, then each text. Throws
// ProjectFileError when the index or a text lies outside the file.
bool LoadStringTable(SectionReader& reader, std::uint32_t offset, std::uint32_t count, StringMap& map);

}  // namespace DeSer
}  // namespace KPN
