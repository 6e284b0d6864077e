// libFuzzer target for the image readers: the input is taken as a picture
// file and given to the kit's decoders (the hand-written BMP decoder, PNG and
// JPEG through their libraries), each asked whether it takes the bytes and
// then to decode them, and to the header reader that tells an image's size
// and colour depth. Every outcome but a crash, a leak or an undefined
// operation is fine; a decoded picture holds exactly its rows.
#include "device/ImageSizeReader.h"
#include "platform/guikit/CGUIImageDecoderBMP.h"
#include "platform/guikit/CGUIImageDecoderJPG.h"
#include "platform/guikit/CGUIImageDecoderPNG.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const CGUIImageDecoderBMP bmp;
  static const CGUIImageDecoderPNG png;
  static const CGUIImageDecoderJPG jpg;
  const CGUIImageDecoder* decoders[] = {&bmp, &png, &jpg};
  for (const CGUIImageDecoder* decoder : decoders) {
    decoder->CanDecode(data, size);
    CGUIImageData image;
    if (decoder->Decode(data, size, image) &&
        image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
      std::abort();
  }
  KPN::Utility::MemoryDataSource source(data, static_cast<std::uint32_t>(size));
  KPN::Utility::ImageSizeReader reader(&source);
  std::int32_t width = 0, height = 0;
  reader.GetSize(width, height);
  reader.GetColorDepth();
  return 0;
}
