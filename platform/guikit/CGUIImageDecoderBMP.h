// BMP decoder: uncompressed 24- and 32-bit, 8-bit palette and 16-bit 5-5-5
// bitmaps, bottom-up or top-down.
#pragma once

#include "platform/guikit/CGUIImageDecoder.h"

class CGUIImageDecoderBMP : public CGUIImageDecoder {
 public:
  bool CanDecode(const uint8_t* data, size_t size) const override;
  bool Decode(const uint8_t* data, size_t size, CGUIImageData& out) const override;
};
