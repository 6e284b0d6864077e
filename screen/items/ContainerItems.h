// The creators of containers (scrollable view 1020, page 1024), the linked
// text list (1027), the clock display (1011) and the key and special-
// function buttons of screens (2000).
#pragma once

#include <cstdint>
#include <map>

#include "screen/items/SerializedItemFactory.h"

namespace KPN {
namespace DeSer {

void AddContainerItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows);

// The system tag whose value a key button of that special-function id
// shows, and its bit mask (-1: the whole value); false when it shows none.
bool KeyStateTag(uint16_t functionId, uint32_t first, uint32_t second, uint32_t& tagId, int32_t& mask);

}  // namespace DeSer
}  // namespace KPN
