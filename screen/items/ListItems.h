// The creators of the graph, list, window and platform controls: trend
// graph (1007), recipe control (1008), alarm list (1009), parameter list
// (1014), list box (1022), webcam (1015), video player (1021) and HTML
// viewer (1023). They read the records whole and hand them to the makers
// of those controls.
#pragma once

#include <map>

#include "screen/items/SerializedItemFactory.h"

namespace KPN {
namespace DeSer {

void AddListItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows);

}  // namespace DeSer
}  // namespace KPN
