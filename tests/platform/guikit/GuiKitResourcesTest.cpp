// Text, image decoders and the resource manager with the image cache.
#include "GuiKitFixture.h"

#include "platform/guikit/CGUIEditableText.h"
#include "platform/guikit/CGUIImageCache.h"
#include "platform/guikit/CGUIImageDecoderBMP.h"
#include "platform/guikit/CGUIImageDecoderJPG.h"
#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/FileBytes.h"
#include "platform/guikit/eC_String.h"
#include "tests/fixtures/ProjectWriter.h"

#include <cstring>
#include <fstream>

namespace {

// Builds a test picture whose pixels depend on their position, so swapped rows, columns or
// channels show up in a comparison.
CGUIImageData Checker(int w, int h) {
  CGUIImageData image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t v = (x + y) % 2 ? 255 : 0;
      // Pixel 1,2 becomes 255, 10, 20, 200. The alpha of 200 is deliberately not opaque, so a
      // codec that drops or fills alpha is noticed. The casts wrap from a coordinate of 26 on.
      image.rgba.insert(image.rgba.end(), {v, static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 10), 200});
    }
  return image;
}

// A 24-bit bottom-up BMP of 2 x 2: red, green / blue, white (top row first).
std::vector<uint8_t> SmallBmp() {
  // 54 bytes of headers and two rows of 8: two pixels take 6 bytes, and BMP pads each row to a
  // multiple of four.
  std::vector<uint8_t> b(54 + 16, 0);
  b[0] = 'B', b[1] = 'M';
  // The header fields are little-endian and every value here is below 256, so setting the lowest
  // byte is enough; the rest stays zero from the constructor.
  b[2] = static_cast<uint8_t>(b.size());
  b[10] = 54;
  b[14] = 40;
  b[18] = 2;
  // A positive height means that the bottom row is stored first.
  b[22] = 2;
  b[26] = 1;
  b[28] = 24;
  const uint8_t rows[16] = {255, 0, 0,   255, 255, 255, 0, 0,   // bottom: blue, white (BGR)
                            0,   0, 255, 0,   255, 0,   0, 0};  // top: red, green
  std::memcpy(&b[54], rows, 16);
  return b;
}

TEST(GuiKitImages, PngRoundTripKeepsEveryPixel) {
  CGUIImageData image = Checker(5, 3), decoded;
  std::vector<uint8_t> png;
  ASSERT_TRUE(CGUIImageDecoderPNG::Encode(image, png));
  ASSERT_TRUE(CGUIImageDecoderPNG().Decode(png.data(), png.size(), decoded));
  EXPECT_EQ(decoded.width, 5);
  EXPECT_EQ(decoded.rgba, image.rgba);
}

