// What the kdx end-to-end tests read off a captured screen: boxes on it, the
// share of a box's pixels near a colour, and the text style records that
// colour their items.
#pragma once

#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace AppTest {

struct Box {
    int left, top, right, bottom;
    int X() const { return (left + right) / 2; }
    int Y() const { return (top + bottom) / 2; }
};

inline bool Near(uint32_t a, uint32_t b, int tolerance = 40) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// The share of the pixels inside the box, margin pixels in from its edges,
// near the colour.
inline double Share(const Fixtures::VirtualDisplay::Picture& p, const Box& b, uint32_t colour, int margin = 10) {
    int n = 0, all = 0;
    for (int y = b.top + margin; y < b.bottom - margin; ++y)
        for (int x = b.left + margin; x < b.right - margin; ++x, ++all)
            if (Near(p.At(x, y), colour)) ++n;
    return all ? double(n) / all : 0.0;
}

// The number of dark (text) pixels inside the box, four pixels in from its
// edges.
inline int DarkPixels(const Fixtures::VirtualDisplay::Picture& p, const Box& b) {
    int dark = 0;
    for (int y = b.top + 4; y < b.bottom - 4; ++y)
        for (int x = b.left + 4; x < b.right - 4; ++x)
            if (Near(p.At(x, y), 0x000000, 60)) ++dark;
    return dark;
}

// A screen item at a box with a 3D frame: its record and its appearance
// records of the kind given.
inline Fixtures::ItemSpec ItemAt(uint16_t type, uint32_t index, const Box& box, Fixtures::Bytes record, uint8_t kind,
                                 std::vector<Fixtures::Bytes> looks, uint8_t touch = 1) {
    Fixtures::ItemSpec item;
    item.typeId = type;
    item.index = index;
    item.left = int16_t(box.left), item.top = int16_t(box.top);
    item.right = int16_t(box.right), item.bottom = int16_t(box.bottom);
    item.frameKind = 4;
    item.touch = touch;
    item.appearanceKind = kind;
    item.record = std::move(record);
    item.appearance = std::move(looks);
    return item;
}

// A centred 20-point text style on an opaque background.
inline Fixtures::Bytes BackgroundStyle(uint32_t background) {
    struct Fixtures::TextStyleRecord style;
    style.backgroundColor = 0xFF000000u | background;
    style.fontSize = 20;
    style.alignment = 0x05;
    const auto bytes = style.Bytes();
    return Fixtures::Bytes(bytes.begin(), bytes.end());
}

// An operable item in the box: a 3D frame, touch on, one appearance record
// per state.
inline Fixtures::ItemSpec ItemAt(uint16_t type, uint32_t index, const Box& box, Fixtures::Bytes record,
                                 std::vector<Fixtures::Bytes> looks) {
    return ItemAt(type, index, box, std::move(record), 0, std::move(looks));
}

// A screen of the kind and size filled by one rectangle of the colour (a
// keyboard or a dialog that a picture check can find).
inline Fixtures::ScreenSpec FilledScreen(const std::string& name, uint8_t kind, int16_t width, int16_t height,
                                         uint32_t colour) {
    Fixtures::ScreenSpec screen;
    screen.kind = kind;
    screen.left = 0, screen.top = 0, screen.right = width, screen.bottom = height;
    screen.name = name;
    Fixtures::ItemSpec area;
    area.typeId = 3;
    area.index = 1;
    area.left = 0, area.top = 0, area.right = width, area.bottom = height;
    area.record = Fixtures::ShapeRecord(0xFF000000u | colour, 0xFF000000u | colour, 1);
    screen.items.push_back(area);
    return screen;
}

// The area of one colour around a probe point within a box: its top and
// bottom rows along the probe's column, its left and right along the
// probe's row (right and bottom exclusive).
inline Box AreaAround(const Fixtures::VirtualDisplay::Picture& p, const Box& within, int x, int y, uint32_t colour,
                      int tolerance = 10) {
    int top = within.top, bottom = within.bottom - 1, left = within.left, right = within.right - 1;
    while (top < within.bottom && !Near(p.At(x, top), colour, tolerance)) ++top;
    while (bottom > within.top && !Near(p.At(x, bottom), colour, tolerance)) --bottom;
    while (left < within.right && !Near(p.At(left, y), colour, tolerance)) ++left;
    while (right > within.left && !Near(p.At(right, y), colour, tolerance)) --right;
    return {left, top, right + 1, bottom + 1};
}

// The box around every pixel near the colour within the box (right and
// bottom exclusive); right and bottom are -1 when there is none.
inline Box BoundsOf(const Fixtures::VirtualDisplay::Picture& p, const Box& within, uint32_t colour,
                    int tolerance = 10) {
    Box b{1 << 20, 1 << 20, -1, -1};
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (Near(p.At(x, y), colour, tolerance)) {
                if (x < b.left) b.left = x;
                if (y < b.top) b.top = y;
                if (x + 1 > b.right) b.right = x + 1;
                if (y + 1 > b.bottom) b.bottom = y + 1;
            }
    return b;
}

// The lines of dark text inside the box, six pixels in from its edges (its
// frame), from the top: each the box of one run of rows with dark pixels
// (a gap of up to three rows, as between the strokes of a small font,
// stays inside the line).
inline std::vector<Box> InkRows(const Fixtures::VirtualDisplay::Picture& p, const Box& b) {
    std::vector<Box> rows;
    for (int y = b.top + 6; y < b.bottom - 6; ++y) {
        bool ink = false;
        for (int x = b.left + 6; x < b.right - 6 && !ink; ++x) ink = Near(p.At(x, y), 0x000000, 100);
        if (!ink) continue;
        if (!rows.empty() && y - rows.back().bottom <= 3)
            rows.back().bottom = y + 1;
        else
            rows.push_back(Box{b.left, y, b.right, y + 1});
    }
    return rows;
}

// The input field of a keyboard screen (key function 1172) in the box: the
// typed text, or the entries of the list the keyboard is opened as, in the
// text style given.
// A part given relative to an outer box (a key of a pop-up found on screen).
inline Box Inside(const Box& outer, const Box& part) {
    return {outer.left + part.left, outer.top + part.top, outer.left + part.right, outer.top + part.bottom};
}

// Whether the box found is at least about that large (a pop-up fully drawn).
inline bool FillsSize(const Box& b, int width, int height) {
    return b.right - b.left >= width - 4 && b.bottom - b.top >= height - 4;
}

// Whether a box holds no pixel (as BoundsOf answers when nothing matched).
inline bool IsEmpty(const Box& b) { return b.right <= b.left || b.bottom <= b.top; }

// The area of one colour on the whole picture (a pop-up of its own colour
// wherever it was placed); empty when none shows.
inline Box ColourArea(const Fixtures::VirtualDisplay::Picture& p, uint32_t colour) {
    return BoundsOf(p, Box{p.left, p.top, p.left + p.width, p.top + p.height}, colour);
}

inline Fixtures::ItemSpec InputFieldItem(uint32_t index, const Box& box, Fixtures::Bytes textStyle) {
    return ItemAt(2000, index, box, Fixtures::KeyButtonRecord(1172, 1, 1, 0, 0, 1), 0, {std::move(textStyle)});
}

}  // namespace AppTest
