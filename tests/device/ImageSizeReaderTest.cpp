#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "device/ImageSizeReader.h"

using namespace KPN::Utility;

namespace {

std::vector<uint8_t> Png(uint32_t w, uint32_t h, uint8_t depth, uint8_t type) {
  std::vector<uint8_t> d = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (int i = 3; i >= 0; --i) d.push_back(static_cast<uint8_t>(w >> (8 * i)));
  for (int i = 3; i >= 0; --i) d.push_back(static_cast<uint8_t>(h >> (8 * i)));
  d.push_back(depth);
  d.push_back(type);
  d.resize(40, 0);
  return d;
}

std::vector<uint8_t> Bmp(int32_t w, int32_t h, uint16_t bits) {
  std::vector<uint8_t> d(58, 0);
  d[0] = 'B', d[1] = 'M';
  for (int i = 0; i < 4; ++i) d[18 + i] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i));
  for (int i = 0; i < 4; ++i) d[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (8 * i));
  d[28] = bits & 0xFF, d[29] = bits >> 8;
  return d;
}

// A JPEG with an application segment first, then the frame marker at an
// offset of our choice.
std::vector<uint8_t> Jpeg(uint16_t w, uint16_t h, size_t padding) {
  std::vector<uint8_t> d = {0xFF, 0xD8, 0xFF, 0xE0};
  const uint16_t appLength = static_cast<uint16_t>(2 + padding);
  d.push_back(appLength >> 8);
  d.push_back(appLength & 0xFF);
  d.resize(d.size() + padding, 0xFF);  // segment bytes that look like markers
  const uint8_t frame[] = {0xFF, 0xC0, 0, 17, 8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 3};
  d.insert(d.end(), frame, frame + sizeof(frame));
  d.resize(d.size() + 20, 0);
  return d;
}

struct Size {
  int32_t w = 0, h = 0;
};

Size Read(const std::vector<uint8_t>& data) {
  MemoryDataSource source(data.data(), static_cast<uint32_t>(data.size()));
  ImageSizeReader reader(&source);
  Size s;
  reader.GetSize(s.w, s.h);
  return s;
}

