#include "project/file/StringMap.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"

#include <vector>

namespace KPN {
namespace DeSer {

namespace {

constexpr std::size_t IndexRecordSize = 12;
const char* const Section = "text table";

}  // namespace

const std::string& StringMap::Get(std::uint32_t id) const
{
    static const std::string empty;
    const auto it = texts_.find(id);
    return it == texts_.end() ? empty : it->second;
}

std::pair<const char*, std::size_t> StringMap::GetView(std::uint32_t id) const
{
    const auto it = texts_.find(id);
    if (it == texts_.end() || it->second.empty())
        return {nullptr, 0};
    return {it->second.data(), it->second.size()};
}

bool StringMap::TryGet(std::uint32_t id, std::string& text) const
{
    const auto it = texts_.find(id);
    if (it == texts_.end())
        return false;
    text = it->second;
    return true;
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
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* record = &index[std::size_t(i) * IndexRecordSize];
        const std::uint32_t id = U32At(record, 0);
        const std::uint32_t at = U32At(record, 4);
        const std::uint16_t lengthField = U16At(record, 8);
        const std::size_t length = lengthField == 0 ? 0 : lengthField - 1u;
        std::string text(length, '\0');
        if (length != 0) {
            if (!reader.Fits(at, length, 1))
                return reader.ReportUnreadable(Section, "text " + std::to_string(id) + ": " +
                                                            reader.DoesNotFit(at, length, 1));
            reader.Seek(at, Section);
            if (!reader.TryRead(&text[0], length))
                return reader.ReportUnreadable(Section, "text " + std::to_string(id) + " cannot be read");
        }
        map.Insert(id, std::move(text));
    }
    return true;
}

}  // namespace DeSer
}  // namespace KPN