TEST(GuiKitImages, BmpRowsAndColoursComeOutRight) {
  std::vector<uint8_t> bmp = SmallBmp();
  CGUIImageData image;
  ASSERT_TRUE(CGUIImageDecoderBMP().Decode(bmp.data(), bmp.size(), image));
  // Red, green, blue, white in RGBA: the rows are turned over, BGR is swapped, the padding is
  // gone, and alpha is filled with 255, as the file has none.
  const uint8_t expected[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  EXPECT_EQ(std::vector<uint8_t>(expected, expected + 16), image.rgba);
}

TEST(GuiKitImages, DamagedFilesAreRefused) {
  std::vector<uint8_t> bmp = SmallBmp();
  // The headers stay intact and still promise 16 bytes of pixels, but only 12 follow.
  std::vector<uint8_t> shortBmp(bmp.begin(), bmp.end() - 4);
  std::vector<uint8_t> hugeBmp = bmp;
  // Two rows of 32514 pixels would need 195088 bytes, and the file holds 16.
  hugeBmp[19] = 0x7F;  // width 0x7F02
  std::vector<uint8_t> png;
  CGUIImageDecoderPNG::Encode(Checker(4, 4), png);
  std::vector<uint8_t> shortPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  // The segment announces a length of 16, but the data ends after 7 of those bytes.
  const uint8_t jpegStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
  std::vector<uint8_t> brokenJpeg(jpegStart, jpegStart + sizeof jpegStart);
  CGUIImageData out;
  EXPECT_FALSE(CGUIImageDecoderBMP().Decode(shortBmp.data(), shortBmp.size(), out));
  EXPECT_FALSE(CGUIImageDecoderBMP().Decode(hugeBmp.data(), hugeBmp.size(), out));
  EXPECT_FALSE(CGUIImageDecoderPNG().Decode(shortPng.data(), shortPng.size(), out));
  EXPECT_FALSE(CGUIImageDecoderJPG().Decode(brokenJpeg.data(), brokenJpeg.size(), out));
  // All four decoders were given the same output, so this also shows that a refusal leaves no
  // half-filled picture behind.
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(CGUIResourceManager::DecodeImage(std::vector<uint8_t>{1, 2, 3}, out));
}

class GuiKitResources : public GuiKitFixture {
 protected:
  void SetUp() override {
    GuiKitFixture::SetUp();
    // The manager is a singleton shared by the tests, so each one starts by clearing what an
    // earlier one registered.
    CGUIResourceManager::Instance().Reset();
    CGUIImageDecoderPNG::Encode(Checker(10, 10), png);  // 400 bytes of pixels
    // The handler captures this and therefore must not be called once the fixture is gone. It
    // serves the same PNG for each name starting with "img", refuses others, and counts the reads
    // it served.
    CGUIResourceManager::Instance().SetResourceFileHandler([this](const std::string& name, std::vector<uint8_t>& out) {
      if (name.compare(0, 3, "img") != 0) return false;
      ++reads;
      out = png;
      return true;
    });
  }
  void TearDown() override {
    CGUIResourceManager::Instance().Reset();
    CGUIImageCache::DeleteInstance();
    GuiKitFixture::TearDown();
  }
  std::vector<uint8_t> png;
  int reads = 0;
};

TEST_F(GuiKitResources, ImagesAreLoadedOnceAndFreedWithTheLastReference) {
  CGUIResourceManager& resources = CGUIResourceManager::Instance();
  resources.RegisterImageResource(-61, "img.png");
  EXPECT_FALSE(resources.RequestImageAccess(-99));
  ASSERT_TRUE(resources.RequestImageAccess(-61));
  // The second request only adds a reference: the file was read once, and two calls of FreeImage
  // are needed to unload the image.
  ASSERT_TRUE(resources.RequestImageAccess(-61));
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(gfx->GetImgWidth(-61), 10u);
  resources.FreeImage(-61);
  EXPECT_TRUE(gfx->IsImgLoaded(-61));
  resources.FreeImage(-61);
  EXPECT_FALSE(gfx->IsImgLoaded(-61));
  resources.FreeImage(-61);  // no reference left: nothing happens
  // Registering succeeds for a name that cannot be read; the failure shows only when the image is
  // requested.
  ImageResource_t dynamic = resources.RegisterDynamicImage("missing-file.png");
  EXPECT_GE(dynamic, 1000);
  EXPECT_FALSE(resources.RequestImageAccess(dynamic));
}

TEST_F(GuiKitResources, CacheKeepsReleasedImagesWithinItsBudget) {
  CGUIResourceManager& resources = CGUIResourceManager::Instance();
  // At 400 bytes an image, the budget has room for two but not for three.
  CGUIImageCache* cache = CGUIImageCache::CreateInstance(1000);
  resources.SetKeepImages(true);
  ImageResource_t a = resources.RegisterDynamicImage("img-a", true);
  ImageResource_t b = resources.RegisterDynamicImage("img-b", true);
  ImageResource_t c = resources.RegisterDynamicImage("img-c", true);
  ASSERT_TRUE(resources.RequestImageAccess(a));
  resources.FreeImage(a);
  EXPECT_TRUE(gfx->IsImgLoaded(a));
  EXPECT_EQ(cache->GetUsedSize(), 400u);
  ASSERT_TRUE(resources.RequestImageAccess(a));  // from the cache, no read
  EXPECT_EQ(reads, 1);
  // Without this release a would still be referenced and could not make room. With b loaded the
  // cache holds 800 bytes; c would make it 1200, so a goes and 800 remain.
  resources.FreeImage(a);
  ASSERT_TRUE(resources.RequestImageAccess(b));
  ASSERT_TRUE(resources.RequestImageAccess(c));  // a, the oldest released, leaves
  EXPECT_FALSE(gfx->IsImgLoaded(a));
  EXPECT_EQ(cache->GetUsedSize(), 800u);
  // Referenced images cannot be dropped to shrink the cache.
  EXPECT_FALSE(cache->Resize(500));
  EXPECT_EQ(cache->GetCapacity(), 1000u);
  // With b released, it can be dropped: the 400 bytes of c, still referenced, fit into 500.
  resources.FreeImage(b);
  EXPECT_TRUE(cache->Resize(500));
  EXPECT_FALSE(gfx->IsImgLoaded(b));
  EXPECT_TRUE(gfx->IsImgLoaded(c));
  EXPECT_TRUE(cache->Resize(5000));
}

TEST(GuiKitFiles, AWholeFileIsReadByteForByte) {
  Fixtures::TempDir dir;
  struct Case {
    const char* name;
    size_t size;  // bytes written; none for a file that is not there
    bool exists;
  } cases[] = {{"missing", 0, false}, {"empty", 0, true}, {"one", 1, true}, {"font-sized", 300001, true}};
  for (const Case& c : cases) {
    std::vector<uint8_t> written;
    // The term i * 7 alone repeats every 256 bytes; i / 256 shifts each block by one, so byte 0 is
    // 0 and byte 256 is 1. A block read twice or in the wrong place is thus noticed.
    for (size_t i = 0; i < c.size; ++i) written.push_back(static_cast<uint8_t>((i * 7 + i / 256) & 0xFF));
    if (c.exists) {
      std::ofstream out(dir.File(c.name), std::ios::binary);
      out.write(reinterpret_cast<const char*>(written.data()), static_cast<std::streamsize>(written.size()));
    }
    // Starts with old content, which has to disappear even when the file is missing or empty.
    std::vector<uint8_t> read = {1, 2, 3};
    EXPECT_EQ(c.exists, guikit::ReadFileBytes(dir.File(c.name), read)) << c.name;
    EXPECT_EQ(written, read) << c.name;
  }
}

TEST(GuiKitText, StringsConvertBetweenEncodings) {
  eC_String s(std::u16string(u"Gr\u00FC\u00DFe \U0001F600"));
  // The literal is split because the "e" after \x9F would otherwise be read as a further hex
  // digit.
  EXPECT_EQ(s.ToUTF8(),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xF0\x9F\x98\x80");
  // Counts code points: the emoji is one here, although it takes two units in UTF-16 and four
  // bytes in UTF-8.
  EXPECT_EQ(s.GetLength(), 7u);
  EXPECT_EQ(s.ToUTF16(), u"Gr\u00FC\u00DFe \U0001F600");
  EXPECT_EQ(eC_String(s.ToUTF32()), s);
  // A broken sequence becomes a replacement character, not a crash.
  EXPECT_EQ(eC_String("a\xC3").ToUTF32(), std::u32string(U"a\uFFFD"));
}

TEST(GuiKitText, EditableTextInsertsAndDeletesAtTheCursor) {
  CGUIEditableText text(nullptr, "ac");
  text.SetCursorPosition(1);
  text.InsertCharacter(U'b');
  EXPECT_EQ(text.GetText().ToUTF8(), "abc");
  EXPECT_EQ(text.GetCursorPosition(), 2u);
  // Character 8 is the backspace. From the cursor at 2 the first removes b, the second a, and the
  // third finds nothing before the cursor.
  text.InsertCharacter(8);
  text.InsertCharacter(8);
  text.InsertCharacter(8);
  EXPECT_EQ(text.GetText().ToUTF8(), "c");
  text.SetMaxLength(2);
  // A position past the end is cut to the end, so the next character is appended.
  text.SetCursorPosition(99);
  text.InsertCharacter(U'\u00E9');
  // The limit of 2 is reached and x is ignored. It counts characters, not bytes: the text takes
  // three bytes in UTF-8.
  text.InsertCharacter(U'x');
  EXPECT_EQ(text.GetText().ToUTF8(), "c\xC3\xA9");
}

}  // namespace
