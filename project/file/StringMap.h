#pragma once
// A project text table: text id to text, with an empty default text. The
// project file keeps several such tables (the project's texts, the tag part's
// texts, two further tables of the runtime), all in one format, read by
// LoadStringTable.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace KPN {
namespace DeSer {

class SectionReader;

// Ids and texts in two flat arrays sorted by id: a few bytes per text
// beside the text itself, no node per text. Ids without gaps (the usual
// table) are found by their distance from the first id, others by a
// binary search.
class StringMap {
public:
    // The text of the id, or a process-wide empty text; adds nothing.
    const std::string& Get(std::uint32_t id) const;
    // The text's bytes and length; {null, 0} for an absent or empty text.
    std::pair<const char*, std::size_t> GetView(std::uint32_t id) const;
    // Copies the text when the id is present.
    bool TryGet(std::uint32_t id, std::string& text) const;
    bool Contains(std::uint32_t id) const { return Find(id) != nullptr; }
    // Keeps the first text stored under an id.
    void Insert(std::uint32_t id, std::string text);
    // Inserts every pair, in their order, as Insert would one by one (the
    // first text of an id stays, a text already held stays); the pairs
    // are used up.
    void InsertAll(std::vector<std::pair<std::uint32_t, std::string>>& texts);
    std::size_t Size() const { return ids_.size(); }
    void Clear()
    {
        ids_.clear();
        texts_.clear();
    }

private:
    const std::string* Find(std::uint32_t id) const;

    std::vector<std::uint32_t> ids_;
    std::vector<std::string> texts_;
};

// Reads a text-table section into the map: count 12-byte index records {id,
// file offset of the text, length + 1, unused} at offset, then each text
// (the stored terminating zero is not read; a length field of 0 or 1 is an
// empty text). Count 0 reads nothing. The first text of an id stays. An
// index or a text that does not lie inside the file is reported as an
// unreadable project file (the start goes on) and answers false.
bool LoadStringTable(SectionReader& reader, std::uint32_t offset, std::uint32_t count, StringMap& map);

}  // namespace DeSer
}  // namespace KPN
