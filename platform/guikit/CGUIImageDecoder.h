// Base of the image decoders: turns file bytes into RGBA pixels.
#pragma once

#include "platform/guikit/CGUIImageData.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CGUIImageDecoder {
 public:
  virtual ~CGUIImageDecoder() = default;
  // True when the bytes start like this decoder's format.
  virtual bool CanDecode(const uint8_t* data, size_t size) const = 0;
  // False on a damaged or unsupported file; out is then empty.
  virtual bool Decode(const uint8_t* data, size_t size, CGUIImageData& out) const = 0;
};
