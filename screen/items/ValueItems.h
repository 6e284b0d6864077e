// The creators of value controls: value display and input fields (1004,
// 1005), the entry field (1010), and the bargraph (1006), slider (1016) and
// gauge (1017), whose controls are made through ItemControlsAbs. Also the
// appearance reader the value fields share.
#pragma once

#include <map>

#include "screen/items/SerializedItemFactory.h"

namespace KPN {
namespace DeSer {

void AddValueItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows);

// The unit display mode of a value field's selector (record byte 4, bits 0-3).
uint8_t UnitDisplayMode(uint8_t selector);

}  // namespace DeSer
}  // namespace KPN
