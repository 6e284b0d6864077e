#pragma once
// Identifiers of the project load and the exceptions raised when an invalid
// one reaches an operation that needs a valid one.

#include "utility/Exception.h"

#include <cstdint>
#include <string>

namespace KPN {
namespace DeSer {
namespace Tag {

constexpr std::uint8_t InvalidCommIndexValue = 0xFF;
constexpr std::uint32_t InvalidTagIdValue = 0xFFFFFFFF;
constexpr std::int32_t NoArrayIndex = static_cast<std::int32_t>(0x80000000u);

// Internal tags: the system-value range and the further internal range.
constexpr std::uint32_t SystemValueTagIdFirst = 0x1000000;
constexpr std::uint32_t SystemValueTagIdCount = 210;
constexpr std::uint32_t InternalTagIdFirst = 0x10000D2;
constexpr std::uint32_t InternalTagIdCount = 9;

class InvalidCommIndex : public KPN::Utility::Exception {
 public:
  InvalidCommIndex() : KPN::Utility::Exception("CommIndex is invalid") {}
};

class InvalidTagID : public KPN::Utility::Exception {
 public:
  InvalidTagID() : KPN::Utility::Exception("TagID is invalid") {}
};

class RetrievingCommIndexFromTagIdFailed : public KPN::Utility::Exception {
 public:
  RetrievingCommIndexFromTagIdFailed() : KPN::Utility::Exception("Failed to retrive CommIndex from TagId") {}
};

// The gateway pairs give a tag more than one master, or both roles.
class InvalidGateway : public KPN::Utility::Exception {
 public:
  explicit InvalidGateway(const std::string& detail) : KPN::Utility::Exception("Gateway is invalid: " + detail) {}
};

// The project file holds a tag of a data type this runtime does not know.
class UnknownDataType : public KPN::Utility::Exception {
 public:
  UnknownDataType(std::uint8_t code, std::uint32_t tagId)
      : KPN::Utility::Exception("Unknown data type code " + std::to_string(code) + " of tag " + std::to_string(tagId)) {
  }
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN

// Decimal text to 16-bit unsigned; throws KQL::BadConversion otherwise.
std::uint16_t ToUnsignedShort(const std::string& text);
