// The image cache of the project's images: its size in whole-screen units
// from the free memory, prefetching smallest first into the kit cache, the
// shrink to 2 MB on low memory and the way back, and the trace lines of
// image requests.
#include "screen/resource/ImageCache.h"

#include "platform/guikit/CGUIImageCache.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/CGfxWrap.h"
#include "tests/fixtures/ImageFiles.h"
#include "tests/fixtures/ScreenWriter.h"
#include "utility/Log.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>
#include <vector>

namespace {

using Resource::ImageCache;

// Remembers the order in which images are loaded.
class RecordingGfx : public CGfxWrap {
 public:
  // No test hands this object to the cache. It is created before the cache and expected to receive
  // the loads, so a test that checks the order has to declare it ahead of Initialise.
  RecordingGfx() : CGfxWrap(100, 100) {}
  // The id is noted before the base class loads, so the list holds attempts in call order,
  // whatever the load returns.
  bool LoadImg(ImageResource_t id, const CGUIImageData& image) override {
    loads.push_back(id);
    return CGfxWrap::LoadImg(id, image);
  }
  std::vector<ImageResource_t> loads;
};

const uint64_t kScreen = 800 * 480 * 4;  // one full screen: 1,536,000 bytes

// One row of the size table: the bytes free above the reserve and the cache size expected for
// them.
struct SizeCase {
  uint64_t avail;
  uint64_t size;
};

class ImageCacheSizes : public ::testing::TestWithParam<SizeCase> {};

// The reserve is added to each row's memory and passed again as the reserve, so the function has
// to subtract it before it picks a step.
TEST_P(ImageCacheSizes, WholeScreensByTheMemoryAboveTheReserve) {
  const uint64_t reserve = 0x400000;
  uint32_t size = 0;
  ASSERT_TRUE(ImageCache::ComputeCacheSize(reserve + GetParam().avail, reserve, kScreen, size));
  EXPECT_EQ(size, GetParam().size);
}

// The steps begin one byte above their limit: exactly 200 screens still give 40 screens, one byte
// more gives 80. Just above two screens the result is one and a half, 2,304,000 bytes. From one
// screen downwards the available bytes themselves are the size, so 12345 stays 12345 and 0 is a
// valid, empty cache.
INSTANTIATE_TEST_SUITE_P(
    Rows, ImageCacheSizes,
    ::testing::Values(SizeCase{200 * kScreen + 1, 80 * kScreen}, SizeCase{200 * kScreen, 40 * kScreen},
                      SizeCase{100 * kScreen + 1, 40 * kScreen}, SizeCase{50 * kScreen + 1, 20 * kScreen},
                      SizeCase{20 * kScreen + 1, 10 * kScreen}, SizeCase{10 * kScreen + 1, 6 * kScreen},
                      SizeCase{5 * kScreen + 1, 3 * kScreen}, SizeCase{2 * kScreen + 1, 3 * kScreen / 2},
                      SizeCase{kScreen + 1, kScreen}, SizeCase{kScreen, kScreen}, SizeCase{12345, 12345},
                      SizeCase{0, 0}));

// 999 bytes against a reserve of 1000 is a refusal, unlike memory equal to the reserve, which
// succeeds with size 0 in the table above.
TEST(ImageCacheSize, BelowTheReserveNoCache) {
  uint32_t size = 7;
  EXPECT_FALSE(ImageCache::ComputeCacheSize(999, 1000, kScreen, size));
}

// Gives each test its own image directory and resets the resource manager and the kit cache, which
// are shared by the whole process and would otherwise carry images from one test into the next.
class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("kaveno-images-%%%%%%");
    boost::filesystem::create_directories(dir);
    CGUIResourceManager::Instance().Reset();
    CGUIImageCache::DeleteInstance();
  }
  // The log is closed first because the trace test's sink refers to a vector local to that test,
  // which no longer exists here.
  void TearDown() override {
    kq::Logger::OutputPolicy::Dynamic::Close();
    CGUIResourceManager::Instance().Reset();
    CGUIImageCache::DeleteInstance();
    boost::filesystem::remove_all(dir);
  }
  // A square PNG of side n; its cost is n x n x 5.
  std::string Square(const std::string& name, int n) {
    const std::string path = (dir / name).string();
    Fixtures::WriteBytes(path, Fixtures::PngImage(n, n, Fixtures::Plain(0x336699)));
    return path;
  }
  // The callbacks capture the fixture and read its vectors when called, so images may be added
  // before or after this call. The free memory is a fixed copy.
  Resource::ImageCacheEnvironment Environment(uint64_t freeMemory) {
    Resource::ImageCacheEnvironment e;
    e.displayWidth = 100, e.displayHeight = 100;  // a screen of 40,000 bytes
    e.memory = [freeMemory] { return freeMemory; };
    e.imageCount = [this] { return uint32_t(paths.size()); };
    e.imagePath = [this](uint32_t i) { return paths[i]; };
    e.imageId = [this](uint32_t i) { return ids[i]; };
    e.splashText = [this](const std::string& text) { splash.push_back(text); };
    return e;
  }
  // Path and id are appended together: the environment looks both up by the same index, so the two
  // vectors must stay equally long.
  void AddImage(const std::string& name, int n) {
    paths.push_back(Square(name, n));
    ids.push_back(CGUIResourceManager::Instance().RegisterDynamicImage(eC_String(paths.back()), true));
  }

  boost::filesystem::path dir;
  std::vector<std::string> paths;
  std::vector<ImageResource_t> ids;
  std::vector<std::string> splash;
};

