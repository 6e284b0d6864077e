// The creators of the basic screen objects: lines (type `ItemType::Line`),
// rectangles and rounded rectangles (`Rectangle`, `RoundedRectangle`),
// ellipses (`Ellipse`), polygons (`Polygon`) and static texts (`StaticText`).
// Each reads its record after the item header, makes the object, binds the
// header's tags and hangs the object under its parent.
#pragma once

#include <map>

#include "screen/items/SerializedItemFactory.h"

namespace KPN {
namespace DeSer {

// The rows of the basic objects in the dispatch table.
void AddBasicItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows);

// A line's end points as its creator corrects them: a vertical line loses
// its last pixel at the larger y, then a horizontal one at the larger x.
void ShortenLine(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

// A corner radius of a rounded rectangle in 16.16: half the corner size,
// at most half the object's extent.
int32_t CornerRadius(int16_t corner, int16_t extent);

}  // namespace DeSer
}  // namespace KPN
