// The resource package index and the package the program carries.
#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "render/ResourcePackage.h"
#include "render/ResourcePackageBuiltIn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<std::pair<std::string, std::vector<uint8_t>>> Files;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Even without files the package has a 16-byte header, and its data start equals the block size
// because no index entries lie between. Parse still succeeds, so an empty package differs from a
// damaged one only in that respect: Find returns null for both.
TEST(GuiResourcePackage, EmptyPackageParsesAndFindsNothing) {
  std::vector<uint8_t> block = ResourcePackageBuiltIn::Pack({});
  ASSERT_EQ(block.size(), 16u);
  EXPECT_EQ(block[7], 16);  // data start
  ResourcePackage package(block.data(), static_cast<uint32_t>(block.size()));
  EXPECT_TRUE(package.Parse());
  EXPECT_EQ(package.Find("x").first, nullptr);
}

// Find is called without a Parse before it, so a caller need not parse first. A Range is a begin
// and end pointer pair into the block, which is why it can be handed straight to the string
// constructor.
TEST(GuiResourcePackage, FindsFilesByExactName) {
  std::vector<uint8_t> block =
      ResourcePackageBuiltIn::Pack({{"Arial.ttf", Bytes("font")}, {"ArrowDown.png", Bytes("png!")}});
  // Names take whole 4-byte groups with at least one zero: 12 and 16 bytes.
  EXPECT_EQ(block[7], 16 + 12 + 8 + 16 + 8);
  ResourcePackage package(block.data(), static_cast<uint32_t>(block.size()));
  ResourcePackage::Range font = package.Find("Arial.ttf");
  ASSERT_NE(font.first, nullptr);
  EXPECT_EQ(std::string(font.first, font.second), "font");
  EXPECT_EQ(std::string(package.Find("ArrowDown.png").first, package.Find("ArrowDown.png").second), "png!");
  EXPECT_EQ(package.Find("arial.ttf").first, nullptr);
}

// Every case damages a fresh copy of one good package in a single place, so a null result can be
// traced to that check alone.
TEST(GuiResourcePackage, DamagedPackagesFindNothing) {
  std::vector<uint8_t> good = ResourcePackageBuiltIn::Pack({{"a", Bytes("data")}});
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  };
  std::vector<Case> cases;
  std::vector<uint8_t> b = good;
  b.push_back(0);  // one byte more than the total size says
  cases.push_back({"total size", b});
  b = good;
  b[3] = 2;
  cases.push_back({"version", b});
  b = good;
  b[7] += 4;
  cases.push_back({"data start", b});
  b = good;
  // The entry follows the 16-byte header: the name "a" fills bytes 16 to 19 and the offset bytes
  // 20 to 23, lowest byte last. 255 lies well past this small block.
  b[23] = 0xFF;  // offset far outside the block
  cases.push_back({"entry outside", b});
  // Twelve bytes cannot hold even the 16-byte header.
  cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
  for (Case& c : cases) {
    ResourcePackage package(c.block.data(), static_cast<uint32_t>(c.block.size()));
    EXPECT_EQ(package.Find("a").first, nullptr) << c.what;
    EXPECT_EQ(package.Find("a").second, nullptr) << c.what;
  }
  ResourcePackage none(nullptr, 0);
  EXPECT_FALSE(none.Parse());
}

TEST(GuiResourcePackage, BuiltInPackageHoldsTheDefaultFontAndImages) {
  ResourcePackage& package = ResourcePackageBuiltIn::Instance();
  for (const char* name :
       {"ArrowDown.png", "ButtonFocussed.png", "ButtonGrayedout.png", "ButtonHighlighted.png", "ButtonPressed.png",
        "ButtonStandard.png", "ImageLoadErrorColorDepth.png", "ImageLoadErrorMemory.png", "SliderHighlightedKnob.png",
        "SliderNormalBG.png", "SliderNormalKnob.png", "SliderPressedKnob.png"}) {
    ResourcePackage::Range r = package.Find(name);
    ASSERT_NE(r.first, nullptr) << name;
    CGUIImageData image;
    EXPECT_TRUE(CGUIImageDecoderPNG().Decode(r.first, static_cast<size_t>(r.second - r.first), image)) << name;
  }
  ResourcePackage::Range font = package.Find("Arial.ttf");
  ASSERT_NE(font.first, nullptr);
  // The font entry must exist on every machine; only its size depends on an installed font file,
  // so the skip comes after the image and null checks.
  if (ResourcePackageBuiltIn::FindDefaultFontFile().empty()) GTEST_SKIP() << "fonts-dejavu-core not installed";
  EXPECT_GT(font.second - font.first, 10000);
}

}  // namespace
