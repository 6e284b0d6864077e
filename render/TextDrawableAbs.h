// What the renderer models need of a text object: its two draw operations
// and the owner box through which a quarter-turned text is laid out again.
#pragma once

#include "render/KitTypes.h"

namespace Rnd {

class TextDrawableAbs {
public:
    virtual ~TextDrawableAbs() = default;
    // The text object's draw operation.
    virtual void Draw() = 0;
    // The text object's own drawing operation (the kit text draws itself).
    virtual void DrawDrawable() = 0;
    // Absolute rectangle of the owner and its layout size; false when the
    // text has no owner.
    virtual bool GetOwnerBox(Rect& absolute, Fixed& layoutWidth, Fixed& layoutHeight) = 0;
    // Lays the text out again in a temporary owner box (the owner's box
    // turned by a quarter) and draws it once so that the lines re-flow.
    virtual void LayOutInBox(const Rect& box) = 0;
    // Positions the text relative to the saved owner while on.
    virtual void SetPlacementReference(bool on) = 0;
    // Gives the text its own owner back.
    virtual void RestoreOwner() = 0;
};

} // namespace Rnd