// With 0x100000 held back, 50,000 bytes remain. That is more than one screen of 40,000 but not
// more than two, hence a size of 40,000. The images cost 7,500 together, which then limits the kit
// cache's capacity. The twin counts towards that sum although it is not loaded.
TEST_F(ImageCacheTest, PrefetchesTheSmallestImagesFirstAndKeepsThemUnreferenced) {
  RecordingGfx gfx;
  AddImage("large.png", 30);   // cost 4500
  AddImage("small.png", 10);   // cost 500
  AddImage("middle.png", 20);  // cost 2000
  AddImage("twin.png", 10);    // cost 500 again: not considered
  ImageCache cache(Environment(0x100000 + 50000), 0);
  cache.Initialise();
  EXPECT_EQ(cache.GetCacheSize(), 40000u);
  EXPECT_EQ(gfx.loads, (std::vector<ImageResource_t>{ids[1], ids[2], ids[0]}));
  // Never larger than all images together.
  EXPECT_EQ(CGUIImageCache::GetInstance()->GetCapacity(), 4500u + 500 + 2000 + 500);
  // Index 3, the twin, is left out. No references and still contained means the cache alone keeps
  // the images.
  for (int i : {0, 1, 2}) {
    EXPECT_EQ(CGUIResourceManager::Instance().GetImageReferences(ids[i]), 0u);
    EXPECT_TRUE(CGUIImageCache::GetInstance()->Contains(ids[i]));
  }
  EXPECT_EQ(splash, (std::vector<std::string>{"Prefetching images..."}));
}

// 3,000 bytes lie between 5 and 10 screens of 400, so the cache gets 3 screens, 1,200 bytes. The
// images come as 125, 500, 4500. The last never reaches LoadImg, so whether it fits is decided
// before loading.
TEST_F(ImageCacheTest, StopsAtTheFirstImageThatDoesNotFit) {
  RecordingGfx gfx;
  AddImage("small.png", 10);                                         // 500 (400 bytes decoded)
  AddImage("large.png", 30);                                         // 4500 does not fit beside it in 1,200
  AddImage("tiny.png", 5);                                           // 125
  Resource::ImageCacheEnvironment e = Environment(0x100000 + 3000);  // 3000 > 5 screens of 400
  e.displayWidth = 10, e.displayHeight = 10;
  ImageCache cache(e, 0);
  cache.Initialise();
  EXPECT_EQ(cache.GetCacheSize(), 1200u);
  EXPECT_EQ(gfx.loads, (std::vector<ImageResource_t>{ids[2], ids[0]}));
}

// The capacity stays at the full 40,000 although the one image costs 500: the limit to the images'
// total does not apply without prefetching.
TEST_F(ImageCacheTest, WithoutPrefetchTheCacheIsSizedAndEmpty) {
  RecordingGfx gfx;
  AddImage("small.png", 10);
  Resource::ImageCacheEnvironment e = Environment(0x100000 + 50000);
  e.prefetchDisabled = true;
  ImageCache cache(e, 0);
  cache.Initialise();
  ASSERT_NE(CGUIImageCache::GetInstance(), nullptr);
  EXPECT_EQ(CGUIImageCache::GetInstance()->GetCapacity(), 40000u);
  EXPECT_TRUE(gfx.loads.empty());
  EXPECT_TRUE(cache.IsActive());
}

