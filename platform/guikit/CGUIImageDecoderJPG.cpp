/*
 * Decodes a JPEG held in memory into RGBA pixels through libjpeg. Decode checks the signature,
 * installs its own error handlers, reads the header, then copies one RGB line at a time into the
 * result. A fatal libjpeg error leaves the normal path by longjmp and comes back at the setjmp in
 * Decode, which then returns false.
 */
#include "platform/guikit/CGUIImageDecoderJPG.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct ErrorManager {
  // Must stay the first member: OnError casts libjpeg's pointer to base back to the whole
  // ErrorManager.
  jpeg_error_mgr base;
  jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default one ends the process.
void OnError(j_common_ptr info) { longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}

}  // namespace

bool CGUIImageDecoderJPG::CanDecode(const uint8_t* data, size_t size) const {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool CGUIImageDecoderJPG::Decode(const uint8_t* data, size_t size, CGUIImageData& out) const {
  out = CGUIImageData();
  if (!CanDecode(data, size)) return false;
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.output_message = OnMessage;
  // Locals changed after setjmp must not live in registers.
  CGUIImageData* volatile result = &out;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    *result = CGUIImageData();
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Takes effect only between reading the header, which sets the defaults, and starting the
  // decompression.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_width > 16384 || info.output_height > 16384) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  result->width = static_cast<int>(info.output_width);
  result->height = static_cast<int>(info.output_height);
  // The fill with 255 makes the picture opaque, as the loop below writes just three of the four
  // bytes.
  result->rgba.assign(static_cast<size_t>(result->width) * result->height * 4, 255);
  std::vector<uint8_t> row(static_cast<size_t>(result->width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    // Read before the call, which advances output_scanline.
    unsigned y = info.output_scanline;
    jpeg_read_scanlines(&info, rows, 1);
    uint8_t* dst = &result->rgba[static_cast<size_t>(y) * result->width * 4];
    for (int x = 0; x < result->width; ++x) {
      dst[x * 4] = row[x * 3];
      dst[x * 4 + 1] = row[x * 3 + 1];
      dst[x * 4 + 2] = row[x * 3 + 2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}
