// JPEG decoder over libjpeg.
#pragma once

#include "platform/guikit/CGUIImageDecoder.h"

// CanDecode looks only at the first three bytes, so Decode can still return false afterwards.
class CGUIImageDecoderJPG : public CGUIImageDecoder {
 public:
  bool CanDecode(const uint8_t* data, size_t size) const override;
  bool Decode(const uint8_t* data, size_t size, CGUIImageData& out) const override;
};
