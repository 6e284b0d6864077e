#include "project/file/StringMap.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace KPN {
namespace DeSer {

namespace {

constexpr std::size_t IndexRecordSize = 12;

// The length of an index record's text: its length field counts the
// terminating zero, and a field of 0 is an empty text too.
std::size_t TextLength(const std::uint8_t* record) {
  const std::uint16_t lengthField = U16At(record, 8);
  return lengthField == 0 ? 0 : lengthField - 1u;
}

const char* const Section = "text table";

void RequireRoom(std::size_t chars) {
  if (chars > StringMap::MaxChars) throw std::length_error("text table: more than 4 GiB of texts");
}

}  // namespace

std::pair<const char*, std::size_t> StringMap::GetView(std::uint32_t id) const {
  const std::string_view text = View(id);
  if (text.empty()) return {nullptr, 0};
  return {text.data(), text.size()};
}

bool StringMap::TryGet(std::uint32_t id, std::string& text) const {
  const std::size_t at = Find(id);
  if (at == NotFound) return false;
  text.assign(At(at));
  return true;
}

void StringMap::Clear() {
  m_firstId = 0;
  m_ids.clear();
  m_ends.clear();
  m_chars.clear();
}

void StringMap::DropIdsWithoutGaps() {
  // Sorted ids without duplicates span exactly their count when they
  // have no gaps.
  if (m_ids.empty() || m_ids.back() - m_ids.front() != m_ids.size() - 1) return;
  m_firstId = m_ids.front();
  std::vector<std::uint32_t>().swap(m_ids);
}

void StringMap::Insert(std::uint32_t id, std::string_view text) {
  const std::size_t at = LowerBound(id);
  const std::size_t count = m_ends.size();
  if (at < count && IdAt(at) == id) return;
  RequireRoom(m_chars.size() + text.size());
  if (m_ids.empty()) {
    // Ids without gaps stay so when the new one extends them at either
    // end; otherwise they are stored from here on.
    if (count == 0 || (at == 0 && id + 1 == m_firstId))
      m_firstId = id;
    else if (at != count || id != m_firstId + count) {
      m_ids.reserve(count + 1);
      for (std::size_t i = 0; i < count; ++i) m_ids.push_back(m_firstId + static_cast<std::uint32_t>(i));
    }
  }
  if (!m_ids.empty()) m_ids.insert(m_ids.begin() + std::ptrdiff_t(at), id);
  const std::uint32_t begin = BeginOf(at);
  m_chars.insert(m_chars.begin() + std::ptrdiff_t(begin), text.data(), text.data() + text.size());
  m_ends.insert(m_ends.begin() + std::ptrdiff_t(at), begin);
  for (std::size_t i = at; i < m_ends.size(); ++i) m_ends[i] += static_cast<std::uint32_t>(text.size());
  DropIdsWithoutGaps();
}

void StringMap::InsertAll(std::vector<std::pair<std::uint32_t, std::string>>& texts) {
  std::string chars;
  std::vector<Staged> staged;
  staged.reserve(texts.size());
  std::size_t total = 0;
  for (const auto& text : texts) total += text.second.size();
  RequireRoom(total);
  chars.reserve(total);
  for (const auto& text : texts) {
    staged.push_back(
        Staged{text.first, static_cast<std::uint32_t>(chars.size()), static_cast<std::uint32_t>(text.second.size())});
    chars += text.second;
  }
  InsertStaged(staged, chars.data());
  texts.clear();
}

void StringMap::InsertStaged(std::vector<Staged>& staged, Chars&& chars) {
  bool ordered = m_ends.empty();
  for (std::size_t i = 1; ordered && i < staged.size(); ++i) ordered = staged[i - 1].id < staged[i].id;
  if (!ordered || staged.empty()) {
    InsertStaged(staged, chars.data());
    return;
  }
  RequireRoom(chars.size());
  const bool withoutGaps = staged.back().id - staged.front().id == staged.size() - 1;
  std::vector<std::uint32_t> ids;
  std::vector<std::uint32_t> ends;
  if (!withoutGaps) ids.reserve(staged.size());
  ends.reserve(staged.size());
  for (const Staged& s : staged) {
    if (!withoutGaps) ids.push_back(s.id);
    ends.push_back(s.begin + s.length);
  }
  if (chars.capacity() != chars.size()) chars.shrink_to_fit();
  m_firstId = staged.front().id;
  m_ids.swap(ids);
  m_ends.swap(ends);
  m_chars.swap(chars);
}

void StringMap::InsertStaged(std::vector<Staged>& staged, const char* chars) {
  // In id order, the first of equal ids first: that is the one kept.
  // Tables are usually written in id order already.
  const auto byId = [](const Staged& a, const Staged& b) { return a.id < b.id; };
  if (!std::is_sorted(staged.begin(), staged.end(), byId)) std::stable_sort(staged.begin(), staged.end(), byId);
  // The held texts and the new ones merged by id: first counted, then
  // copied into buffers of their exact size.
  const std::size_t held = m_ends.size();
  const auto merge = [&](auto keepHeld, auto keepNew) {
    std::size_t h = 0;
    for (std::size_t i = 0; i < staged.size(); ++i) {
      const std::uint32_t id = staged[i].id;
      if (i > 0 && staged[i - 1].id == id) continue;
      for (; h < held && IdAt(h) < id; ++h) keepHeld(h);
      if (h < held && IdAt(h) == id) continue;
      keepNew(staged[i]);
    }
    for (; h < held; ++h) keepHeld(h);
  };
  std::size_t count = 0;
  std::size_t total = 0;
  merge(
      [&](std::size_t h) {
        ++count;
        total += m_ends[h] - BeginOf(h);
      },
      [&](const Staged& s) {
        ++count;
        total += s.length;
      });
  RequireRoom(total);
  std::vector<std::uint32_t> ids;
  std::vector<std::uint32_t> ends;
  Chars merged;
  ids.reserve(count);
  ends.reserve(count);
  merged.reserve(total);
  merge(
      [&](std::size_t h) {
        ids.push_back(IdAt(h));
        const std::string_view text = At(h);
        merged.insert(merged.end(), text.begin(), text.end());
        ends.push_back(static_cast<std::uint32_t>(merged.size()));
      },
      [&](const Staged& s) {
        ids.push_back(s.id);
        merged.insert(merged.end(), chars + s.begin, chars + s.begin + s.length);
        ends.push_back(static_cast<std::uint32_t>(merged.size()));
      });
  m_ids.swap(ids);
  m_ends.swap(ends);
  m_chars.swap(merged);
  DropIdsWithoutGaps();
}

bool LoadStringTable(SectionReader& reader, std::uint32_t offset, std::uint32_t count, StringMap& map) {
  if (count == 0) return true;
  // Offsets and lengths come from the file: each is checked against its
  // size before anything is reserved or read.
  if (!reader.Fits(offset, count, IndexRecordSize))
    return reader.ReportUnreadable(Section, "index: " + reader.DoesNotFit(offset, count, IndexRecordSize));
  // Neither buffer is zeroed first: each is read into, and nothing of
  // it is used beyond what was read.
  std::unique_ptr<std::uint8_t[]> index(new std::uint8_t[std::size_t(count) * IndexRecordSize]);
  reader.Seek(offset, Section);
  if (!reader.TryRead(index.get(), std::size_t(count) * IndexRecordSize))
    return reader.ReportUnreadable(Section, "the index at offset " + std::to_string(offset) + " cannot be read");
  // Gathered into one buffer first and stored at once: the table is
  // sorted once, not shifted per text.
  // Room for the texts at once; only texts of one offset given again and
  // again could come to more than the file.
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    total += TextLength(&index[std::size_t(i) * IndexRecordSize]);
  }
  // The buffer is sized at once and each text read into its place: no
  // append per text. What is not filled is cut off before it is stored.
  StringMap::Chars chars(
      std::size_t(std::min<std::uint64_t>(total, std::min<std::uint64_t>(reader.FileSize(), StringMap::MaxChars))));
  std::size_t used = 0;
  std::vector<StringMap::Staged> texts;
  texts.reserve(count);
  // The texts read before a failure stay in the map too.
  const auto store = [&](bool result) {
    chars.resize(used);
    map.InsertStaged(texts, std::move(chars));
    return result;
  };
  // The usual table: each text after the one before, at most its
  // terminating byte between them. Its texts are read in one go and
  // closed up in place.
  {
    const std::uint64_t first = U32At(&index[0], 4);
    std::uint64_t end = first;
    bool inARow = true;
    for (std::uint32_t i = 0; i < count && inARow; ++i) {
      const std::uint8_t* record = &index[std::size_t(i) * IndexRecordSize];
      const std::uint64_t at = U32At(record, 4);
      inARow = at >= end && at <= end + 1;
      end = at + TextLength(record);
    }
    // In a row the texts span at most their total and a byte each: no
    // more than the file, which Fits checks.
    if (inARow && end - first <= StringMap::MaxChars && reader.Fits(first, end - first, 1)) {
      const std::size_t room = chars.size();
      chars.resize(std::size_t(end - first));
      reader.Seek(first, Section);
      if (reader.TryRead(chars.data(), chars.size())) {
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint8_t* record = &index[std::size_t(i) * IndexRecordSize];
          const std::size_t length = TextLength(record);
          const std::size_t from = std::size_t(U32At(record, 4) - first);
          if (length != 0 && from != used) std::memmove(&chars[used], &chars[from], length);
          texts.push_back(StringMap::Staged{U32At(record, 0), static_cast<std::uint32_t>(used),
                                            static_cast<std::uint32_t>(length)});
          used += length;
        }
        return store(true);
      }
      // A short read: text by text below, each failure in its place.
      chars.resize(room);
    }
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* record = &index[std::size_t(i) * IndexRecordSize];
    const std::uint32_t id = U32At(record, 0);
    const std::uint32_t at = U32At(record, 4);
    const std::size_t length = TextLength(record);
    const std::size_t begin = used;
    if (length != 0) {
      if (!reader.Fits(at, length, 1))
        return store(
            reader.ReportUnreadable(Section, "text " + std::to_string(id) + ": " + reader.DoesNotFit(at, length, 1)));
      // Texts of one offset may repeat: only what the map can hold
      // is read.
      if (begin + length > StringMap::MaxChars)
        return store(
            reader.ReportUnreadable(Section, "text " + std::to_string(id) + ": the texts come to more than 4 GiB"));
      reader.Seek(at, Section);
      if (chars.size() - begin < length)
        chars.resize(std::max(begin + length, std::min<std::size_t>(2 * chars.size(), StringMap::MaxChars)));
      if (!reader.TryRead(&chars[begin], length)) {
        return store(reader.ReportUnreadable(Section, "text " + std::to_string(id) + " cannot be read"));
      }
      used = begin + length;
    }
    texts.push_back(StringMap::Staged{id, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(length)});
  }
  return store(true);
}

}  // namespace DeSer
}  // namespace KPN
