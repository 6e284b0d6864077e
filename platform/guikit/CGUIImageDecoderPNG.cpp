/*
 * Converts between PNG bytes in memory and 8-bit RGBA pixels with libpng's simplified png_image
 * interface. Decode reads the header first, checks the dimensions and only then allocates and
 * reads the pixels; out stays empty unless the whole read succeeds. Encode goes the other way and
 * shrinks its buffer to the bytes written.
 */
#include "platform/guikit/CGUIImageDecoderPNG.h"

#include <png.h>

#include <cstring>

bool CGUIImageDecoderPNG::CanDecode(const uint8_t* data, size_t size) const {
  return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool CGUIImageDecoderPNG::Decode(const uint8_t* data, size_t size, CGUIImageData& out) const {
  out = CGUIImageData();
  if (!CanDecode(data, size)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  // Set before PNG_IMAGE_SIZE, which derives the buffer size from it: 100 x 50 pixels at 4 bytes
  // give 20000.
  image.format = PNG_FORMAT_RGBA;
  // Refuse sizes whose pixel buffer would not fit in memory.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return false;
  }
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.swap(pixels);
  return true;
}

bool CGUIImageDecoderPNG::Encode(const CGUIImageData& source, std::vector<uint8_t>& out) {
  // A refusal here leaves out as it was, while a failed write below empties it.
  if (source.IsEmpty() || source.rgba.size() < static_cast<size_t>(source.width) * source.height * 4) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(source.width);
  image.height = static_cast<png_uint_32>(source.height);
  image.format = PNG_FORMAT_RGBA;
  // One compression into room for the largest file the image can make,
  // rather than one to learn the size and another to write.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, source.rgba.data(), 0, nullptr)) {
    out.clear();
    return false;
  }
  // The write has replaced size, the room offered, with the length of the file.
  out.resize(size);
  return true;
}
