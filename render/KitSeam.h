// Stand-ins for the few GUI-kit types that the renderer's interface names.
// They are kept in one place so that the renderer can switch to the kit's
// own rectangle and string types in one edit once the kit offers them.
#pragma once

#include "render/Fixed.h"

#include <algorithm>
#include <string>

namespace Rnd {

// A rectangle in 16.16 screen pixels with a validity flag; valid when
// x2 >= x1 and y2 >= y1.
struct Rect {
    Fixed x1 = 0;
    Fixed y1 = 0;
    Fixed x2 = 0;
    Fixed y2 = 0;
    bool valid = false;

    Rect() = default;
    Rect(Fixed ax1, Fixed ay1, Fixed ax2, Fixed ay2)
        : x1(ax1), y1(ay1), x2(ax2), y2(ay2), valid(ax2 >= ax1 && ay2 >= ay1) {}

    static Rect Pixels(int x1, int y1, int x2, int y2)
    {
        return Rect(Fx::FromInt(x1), Fx::FromInt(y1), Fx::FromInt(x2), Fx::FromInt(y2));
    }
    Fixed Width() const { return x2 - x1; }
    Fixed Height() const { return y2 - y1; }
    bool IsValid() const { return valid; }

    // Intersection; an empty intersection yields an invalid rectangle.
    Rect Intersect(const Rect& o) const
    {
        Rect r(std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2));
        r.valid = valid && o.valid && r.x2 >= r.x1 && r.y2 >= r.y1;
        return r;
    }
    bool Overlaps(const Rect& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
    Rect Union(const Rect& o) const
    {
        return Rect(std::min(x1, o.x1), std::min(y1, o.y1), std::max(x2, o.x2), std::max(y2, o.y2));
    }
    bool operator==(const Rect& o) const
    {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && valid == o.valid;
    }
};

// The kit's text type at the drawing interface (UTF-16).
using Text = std::u16string;

// Font ids and image ids of the kit.
using FontId = uint32_t;
using ImageId = int32_t;

} // namespace Rnd
