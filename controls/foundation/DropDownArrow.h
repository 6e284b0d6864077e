// The drop-down button face of list boxes: a filled button with a line at
// its edge and a small triangle pointing down (or up while the list is
// open), in the colours of the list box's appearance record.
#pragma once

#include <cstdint>

class CGUIObject;

namespace KPN {
namespace Controls {

class Control;

// appearance: the record whose bytes 16-19 give the line and arrow colour
// and bytes 20-23 the button colour (through the owner's alpha; silver
// when that is transparent). owner null: no alpha applied.
void DrawDropDownArrow(const uint8_t* appearance, bool up, const CGUIObject& button, const Control* owner);

}  // namespace Controls
}  // namespace KPN
