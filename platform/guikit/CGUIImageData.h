// A decoded image: 8-bit RGBA rows, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CGUIImageData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  size_t GetSize() const { return rgba.size(); }
};
