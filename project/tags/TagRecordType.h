#pragma once
// The data type codes of a tag's definition record: which value object the
// record makes and which trailer follows it in the tag section.

#include <cstdint>

namespace KPN {
namespace DeSer {
namespace Tag {

enum TagRecordType : std::uint8_t {
  RecordBool = 0,
  RecordBit = 1,  // an alarm bit
  RecordUInt8 = 2,
  RecordInt8 = 3,
  RecordUInt16 = 4,
  RecordInt16 = 5,
  RecordUInt32 = 6,
  RecordInt32 = 7,
  RecordUInt64 = 8,
  RecordInt64 = 9,
  RecordFloat = 10,
  RecordDouble = 11,
  RecordString = 12,
  RecordDuration = 13,
  // System values: the trailer names the function that supplies the value.
  RecordSystemBool = 0x20,
  RecordSystemUInt32 = 0x21,
  RecordSystemString = 0x22,
  RecordSystemUInt16 = 0x23,
  // Internal values: no trailer but the string's, no limits.
  RecordInternalBool = 0x32,
  RecordInternalUInt8 = 0x33,
  RecordInternalInt8 = 0x34,
  RecordInternalUInt16 = 0x35,
  RecordInternalInt16 = 0x36,
  RecordInternalUInt32 = 0x37,
  RecordInternalInt32 = 0x38,
  RecordInternalFloat = 0x39,
  RecordInternalString = 0x3A,
  RecordInternalInt64 = 0x3B,
  RecordInternalUInt64 = 0x3C,
  RecordInternalInt64Too = 0x3D,  // makes the same value as RecordInternalInt64
  RecordInternalDouble = 0x3E,
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
