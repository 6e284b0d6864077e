#include "project/tables/FontStyleTable.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"

bool FontStyleTable::Read(KPN::DeSer::SectionReader& reader, std::uint32_t styleOffset, std::uint16_t styleCount,
                          std::uint32_t indexOffset, std::uint16_t indexCount)
{
    if (styleCount != 0) {
        reader.Require(styleOffset, styleCount, 4, "font styles");
        styles_.resize(styleCount);
        reader.ReadAt(styleOffset, styles_.data(), styles_.size() * 4, "font styles");
    }
    if (indexCount != 0) {
        reader.Require(indexOffset, indexCount, 4, "font style index");
        index_.resize(indexCount);
        reader.ReadAt(indexOffset, index_.data(), index_.size() * 4, "font style index");
    }
    return true;
}

const FontStyleTable::Entry* FontStyleTable::Resolve(std::uint32_t index) const
{
    if (index >= index_.size())
        return nullptr;
    const std::uint16_t style = KPN::DeSer::U16At(index_[index].bytes, 2);
    return style < styles_.size() ? &styles_[style] : nullptr;
}

std::uint16_t FontStyleTable::GetFontId(std::uint32_t index) const
{
    return index < index_.size() ? KPN::DeSer::U16At(index_[index].bytes, 0) : 0xFFFF;
}

std::uint8_t FontStyleTable::GetFontSize(std::uint32_t index) const
{
    const Entry* e = Resolve(index);
    return e ? e->bytes[1] : defaultSize_;
}

bool FontStyleTable::GetStyleBit(unsigned bit, std::uint32_t index) const
{
    if (const Entry* e = Resolve(index))
        return bit < 6 && ((e->bytes[0] >> bit) & 0x01) != 0;
    // Unresolved: bits 1, 2 and 4 of the default style byte give style
    // bits 0, 1 and 2; the others are clear.
    static const int defaults[3] = {1, 2, 4};
    return bit < 3 && ((defaultStyle_ >> defaults[bit]) & 0x01) != 0;
}
