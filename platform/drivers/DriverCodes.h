// Control codes and request layouts shared by the hardware API and the
// simulated drivers. Requests that carry pointers use native pointers: the
// caller and the driver live in one process here.
#pragma once

#include <cstdint>

namespace drivers {

namespace Board {
constexpr uint32_t kSetBrightness = 0x8154731;
constexpr uint32_t kGetBrightness = 0x8154732;
constexpr uint32_t kDim = 0x8154733;
constexpr uint32_t kOff = 0x8154734;
constexpr uint32_t kOn = 0x8154735;
constexpr uint32_t kLearnDimValue = 0x8154736;
constexpr uint32_t kGetDimValue = 0x8154737;
constexpr uint32_t kSetBrightnessVolatile = 0x8154788;
constexpr uint32_t kGetBrightnessVolatile = 0x8154789;
constexpr uint32_t kInfoStringFirst = 0x8154742;  // + index 0..7
// Not the next value after the run above: index 7 gives 0x8154749 and index 8 would give
// 0x815474A, so this string needs its own case.
constexpr uint32_t kInfoString8 = 0x8154750;
constexpr uint32_t kGetStatus = 0x8154760;
constexpr uint32_t kReboot = 0x8154714;
constexpr uint32_t kPollEvent = 0x8154722;
constexpr uint32_t kGetAcceleration = 0x8154766;
constexpr uint32_t kReadTuple = 0x8154763;

// Both sides must agree on member order and padding. With 8-byte pointers, buffer sits at offset
// 8, selectorA at 32 and the whole takes 40 bytes; with 4-byte pointers it takes 24.
struct TupleRequest {
  uint32_t selectorB;
  uint16_t id;
  void* buffer;
  uint32_t size;
  uint32_t* length;
  uint8_t selectorA;
};
}  // namespace Board

namespace Touch {
constexpr uint32_t kGetVersion = 0x1181000;
constexpr uint32_t kGetStatus = 0x1181008;
constexpr uint32_t kLock = 0x1181014;
constexpr uint32_t kEnable = 0x118101C;
constexpr uint32_t kDisable = 0x1181020;
constexpr uint32_t kGetHwCfg = 0x1181028;
}  // namespace Touch

namespace Memory {
// These values interleave with the Board codes without sharing one (kErase follows
// Board::kGetAcceleration directly), so check a new code against both lists.
constexpr uint32_t kOpen = 0x8154751;
constexpr uint32_t kCreate = 0x8154752;
constexpr uint32_t kRead = 0x8154754;
constexpr uint32_t kWrite = 0x8154755;
constexpr uint32_t kGetSize = 0x8154756;
constexpr uint32_t kErase = 0x8154767;
constexpr uint32_t kWriteExtended1 = 0x8154768;
constexpr uint32_t kWriteExtended2 = 0x8154769;
constexpr uint32_t kAreaRequest = 0x8154770;

// The casts make these negative: 0x80004005 becomes -2147467259, so a test for less than zero
// catches all three.
constexpr int32_t kStatusOutOfMemory = static_cast<int32_t>(0x8007000E);
constexpr int32_t kStatusNotFound = static_cast<int32_t>(0x80070006);
constexpr int32_t kStatusFailed = static_cast<int32_t>(0x80004005);

struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

// areaHandle is writable here, while the size, transfer and erase requests point to a const
// handle.
struct OpenRequest {
  const Guid* guid;
  uint32_t kind;
  uint32_t* areaHandle;
};

struct CreateRequest {
  const Guid* guid;
  uint32_t kind;
  uint32_t size;
  // 16-bit units, whatever the width of the platform's wchar_t.
  const char16_t* name;
  uint32_t* areaHandle;
};

struct SizeRequest {
  uint32_t* size;
  const uint32_t* areaHandle;
};

// offset + count can wrap in 32 bits: 0xFFFFFFF0 + 0x20 gives 0x10, so a range check needs a wider
// sum.
struct TransferRequest {
  uint32_t offset;
  void* buffer;
  uint32_t count;
  const uint32_t* areaHandle;
};

// Carries no offset or count, so it can name only an area, not a part of one.
struct EraseRequest {
  const uint32_t* areaHandle;
};
}  // namespace Memory

}  // namespace drivers
