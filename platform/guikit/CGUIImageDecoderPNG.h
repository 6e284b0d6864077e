// PNG decoder over libpng; every colour type becomes 8-bit RGBA.
#pragma once

#include "platform/guikit/CGUIImageDecoder.h"

#include <vector>

class CGUIImageDecoderPNG : public CGUIImageDecoder {
 public:
  bool CanDecode(const uint8_t* data, size_t size) const override;
  bool Decode(const uint8_t* data, size_t size, CGUIImageData& out) const override;
  // Encodes RGBA pixels as a PNG file's bytes (screenshots, built-in images).
  static bool Encode(const CGUIImageData& image, std::vector<uint8_t>& out);
};
