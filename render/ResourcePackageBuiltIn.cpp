/*
 * Makes the default file package in memory and serves it through a ResourcePackage. On first use
 * Files draws the pictures pixel by pixel, encodes them as PNG and reads a system font; Pack then
 * lays all of it out in the format that ResourcePackage::Parse reads. Block keeps the bytes for
 * the life of the process and Instance indexes them without a copy. Pack and Parse must agree on
 * the layout, so a change to one needs the same change in the other.
 */
#include "render/ResourcePackageBuiltIn.h"

#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "platform/guikit/FileBytes.h"

#include <cmath>
#include <fstream>
#include <memory>

namespace {

// Overwrites four bytes in place; the vector must already reach at + 4.
void PutBig32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v >> 24);
  out[at + 1] = static_cast<uint8_t>(v >> 16);
  out[at + 2] = static_cast<uint8_t>(v >> 8);
  out[at + 3] = static_cast<uint8_t>(v);
}

// Shader of the generated pictures: colour of pixel (x, y) of w x h.
typedef uint32_t (*Shader)(int x, int y, int w, int h);

// Shaders return 0xAARRGGBB while the image wants bytes in the order R, G, B, A. So 0xFF0E98A3 is
// stored as 0E 98 A3 FF.
std::vector<uint8_t> Picture(int w, int h, Shader shade) {
  CGUIImageData image;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = shade(x, y, w, h);
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
      p[3] = static_cast<uint8_t>(c >> 24);
    }
  }
  std::vector<uint8_t> png;
  CGUIImageDecoderPNG::Encode(image, png);
  return png;
}

// One-pixel border around a vertical gradient; x matters only for the border.
uint32_t Button(int x, int y, int w, int h, uint32_t top, uint32_t bottom, uint32_t border) {
  if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return border;
  // Blends one channel by row in signed arithmetic, since bottom may be darker than top. From 0xF4
  // (244) to 0xD0 (208) at h = 32, row 16 gives 244 + (-36 * 16 / 31) = 244 - 18 = 226. The
  // divisor needs h above 1; a height of 1 has already returned as border.
  auto mix = [&](int shift) {
    int a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
    return static_cast<uint32_t>(a + (b - a) * y / (h - 1)) << shift;
  };
  return 0xFF000000 | mix(16) | mix(8) | mix(0);
}

// Tests the pixel's centre against a circle one pixel short of the edge, with 0 as transparent
// outside. At 20 x 20 the radius is 9: pixel (1, 10) lies 8.5 left of the centre and is filled,
// (0, 10) lies 9.5 away and is not. The radius follows the width alone, so the picture should be
// square.
uint32_t Disc(int x, int y, int w, int h, uint32_t fill) {
  float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f, r = w / 2.0f - 1;
  return dx * dx + dy * dy <= r * r ? fill : 0;
}