// The constructor's second argument adds to the fixed reserve of 0x100000, so here 64 bytes more
// are held back.
TEST_F(ImageCacheTest, MemoryEqualToTheReserveGivesAnEmptyCacheOneByteLessNone) {
  ImageCache exact(Environment(0x100000 + 64), 64);
  exact.Initialise();
  ASSERT_NE(CGUIImageCache::GetInstance(), nullptr);
  EXPECT_EQ(CGUIImageCache::GetInstance()->GetCapacity(), 0u);
  // Without this the kit cache made for the first object would still be there and the null check
  // below would fail.
  CGUIImageCache::DeleteInstance();
  ImageCache below(Environment(0x100000 + 63), 64);
  below.Initialise();
  EXPECT_EQ(CGUIImageCache::GetInstance(), nullptr);
  EXPECT_FALSE(below.IsActive());
}

// Exactly 200 screens of 3,000,000 bytes give the 40-screen step, 120,000,000 bytes, well above
// the shrunk size.
TEST_F(ImageCacheTest, ShrinksToTwoMegabytesAndGetsItsSizeBack) {
  Resource::ImageCacheEnvironment e = Environment(0x100000 + 200 * 3000000ull);
  e.displayWidth = 1000, e.displayHeight = 750;  // 3,000,000 bytes a screen
  e.prefetchDisabled = true;
  ImageCache cache(e, 0);
  cache.Initialise();
  const uint32_t full = CGUIImageCache::GetInstance()->GetCapacity();
  // Stops the test if the cache starts too small, since Shrink would then have nothing to do and
  // the checks after it would prove nothing.
  ASSERT_GT(full, ImageCache::kShrunkSize);
  cache.Shrink();
  EXPECT_EQ(CGUIImageCache::GetInstance()->GetCapacity(), ImageCache::kShrunkSize);
  // A shrunk cache still exists but counts as inactive until Restore.
  EXPECT_FALSE(cache.IsActive());
  cache.Restore();
  EXPECT_EQ(CGUIImageCache::GetInstance()->GetCapacity(), full);
  EXPECT_TRUE(cache.IsActive());
  // A cache of 2 MB or less keeps its size.
  CGUIImageCache::GetInstance()->Resize(1000);
  // Setting the shrunk size regardless would enlarge this cache from 1,000 bytes to 2 MB.
  cache.Shrink();
  EXPECT_EQ(CGUIImageCache::GetInstance()->GetCapacity(), 1000u);
}

TEST_F(ImageCacheTest, RequestsAndFreesWriteTraceLines) {
  RecordingGfx gfx;
  std::vector<std::string> lines;
  kq::Logger::OutputPolicy::Dynamic::SetSink([&lines](const std::string& line) { lines.push_back(line); });
  KPN::Utility::LogLine::SetReportingLevel(kq::Logger::Log::Debug);
  AddImage("small.png", 10);
  ImageCache cache(Environment(0x100000 + 50000), 0);
  cache.Initialise();
  // Drops what Initialise wrote, so the matches below can come from the request and the free
  // alone.
  lines.clear();
  EXPECT_TRUE(cache.GetRequester().RequestImage(ids[0]));
  cache.GetRequester().FreeImage(ids[0]);
  // Looks for a part of a line, so other text around it does not matter.
  auto has = [&lines](const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  // 500 is the image's cost, 10 x 10 x 5, as noted during the prefetch.
  const std::string name = "<" + paths[0] + "> size: 500";
  EXPECT_TRUE(has("Request Image " + std::to_string(ids[0]) + name));
  EXPECT_TRUE(has("Free Image " + std::to_string(ids[0]) + name));
  EXPECT_TRUE(has("Available Memory (phys/virt): "));
  // An image the prefetch never saw is "unknown".
  const ImageResource_t other = CGUIResourceManager::Instance().RegisterDynamicImage(eC_String(paths[0]), false);
  // The same file registered again has a new id. It came after Initialise, so neither its path nor
  // its cost was noted.
  cache.GetRequester().RequestImage(other);
  EXPECT_TRUE(has("Request Image " + std::to_string(other) + "<unknown> size: 0"));
}

}  // namespace
