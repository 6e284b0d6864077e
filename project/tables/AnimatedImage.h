// An animated project image: the project image indexes of its frames, the
// first being the record's own image, how many frames it has and how long
// each frame shows (ms).
#pragma once

#include <cstdint>
#include <vector>

struct AnimatedImage {
  std::vector<uint32_t> frames;
  uint32_t frameCount = 0;
  std::vector<uint32_t> durations;
};
