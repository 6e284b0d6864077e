#include "project/file/StringMap.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"

#include <algorithm>
#include <vector>

namespace KPN {
namespace DeSer {

namespace {

constexpr std::size_t IndexRecordSize = 12;
const char* const Section = "text table";

}  // namespace

const std::string* StringMap::Find(std::uint32_t id) const
{
    if (ids_.empty())
        return nullptr;
    // Sorted ids without duplicates span exactly their count when they
    // have no gaps: the id's distance from the first is its position.
    const std::uint32_t first = ids_.front();
    if (ids_.back() - first == ids_.size() - 1) {
        const std::uint32_t at = id - first;
        return id >= first && at < ids_.size() ? &texts_[at] : nullptr;
    }
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    return it != ids_.end() && *it == id ? &texts_[std::size_t(it - ids_.begin())] : nullptr;
}

const std::string& StringMap::Get(std::uint32_t id) const
{
    static const std::string empty;
    const std::string* text = Find(id);
    return text ? *text : empty;
}

std::pair<const char*, std::size_t> StringMap::GetView(std::uint32_t id) const
{
    const std::string* text = Find(id);
    if (!text || text->empty())
        return {nullptr, 0};
    return {text->data(), text->size()};
}

bool StringMap::TryGet(std::uint32_t id, std::string& text) const
{
    const std::string* found = Find(id);
    if (!found)
        return false;
    text = *found;
    return true;
}

void StringMap::Insert(std::uint32_t id, std::string text)
{
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it != ids_.end() && *it == id)
        return;
    const std::size_t at = std::size_t(it - ids_.begin());
    ids_.insert(it, id);
    texts_.insert(texts_.begin() + std::ptrdiff_t(at), std::move(text));
}

void StringMap::InsertAll(std::vector<std::pair<std::uint32_t, std::string>>& texts)
{
    // In id order, the first of equal ids first: that is the one kept.
    // Tables are usually written in id order already.
    const auto byId = [](const std::pair<std::uint32_t, std::string>& a,
                         const std::pair<std::uint32_t, std::string>& b) { return a.first < b.first; };
    if (!std::is_sorted(texts.begin(), texts.end(), byId))
        std::stable_sort(texts.begin(), texts.end(), byId);
    std::vector<std::uint32_t> ids;
    std::vector<std::string> merged;
    ids.reserve(ids_.size() + texts.size());
    merged.reserve(ids_.size() + texts.size());
    std::size_t held = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::uint32_t id = texts[i].first;
        if (i > 0 && texts[i - 1].first == id)
            continue;
        while (held < ids_.size() && ids_[held] < id) {
            ids.push_back(ids_[held]);
            merged.push_back(std::move(texts_[held]));
            ++held;
        }
        if (held < ids_.size() && ids_[held] == id)
            continue;
        ids.push_back(id);
        merged.push_back(std::move(texts[i].second));
    }
    for (; held < ids_.size(); ++held) {
        ids.push_back(ids_[held]);
        merged.push_back(std::move(texts_[held]));
    }
    ids_.swap(ids);
    texts_.swap(merged);
    texts.clear();
}

bool LoadStringTable(SectionReader& reader, std::uint32_t offset, std::uint32_t count, StringMap& map)
{
    if (count == 0)
        return true;
    // Offsets and lengths come from the file: each is checked against its
    // size before anything is reserved or read.
    if (!reader.Fits(offset, count, IndexRecordSize))
        return reader.ReportUnreadable(Section, "index: " + reader.DoesNotFit(offset, count, IndexRecordSize));
    std::vector<std::uint8_t> index(std::size_t(count) * IndexRecordSize);
    reader.Seek(offset, Section);
    if (!reader.TryRead(index.data(), index.size()))
        return reader.ReportUnreadable(Section, "the index at offset " + std::to_string(offset) + " cannot be read");
    // Gathered first and stored at once: the table is sorted once, not
    // shifted per text.
    std::vector<std::pair<std::uint32_t, std::string>> texts;
    texts.reserve(count);
    // The texts read before a failure stay in the map too.
    const auto store = [&](bool result) {
        map.InsertAll(texts);
        return result;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* record = &index[std::size_t(i) * IndexRecordSize];
        const std::uint32_t id = U32At(record, 0);
        const std::uint32_t at = U32At(record, 4);
        const std::uint16_t lengthField = U16At(record, 8);
        const std::size_t length = lengthField == 0 ? 0 : lengthField - 1u;
        std::string text(length, '\0');
        if (length != 0) {
            if (!reader.Fits(at, length, 1))
                return store(reader.ReportUnreadable(Section, "text " + std::to_string(id) + ": " +
                                                                  reader.DoesNotFit(at, length, 1)));
            reader.Seek(at, Section);
            if (!reader.TryRead(&text[0], length))
                return store(
                    reader.ReportUnreadable(Section, "text " + std::to_string(id) + " cannot be read"));
        }
        texts.emplace_back(id, std::move(text));
    }
    return store(true);
}

}  // namespace DeSer
}  // namespace KPN