TEST(ImageSizeReader, FormatsSizesAndDepths) {
  auto png = Png(640, 480, 8, 6);
  EXPECT_EQ(Read(png).w, 640);
  EXPECT_EQ(Read(png).h, 480);
  MemoryDataSource pngSource(png.data(), static_cast<uint32_t>(png.size()));
  EXPECT_EQ(ImageSizeReader(&pngSource).GetColorDepth(), 24);
  auto grey = Png(1, 1, 8, 0);
  MemoryDataSource greySource(grey.data(), static_cast<uint32_t>(grey.size()));
  EXPECT_EQ(ImageSizeReader(&greySource).GetColorDepth(), 8);

  auto bmp = Bmp(800, -600, 16);
  EXPECT_EQ(Read(bmp).w, 800);
  EXPECT_EQ(Read(bmp).h, -600);
  MemoryDataSource bmpSource(bmp.data(), static_cast<uint32_t>(bmp.size()));
  EXPECT_EQ(ImageSizeReader(&bmpSource).GetColorDepth(), 16);

  auto jpeg = Jpeg(1024, 768, 100);
  EXPECT_EQ(Read(jpeg).w, 1024);
  EXPECT_EQ(Read(jpeg).h, 768);
  MemoryDataSource jpegSource(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
  EXPECT_EQ(ImageSizeReader(&jpegSource).GetColorDepth(), 24);
}

TEST(ImageSizeReader, LimitsAndFailures) {
  EXPECT_EQ(Read(Jpeg(10, 10, 61500)).w, 0);  // frame beyond the scan limit
  std::vector<uint8_t> tiny = {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 1, 0};
  EXPECT_EQ(Read(tiny).w, 0);  // too short to be scanned
  std::vector<uint8_t> text(20, 'x');
  MemoryDataSource textSource(text.data(), static_cast<uint32_t>(text.size()));
  ImageSizeReader reader(&textSource);
  EXPECT_EQ(reader.GetWidth(), 0);
  EXPECT_EQ(reader.GetHeight(), 0);
  EXPECT_EQ(reader.GetColorDepth(), -1);
  // A damaged BMP header still counts as a BMP.
  std::vector<uint8_t> damaged = {'B', 'M', 1, 2, 3, 4, 5, 6};
  MemoryDataSource damagedSource(damaged.data(), static_cast<uint32_t>(damaged.size()));
  ImageSizeReader damagedReader(&damagedSource);
  EXPECT_EQ(damagedReader.DetectFormat(), ImageSizeReader::Bmp);
  EXPECT_EQ(damagedReader.GetColorDepth(), 0);
  uint8_t buffer[8];
  std::vector<uint8_t> ten(10, 0);
  MemoryDataSource small(ten.data(), 10);
  EXPECT_FALSE(small.ReadAt(4, buffer, 8));
  EXPECT_TRUE(small.ReadAt(2, buffer, 8));
}

TEST(ImageSizeReader, ReadsFiles) {
  char tmpl[] = "/tmp/kaveno-image-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  auto png = Png(33, 44, 8, 2);
  std::ofstream(dir + "/a.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  FileDataSource file(dir + "/a.png");
  ImageSizeReader reader(&file);
  EXPECT_EQ(reader.GetWidth(), 33);
  EXPECT_EQ(reader.GetHeight(), 44);
  FileDataSource missing(dir + "/none.png");
  EXPECT_EQ(ImageSizeReader(&missing).GetWidth(), 0);
  boost::filesystem::remove_all(dir);
}

// Stands in for the runtime environment: a base directory and image names by id.
struct ImageFacade {
  std::string directory;
  std::map<uint32_t, std::string> names;
  const std::string& GetProjectDirectory() const { return directory; }
  const std::string& GetImageFileName(uint32_t id) const {
    static const std::string kNone;
    auto it = names.find(id);
    return it == names.end() ? kNone : it->second;
  }
};

TEST(ImageSizeReader, ReadsProjectImagesById) {
  char tmpl[] = "/tmp/kaveno-images-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  boost::filesystem::create_directories(dir + "/appl/bmp/sub");
  auto bmp = Bmp(12, -7, 24);
  std::ofstream(dir + "/appl/bmp/sub/b.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
  // The base directory is used with or without its trailing separator.
  for (const std::string& base : {dir, dir + "/"}) {
    ImageFacade facade{base, {{4, "sub/b.bmp"}, {5, "gone.png"}}};
    FileDataSource image(4, facade);
    EXPECT_EQ(image.GetTotalSize(), bmp.size()) << base;
    ImageSizeReader reader(&image);
    EXPECT_EQ(reader.GetWidth(), 12) << base;
    EXPECT_EQ(reader.GetHeight(), -7) << base;
    EXPECT_EQ(reader.GetColorDepth(), 24) << base;
    // A name without file and an id without name give sources whose reads fail.
    for (uint32_t id : {5u, 6u}) {
      FileDataSource missing(id, facade);
      uint8_t byte = 0;
      EXPECT_FALSE(missing.ReadAt(0, &byte, 1)) << id;
      EXPECT_EQ(missing.GetTotalSize(), 0u) << id;
      EXPECT_EQ(ImageSizeReader(&missing).GetColorDepth(), -1) << id;
    }
  }
  EXPECT_EQ(FileDataSource::ProjectImagePath(dir, "x.png"), dir + "/appl/bmp/x.png");
  EXPECT_EQ(FileDataSource::ProjectImagePath(dir, ""), "");
  boost::filesystem::remove_all(dir);
}

TEST(BitsAndDigits, Table) {
  uint8_t bytes[2] = {0, 0};
  SetBit(bytes, 9);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_TRUE(TestBit(bytes, 9));
  ToggleBit(bytes, 0);
  EXPECT_EQ(bytes[0], 0x01);
  ClearBit(bytes, 9);
  EXPECT_FALSE(TestBit(bytes, 9));
  EXPECT_EQ(CountDecimalDigits(0), 1);
  EXPECT_EQ(CountDecimalDigits(-9), 1);
  EXPECT_EQ(CountDecimalDigits(10), 2);
  EXPECT_EQ(CountDecimalDigits(2147483647), 10);
  EXPECT_EQ(CountDecimalDigits(-2147483647 - 1), 10);
  EXPECT_TRUE(IsTransparentColor(0x00FFFFFF));
  EXPECT_FALSE(IsTransparentColor(0x01000000));
}

}  // namespace
