#pragma once
// The runtime's own 219 tags (flags and bit-field words that runtime
// services write and screens read like any tag). They live in a bucket of
// their own at tag ids from 0x1000000, internal and local, and no
// communication reads or writes them.

#include "platform/comm/kq/Core/DataList.h"

#include <cstdint>
#include <vector>

namespace InternalTags {

constexpr std::uint32_t Base = 0x1000000;
constexpr std::uint32_t Count = 219;
constexpr std::uint32_t FirstGroupCount = 210;
constexpr std::uint32_t SecondGroupCount = 9;
// Eight 32-bit flag words per communication index 0-7.
constexpr std::uint32_t FirstFlagWord = 0x92;
constexpr std::uint32_t LastFlagWord = 0xD1;

constexpr std::uint32_t TagId(std::uint32_t index) { return Base + index; }

// Creates the bucket (appended after the existing ones) and every value.
void Register();
// The data objects of indices 0x00-0xD1 respectively 0xD2-0xDA, in index
// order. Every internal tag must have been registered.
void GetFirstGroupData(std::vector<DataModel::DataAbs*>& out);
void GetSecondGroupData(std::vector<DataModel::DataAbs*>& out);

}  // namespace InternalTags
