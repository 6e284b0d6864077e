#include "project/tags/CommSections.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "project/tags/GatewayContainer.h"

#include <stdexcept>

namespace KPN {
namespace DeSer {

bool ReadTagCommSection(SectionReader& reader, const std::uint8_t* header, std::vector<Tag::TagCommRecord>& records) {
  const std::uint32_t count = U32At(header, 272);
  const std::uint32_t offset = U32At(header, 276);
  if (count == 0) return true;
  // The tag sets keep the addresses of the records: reserve once.
  reader.Require(offset, count, 36, "tag comm");
  records.reserve(records.size() + count);
  reader.Seek(offset, "tag comm");
  for (std::uint32_t i = 0; i < count; ++i) {
    Tag::TagCommRecord record;
    if (!reader.TryRead(record.bytes.data(), record.bytes.size())) return false;
    if (U32At(record.bytes.data(), 0) != 36) {
      record.hasMembers = true;
      const std::uint16_t k = record.ElementCount();
      if (!reader.Fits(reader.Position(), k, 12)) return false;
      record.members.resize(k);
      for (Tag::MemberDescription& d : record.members) {
        if (!reader.TryRead(d.data(), d.size())) return false;
      }
    }
    records.push_back(std::move(record));
  }
  return true;
}

bool ReadAddressTextList(std::vector<std::string>& list, SectionReader& reader, std::uint32_t offset,
                         std::uint32_t count) {
  if (count == 0) return true;
  if (!reader.Fits(offset, count, 4)) return false;
  list.reserve(list.size() + count);
  std::uint8_t word[4];
  reader.Seek(offset, "address texts");
  if (!reader.TryRead(word, 4)) return false;
  const std::uint32_t first = U32At(word, 0);
  reader.Seek(offset + 4ull * count - 4, "address texts");
  if (!reader.TryRead(word, 4)) return false;
  const std::uint32_t last = U32At(word, 0);
  if (first != last) {
    // The texts lie one after the other from the first offset on.
    if (last < first || !reader.Fits(first, last - first, 1)) return false;
    std::string bytes(last - first, '\0');
    reader.Seek(first, "address texts");
    if (!reader.TryRead(&bytes[0], bytes.size())) return false;
    std::string::size_type start = 0;
    for (std::string::size_type nul; (nul = bytes.find('\0', start)) != std::string::npos; start = nul + 1)
      list.push_back(bytes.substr(start, nul - start));
  }
  if (last >= reader.FileSize()) return false;
  reader.Seek(last, "address texts");
  try {
    list.push_back(reader.ReadToNul("address texts"));
  } catch (const ProjectFileError&) {
    return false;
  }
  return true;
}

bool ReadGatewaySection(SectionReader& reader, std::uint32_t offset, ::Tag::Gateway::Container& gateways) {
  std::uint8_t word[4];
  reader.Seek(offset, "gateway");
  if (!reader.TryRead(word, 4)) return false;
  const std::uint32_t count = U32At(word, 0);
  if (count == 0) return true;
  reader.Require(reader.Position(), count, 8, "gateway");
  std::vector<std::uint8_t> pairs(std::size_t(count) * 8);
  reader.Read(pairs.data(), pairs.size(), "gateway");
  for (std::uint32_t i = 0; i < count; ++i)
    AddGatewayPair(gateways, U32At(pairs.data(), i * 8u), U32At(pairs.data(), i * 8u + 4));
  return true;
}

const std::string& GetAddressText(const std::vector<std::string>& list, std::size_t index) {
  if (index >= list.size()) throw std::out_of_range("invalid vector<T> subscript");
  return list[index];
}

}  // namespace DeSer
}  // namespace KPN
