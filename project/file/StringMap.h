#pragma once
// A project text table: text id to text, with an empty default text. The
// project file keeps several such tables (the project's texts, the tag part's
// texts, two further tables of the runtime), all in one format, read by
// LoadStringTable.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace KPN {
namespace DeSer {

class SectionReader;

// The texts back to back in one buffer, sorted by id, with where each one
// ends: four bytes per text beside the text itself, no string object and
// no allocation per text (a project names every tag through such a table).
// Ids without gaps (the usual table) are not stored at all: a text is found
// by its id's distance from the first id. Others are kept sorted beside
// the texts and found by a binary search.
class StringMap {
 public:
  // A copy of the text of the id, or the empty text; adds nothing.
  std::string Get(std::uint32_t id) const { return std::string(View(id)); }
  // The text of the id, or an empty view; valid until the map changes.
  // Inline, with the lookup behind it: a load asks for several texts of
  // every tag.
  std::string_view View(std::uint32_t id) const {
    const std::size_t at = Find(id);
    return at == NotFound ? std::string_view() : At(at);
  }
  // The text's bytes and length; {null, 0} for an absent or empty text.
  std::pair<const char*, std::size_t> GetView(std::uint32_t id) const;
  // Copies the text when the id is present.
  bool TryGet(std::uint32_t id, std::string& text) const;
  bool Contains(std::uint32_t id) const { return Find(id) != NotFound; }
  // Keeps the first text stored under an id.
  void Insert(std::uint32_t id, std::string_view text);
  // Inserts every pair, in their order, as Insert would one by one (the
  // first text of an id stays, a text already held stays); the pairs
  // are used up.
  void InsertAll(std::vector<std::pair<std::uint32_t, std::string>>& texts);
  std::size_t Size() const { return m_ends.size(); }
  void Clear();
  // Calls visit(id, text) for every text, in increasing id order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (std::size_t at = 0; at < m_ends.size(); ++at) visit(IdAt(at), At(at));
  }

  // The most text a map holds, all texts together.
  static constexpr std::size_t MaxChars = 0xFFFFFFFFu;

 private:
  friend bool LoadStringTable(SectionReader&, std::uint32_t, std::uint32_t, StringMap&);

  // Makes the bytes a resize adds without zeroing them: a table's texts
  // are read straight into their place, and only what was read is kept.
  template <class T>
  struct UnfilledAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <class U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept {
      ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  };
  using Chars = std::vector<char, UnfilledAllocator<char>>;

  // A text to be stored: its bytes in a buffer of the caller's.
  struct Staged {
    std::uint32_t id;
    std::uint32_t begin;
    std::uint32_t length;
  };
  // As InsertAll, for texts that lie in `chars`; the entries are sorted
  // in place. Throws std::length_error when the texts kept would come to
  // more than MaxChars.
  void InsertStaged(std::vector<Staged>& staged, const char* chars);
  // The same for texts that lie in `chars` one after the other in the
  // order of `staged`: an empty map given them in id order, each id
  // once, takes `chars` itself instead of a copy.
  void InsertStaged(std::vector<Staged>& staged, Chars&& chars);
  static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

  std::size_t Find(std::uint32_t id) const {
    const std::size_t at = LowerBound(id);
    return at < m_ends.size() && IdAt(at) == id ? at : NotFound;
  }
  // Where id is or would be stored.
  std::size_t LowerBound(std::uint32_t id) const {
    if (m_ids.empty()) {
      if (id <= m_firstId || m_ends.empty()) return 0;
      return std::min<std::size_t>(id - m_firstId, m_ends.size());
    }
    return std::size_t(std::lower_bound(m_ids.begin(), m_ids.end(), id) - m_ids.begin());
  }
  std::uint32_t IdAt(std::size_t at) const {
    return m_ids.empty() ? m_firstId + static_cast<std::uint32_t>(at) : m_ids[at];
  }
  std::uint32_t BeginOf(std::size_t at) const { return at == 0 ? 0 : m_ends[at - 1]; }
  std::string_view At(std::size_t at) const {
    return std::string_view(m_chars.data() + BeginOf(at), m_ends[at] - BeginOf(at));
  }
  // Drops the stored ids when they have no gaps.
  void DropIdsWithoutGaps();

  // With m_ids empty, the texts' ids are m_firstId, m_firstId + 1, ...
  std::uint32_t m_firstId = 0;
  std::vector<std::uint32_t> m_ids;
  // The end of each text in m_chars; a text begins where the one before
  // it ends.
  std::vector<std::uint32_t> m_ends;
  Chars m_chars;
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
