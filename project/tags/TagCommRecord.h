#pragma once
// One record of the tag-communication section: the 36 record bytes as read
// and, for structures, the 12-byte descriptions of their members.

#include "project/file/ByteFields.h"

#include <array>
#include <cstdint>
#include <vector>

namespace KPN {
namespace DeSer {
namespace Tag {

using MemberDescription = std::array<std::uint8_t, 12>;

struct TagCommRecord {
    std::array<std::uint8_t, 36> bytes{};
    bool hasMembers = false;
    std::vector<MemberDescription> members;

    std::uint16_t ElementCount() const { return U16At(bytes.data(), 6); }
    std::uint32_t NameTextId() const { return U32At(bytes.data(), 8); }
    std::uint16_t LifeTimeCycle() const { return U16At(bytes.data(), 12); }
    std::uint8_t Options() const { return bytes[14]; }
    std::uint8_t CommIndex() const { return bytes[15]; }
};

inline std::uint32_t MemberNameId(const MemberDescription& d) { return U32At(d.data(), 0); }
inline std::uint8_t MemberLevel(const MemberDescription& d) { return d[4]; }
inline bool MemberBeginsArray(const MemberDescription& d) { return (d[5] & 0x02) != 0; }
inline std::int32_t MemberArrayIndex(const MemberDescription& d) { return std::int32_t(U32At(d.data(), 8)); }
inline bool MemberBeginsSubstructure(const MemberDescription& d) { return MemberNameId(d) == 0xFFFFFFFF; }

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
