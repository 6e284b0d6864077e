#include "project/file/StringMap.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"

#include <vector>

namespace KPN {
namespace DeSer {

const std::string& StringMap::Get(std::uint32_t id) const
{
    static const std::string empty;
    const auto it = texts_.find(id);
    return it == texts_.end() ? empty : it->second;
}

bool LoadStringTable(SectionReader& reader, std::uint32_t offset, std::uint32_t count, StringMap& map)
{
    if (count == 0)
        return true;
    static const char* const section = "text table";
    reader.Require(offset, count, 12, section);
    std::vector<std::uint8_t> index(std::size_t(count) * 12);
    reader.ReadAt(offset, index.data(), index.size(), section);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &index[std::size_t(i) * 12];
        const std::uint32_t id = U32At(entry, 0);
        const std::uint32_t at = U32At(entry, 4);
        const std::uint16_t lengthField = U16At(entry, 8);
        const std::size_t length = lengthField == 0 ? 0 : lengthField - 1u;
        std::string text(length, '\0');
        if (length != 0) {
            reader.Require(at, length, 1, section);
            reader.ReadAt(at, &text[0], length, section);
        }
        map.Insert(id, std::move(text));
    }
    return true;
}

}  // namespace DeSer
}  // namespace KPN
