// The outcome of testing one tag: made by the test runner on its worker
// thread, shown and saved by the test window.
#pragma once

#include <cstdint>
#include <string>

namespace TagProbe {

enum TagState : std::int32_t { StatePassed = 0, StateFailed = 1, StateNotTestable = 2 };

struct TagResult {
    std::uint8_t communication = 0;
    std::string tagName;  // empty when the project carries no tag names
    std::string reason;   // empty for a passed tag
    std::int32_t state = StatePassed;
};

}  // namespace TagProbe
