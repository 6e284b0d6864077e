// The tags of scrolling views: found by id (none for the no-tag id) and
// written as 64-bit integers, to the PLC too, only when the value changes.
#pragma once

#include <cstdint>

class Value;

namespace KPN {
namespace Controls {

Value* FindScrollTag(uint32_t id);
// force: written also when the tag holds the value already.
void WriteScrollTag(Value* tag, int64_t value, bool force = false);

}  // namespace Controls
}  // namespace KPN
