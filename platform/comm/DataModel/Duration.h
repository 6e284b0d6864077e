// A time span datum: a kind word and a signed millisecond count, 16 bytes
// with no hidden padding so that it can travel byte for byte.
#pragma once

#include <cstdint>

namespace DataModel {

struct Duration {
  std::uint32_t kind = 0;
  std::uint32_t reserved = 0;
  std::int64_t milliseconds = 0;

  Duration() = default;
  explicit Duration(std::int64_t ms, std::uint32_t k = 0) : kind(k), milliseconds(ms) {}

  // Two durations are the same datum when they span the same time.
  bool operator==(const Duration& other) const { return milliseconds == other.milliseconds; }
  bool operator!=(const Duration& other) const { return !(*this == other); }
};

static_assert(sizeof(Duration) == 16, "a duration travels as 16 bytes");

}  // namespace DataModel
