// The creators of buttons and indicators: screen-change (1000), bit (1001)
// and value buttons (1002), the multi-state indicator (1003), the help
// button (1012), the slide-in (1019) and the pop-up button (1025).
#pragma once

#include <map>

#include "screen/items/SerializedItemFactory.h"

namespace KPN {
namespace DeSer {

void AddButtonItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows);

}  // namespace DeSer
}  // namespace KPN
