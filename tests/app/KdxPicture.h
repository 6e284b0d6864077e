// What the kdx end-to-end tests read off a captured screen: boxes on it and
// the share of a box's pixels near a colour. The items and styles they put
// there are the fixtures' (tests/fixtures/PanelItems.h).
#pragma once

#include "tests/fixtures/PanelItems.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace AppTest {

using Fixtures::BackgroundStyle;
using Fixtures::Box;
using Fixtures::FilledScreen;
using Fixtures::InputFieldItem;
using Fixtures::ItemAt;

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

}  // namespace AppTest
