#pragma once
// Readers of the three sections that tell how tags reach the PLCs: the
// tag-communication records, the address-text list and the gateway pairs.

#include "project/tags/TagCommRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tag {
namespace Gateway {
class Container;
}
}  // namespace Tag

namespace KPN {
namespace DeSer {

class SectionReader;

// Header 272 (count) and 276 (offset). False when a record or its member
// descriptions cannot be read completely; the records before it stay.
// Throws ProjectFileError when the count cannot fit into the file.
bool ReadTagCommSection(SectionReader& reader, const std::uint8_t* header, std::vector<Tag::TagCommRecord>& records);

// False on a failed read; the texts read before stay.
bool ReadAddressTextList(std::vector<std::string>& list, SectionReader& reader, std::uint32_t offset,
                         std::uint32_t count);

// Reads the gateway section at offset into the container.
bool ReadGatewaySection(SectionReader& reader, std::uint32_t offset, ::Tag::Gateway::Container& gateways);

// Throws std::out_of_range for an index not below the list size.
const std::string& GetAddressText(const std::vector<std::string>& list, std::size_t index);

}  // namespace DeSer
}  // namespace KPN