// Border and both diagonals on opaque white. Multiplying by w and h avoids a division: at 32 x 32
// the first test becomes |x - y| < 2, a line three pixels wide.
uint32_t Cross(int x, int y, int w, int h, uint32_t colour) {
  if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return colour;
  return std::abs(x * h - y * w) < w * 2 || std::abs((w - 1 - x) * h - y * w) < w * 2 ? colour : 0xFFFFFFFF;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> Files() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::vector<uint8_t> font;
  std::string fontFile = ResourcePackageBuiltIn::FindDefaultFontFile();
  // Without a font file the entry is still packed with no bytes, so a lookup gives an empty range
  // with non-null pointers, unlike a missing name.
  if (!fontFile.empty()) guikit::ReadFileBytes(fontFile, font);
  files.emplace_back("Arial.ttf", font);
  // The triangle narrows downwards: row 5 covers x 2 to 13, row 10 only x 7 and 8. Row 11 stays
  // empty, because 2x + 1 - 16 is odd and never 0.
  files.emplace_back("ArrowDown.png", Picture(16, 16, [](int x, int y, int w, int) -> uint32_t {
                       return y >= 5 && y <= 11 && std::abs(2 * x + 1 - w) <= 2 * (11 - y) ? 0xFF202020 : 0;
                     }));
  files.emplace_back("ButtonFocussed.png", Picture(32, 32, [](int x, int y, int w, int h) {
                       return Button(x, y, w, h, 0xFFF4F4F4, 0xFFD8D8D8, 0xFF0E98A3);
                     }));
  files.emplace_back("ButtonGrayedout.png", Picture(32, 32, [](int x, int y, int w, int h) {
                       return Button(x, y, w, h, 0xFFE4E4E4, 0xFFE0E0E0, 0xFFA0A0A0);
                     }));
  files.emplace_back("ButtonHighlighted.png", Picture(32, 32, [](int x, int y, int w, int h) {
                       return Button(x, y, w, h, 0xFFFFFFFF, 0xFFE8E8E8, 0xFF606060);
                     }));
  files.emplace_back("ButtonPressed.png", Picture(32, 32, [](int x, int y, int w, int h) {
                       return Button(x, y, w, h, 0xFF0B7C85, 0xFF10B0BC, 0xFF404040);
                     }));
  files.emplace_back("ButtonStandard.png", Picture(32, 32, [](int x, int y, int w, int h) {
                       return Button(x, y, w, h, 0xFFF4F4F4, 0xFFD0D0D0, 0xFF606060);
                     }));
  files.emplace_back("ImageLoadErrorColorDepth.png",
                     Picture(32, 32, [](int x, int y, int w, int h) { return Cross(x, y, w, h, 0xFFE08000); }));
  files.emplace_back("ImageLoadErrorMemory.png",
                     Picture(32, 32, [](int x, int y, int w, int h) { return Cross(x, y, w, h, 0xFFD00000); }));
  files.emplace_back("SliderHighlightedKnob.png",
                     Picture(20, 20, [](int x, int y, int w, int h) { return Disc(x, y, w, h, 0xFF30C0CC); }));
  files.emplace_back("SliderNormalBG.png", Picture(32, 8, [](int x, int y, int w, int h) {
                       return Button(x, y, w, h, 0xFFB0B0B0, 0xFFD0D0D0, 0xFF808080);
                     }));
  files.emplace_back("SliderNormalKnob.png",
                     Picture(20, 20, [](int x, int y, int w, int h) { return Disc(x, y, w, h, 0xFF0E98A3); }));
  files.emplace_back("SliderPressedKnob.png",
                     Picture(20, 20, [](int x, int y, int w, int h) { return Disc(x, y, w, h, 0xFF0B7C85); }));
  return files;
}

}  // namespace

std::string ResourcePackageBuiltIn::FindDefaultFontFile() {
  static const char* const candidates[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
  };
  // The first path that opens wins, so the order is the preference.
  for (const char* path : candidates)
    if (std::ifstream(path).good()) return path;
  return std::string();
}

std::vector<uint8_t> ResourcePackageBuiltIn::Pack(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  size_t directory = 16;
  // Name padded to whole groups with at least one zero byte, then size and offset. "Arial.ttf" has
  // 9 characters: (9 / 4 + 1) * 4 = 12, plus 8 makes 20 bytes.
  for (const auto& f : files) directory += (f.first.size() / 4 + 1) * 4 + 8;
  size_t total = directory;
  for (const auto& f : files) total += f.second.size();
  // The zero fill supplies the name padding, which is never written separately.
  std::vector<uint8_t> out(total, 0);
  PutBig32(out, 0, 1);
  PutBig32(out, 4, static_cast<uint32_t>(directory));
  PutBig32(out, 8, static_cast<uint32_t>(files.size()));
  PutBig32(out, 12, static_cast<uint32_t>(total));
  size_t pos = 16, data = directory;
  for (const auto& f : files) {
    std::copy(f.first.begin(), f.first.end(), out.begin() + static_cast<long>(pos));
    // Must be the same formula as in the directory sum, or the entries would run into the file
    // data.
    pos += (f.first.size() / 4 + 1) * 4;
    PutBig32(out, pos, static_cast<uint32_t>(f.second.size()));
    // Offsets count from the start of the block, not of the data area. The 32-bit fields limit the
    // whole package to less than 4 GB.
    PutBig32(out, pos + 4, static_cast<uint32_t>(data));
    pos += 8;
    std::copy(f.second.begin(), f.second.end(), out.begin() + static_cast<long>(data));
    data += f.second.size();
  }
  return out;
}

const std::vector<uint8_t>& ResourcePackageBuiltIn::Block() {
  static const std::vector<uint8_t> block = Pack(Files());
  return block;
}

ResourcePackage& ResourcePackageBuiltIn::Instance() {
  // The index holds a raw pointer into the block. That stays valid because the block is never
  // changed and, being completed first, is destroyed after the package.
  static ResourcePackage package(Block().data(), static_cast<uint32_t>(Block().size()));
  return package;
}
