// Picture layers drawn off-screen: a PNG and a JPEG made by the test are
// placed by scale mode and alignment, zoomed and panned; animation layers
// step through their frames by the kit timer. Also the fit-to-aspect rule
// and the memory check before a new picture is loaded.
#include "ControlPixelTest.h"

#include "utility/ByteOrder.h"
#include "ControlRecords.h"

#include "controls/foundation/AnimationLayer.h"
#include "controls/foundation/ImageLayer.h"
#include "controls/foundation/ImageServices.h"
#include "controls/foundation/ScreenControl.h"
#include "platform/guikit/CGUIImageCache.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/CGUITimer.h"
#include "project/tables/AnimatedImage.h"
#include "project/values/BoolValue.h"
#include "TestScreen.h"
#include "tests/fixtures/FakeRunnerGUI.h"
#include "tests/fixtures/ImageFiles.h"
#include "tests/fixtures/ScreenWriter.h"

#include <boost/filesystem.hpp>

#include <map>

using namespace KPN::Controls;
using ControlRecords::Item;
using RndTest::Rgba;

namespace {

const eC_Value kOne = 0x10000;

// Builds the frame record of a picture without background. Only the low 16 bits of the image id
// are stored, so ids must stay below 65536. The alignment holds the horizontal place in bits 0 and
// 1 and the vertical one in bits 2 and 3: 5 centres both ways, 1 is top centre and 9 is bottom
// centre.
FrameProperties Picture(uint32_t image, uint8_t scaleMode, uint8_t alignment = 5) {
  FrameProperties p;
  p.bytes.fill(0);
  p.bytes[0] = image & 0xFF, p.bytes[1] = (image >> 8) & 0xFF;
  p.bytes[8] = ImageLayer::NoBackground;
  p.bytes[ImageLayer::kScaleMode] = scaleMode;
  p.bytes[ImageLayer::kAlignment] = alignment;
  return p;
}

// Takes two corners in whole pixels, not a corner and a size.
CGUIRect Rect(int x1, int y1, int x2, int y2) {
  return CGUIRect(eC_FromInt(x1), eC_FromInt(y1), eC_FromInt(x2), eC_FromInt(y2));
}

// Stands in for the runner as the source of animations. A layer looks an animation up by the image
// id of its first frame, then turns the frame indices it finds there into images through GetImage.
// The pointer handed out stays valid as long as the map entry does, and an index outside the list
// throws.
class Animations : public Fixtures::FakeRunner {
 public:
  const AnimatedImage* FindAnimatedImage(ImageResource_t id) const override {
    auto it = byFirst.find(id);
    return it == byFirst.end() ? nullptr : &it->second;
  }
  ImageResource_t GetImage(uint32_t index, bool) override { return frames.at(index); }
  std::map<ImageResource_t, AnimatedImage> byFirst;
  std::vector<ImageResource_t> frames;
};

// A screen control that draws one picture layer.
class PictureControl : public ScreenControl {
 public:
  PictureControl(const Item& item, Layer* layer) : ScreenControl(nullptr, nullptr, item.Data(), true, false, false) {
    AddLayer(layer);
  }
};

class ImageLayerPixelTest : public ControlPixelTest {
 protected:
  // The base comes first because it makes the off-screen context. The kit is then made at once, so
  // it exists before a test registers or loads a picture.
  void SetUp() override {
    ControlPixelTest::SetUp();
    // The percent signs are replaced by random hexadecimal digits, so test runs side by side do
    // not share a folder.
    dir = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("kaveno-layer-%%%%%%");
    boost::filesystem::create_directories(dir);
    CGUIResourceManager::Instance().Reset();
    Kit();
  }
  void TearDown() override {
    // Images are released while the kit's wrapper and the context still exist; the base TearDown
    // deletes the wrapper.
    CGUIResourceManager::Instance().Reset();
    boost::filesystem::remove_all(dir);
    ControlPixelTest::TearDown();
  }
  // Writes the file and registers its path, returning the id to put in a frame record. The file
  // stays on disk until TearDown.
  ImageResource_t File(const std::string& name, const Fixtures::Bytes& bytes) {
    const std::string path = (dir / name).string();
    Fixtures::WriteBytes(path, bytes);
    return CGUIResourceManager::Instance().RegisterDynamicImage(eC_String(path));
  }
  // An animation of plain frames with their times; the layer finds it
  // through the runner.
  void Play(Animations& runner, const std::string& name, const std::vector<uint32_t>& colours,
            const std::vector<uint32_t>& durations) {
    AnimatedImage animation;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      // The frame numbers stored below start at 0 and index this list, so Play needs a runner
      // whose list is still empty and can be used once for each runner.
      runner.frames.push_back(
          File(name + std::to_string(i) + ".png", Fixtures::PngImage(20, 20, Fixtures::Plain(colours[i]))));
      animation.frames.push_back(static_cast<uint32_t>(i));
    }
    animation.frameCount = static_cast<uint32_t>(colours.size());
    animation.durations = durations;
    // The key is the image id of the first frame, the same id the test puts in the layer's record,
    // so at least one colour is needed.
    runner.byFirst[runner.frames[0]] = animation;
    // The runner is shared by all animation layers and lives on the test's stack, so a test that
    // calls Play must set it back to null before it ends.
    AnimationLayer::SetRunner(&runner);
  }
  const Rgba blue{0, 0, 255, 255};
  boost::filesystem::path dir;
};

}  // namespace

TEST(FitRectToImage, KeepsTheAspectAndCentres) {
  // The width decides: 400 goes into 200 at one half, so 300 becomes 150 and the remaining 50
  // pixels are split into 25 above and 25 below.
  const CGUIRect r = ImageLayer::FitRectToImage(Rect(0, 0, 200, 200), eC_FromInt(400), eC_FromInt(300));
  EXPECT_EQ(r.GetWidth(), eC_FromInt(200));
  EXPECT_EQ(r.GetHeight(), eC_FromInt(150));
  EXPECT_EQ(r.GetX1(), 0);
  EXPECT_EQ(r.GetY1(), eC_FromInt(25));
  // A picture with a width of 0 has no aspect ratio, so the rectangle comes back unchanged.
  const CGUIRect same = ImageLayer::FitRectToImage(Rect(10, 20, 30, 40), 0, eC_FromInt(300));
  EXPECT_EQ(same.GetX1(), eC_FromInt(10));
  EXPECT_EQ(same.GetX2(), eC_FromInt(30));
}

TEST_F(ImageLayerPixelTest, ScaleModesPlaceThePicture) {
  // A 40 x 20 picture, red left half and green right half, in 80 x 80 boxes.
  const ImageResource_t png = File("halves.png", Fixtures::PngImage(40, 20, Fixtures::Halves(40, 0xFF0000, 0x00FF00)));
  PictureControl natural(Item(10, 10, 90, 90), new ImageLayer(nullptr, nullptr, Picture(png, 0), 0));
  PictureControl stretched(Item(110, 10, 190, 90), new ImageLayer(nullptr, nullptr, Picture(png, 1), 0));
  // The layers were made before their controls and without an owner, so the owner is set before
  // the first drawing.
  for (PictureControl* c : {&natural, &stretched}) c->GetStateLayers()[0]->SetOwner(c);
  Draw({&natural, &stretched});
  // Natural size: 40 x 20 centred, at 30..70 x 40..60.
  EXPECT_TRUE(Lit(35, 50, red)) << At(35, 50);
  EXPECT_TRUE(Lit(65, 50, green)) << At(65, 50);
  EXPECT_TRUE(Dark(25, 50));
  EXPECT_TRUE(Dark(50, 35));
  // Stretched over the whole box.
  EXPECT_TRUE(Lit(115, 15, red)) << At(115, 15);
  // The stretched box spans 110 to 190, so its colours meet at x = 150; the points tested are near
  // opposite corners.
  EXPECT_TRUE(Lit(185, 85, green)) << At(185, 85);
}

TEST_F(ImageLayerPixelTest, FitWithAspectAndAlignmentOfAJpeg) {
  const ImageResource_t jpg = File("halves.jpg", Fixtures::JpegImage(40, 20, Fixtures::Halves(40, 0xFF0000, 0x0000FF)));
  // Fit: 80 x 40; aligned to the top (vertical 0) and centred horizontally.
  PictureControl top(Item(10, 10, 90, 90), new ImageLayer(nullptr, nullptr, Picture(jpg, 2, 0x01), 0));
  // Fit, aligned to the bottom.
  PictureControl bottom(Item(110, 10, 190, 90), new ImageLayer(nullptr, nullptr, Picture(jpg, 2, 0x09), 0));
  for (PictureControl* c : {&top, &bottom}) c->GetStateLayers()[0]->SetOwner(c);
  Draw({&top, &bottom});
  // The picture is doubled to 80 x 40. The top one covers y 10 to 50, which leaves y = 60 dark;
  // the bottom one covers y 50 to 90, which leaves y = 40 dark.
  EXPECT_TRUE(Lit(20, 20, red)) << At(20, 20);
  EXPECT_TRUE(Lit(80, 45, blue)) << At(80, 45);
  EXPECT_TRUE(Dark(50, 60));
  EXPECT_TRUE(Lit(120, 80, red)) << At(120, 80);
  EXPECT_TRUE(Dark(150, 40));
}

TEST_F(ImageLayerPixelTest, ZoomAndPanShowAPartOfThePicture) {
  // The picture is as large as the box, so it is drawn one to one and its colours meet at x = 50.
  const ImageResource_t png = File("wide.png", Fixtures::PngImage(80, 80, Fixtures::Halves(80, 0xFF0000, 0x00FF00)));
  auto* layer = new ImageLayer(nullptr, nullptr, Picture(png, 2), 0);
  PictureControl control(Item(10, 10, 90, 90), layer);
  layer->SetOwner(&control);
  Draw({&control});
  ASSERT_TRUE(Lit(20, 50, red));
  ASSERT_TRUE(Lit(80, 50, green));
  // Zoom in twice about the left edge: the red half fills the box.
  EXPECT_TRUE(layer->Zoom(eC_FromInt(10), eC_FromInt(50), kOne / 2));
  Draw({&control});
  // A factor of one half halves the part shown: columns 0 to 39 now fill the box at double size,
  // so x = 80, green before, turns red.
  EXPECT_TRUE(Lit(80, 50, red)) << At(80, 50);
  EXPECT_TRUE(layer->IsPannable());
  // Panning to the right end brings the green half in.
  EXPECT_TRUE(layer->Pan(1, eC_FromInt(80), 0));
  Draw({&control});
  // The 40 hidden columns take 80 pixels at double size, exactly the distance panned, so columns
  // 40 to 79 are now shown and all of them are green.
  EXPECT_TRUE(Lit(20, 50, green)) << At(20, 50);
  EXPECT_FALSE(layer->Pan(1, eC_FromInt(10), 0));  // at the edge already
}

TEST_F(ImageLayerPixelTest, ZoomLimits) {
  const ImageResource_t png = File("square.png", Fixtures::PngImage(80, 80, Fixtures::Plain(0x0000FF)));
  auto* layer = new ImageLayer(nullptr, nullptr, Picture(png, 2), 0);
  PictureControl control(Item(10, 10, 90, 90), layer);
  layer->SetOwner(&control);
  Draw({&control});
  // Zooming out of the whole picture: refused once the view covers it.
  EXPECT_TRUE(layer->Zoom(eC_FromInt(50), eC_FromInt(50), kOne * 2));
  // A factor above 1 widens the part shown. One doubling takes the view beyond the picture, and
  // the next is refused.
  EXPECT_TRUE(layer->IsWholeImage());
  EXPECT_FALSE(layer->Zoom(eC_FromInt(50), eC_FromInt(50), kOne * 2));
  // Zooming in until the scale falls below 0.2, then refused.
  int steps = 0;
  while (layer->Zoom(eC_FromInt(50), eC_FromInt(50), kOne / 2) && steps < 10) ++steps;
  EXPECT_TRUE(layer->IsMagnificationLimit());
  // 0.2 in 16.16 is 13107.2 and 0x3334 is 13108, so a scale below it is under 0.2. The step limit
  // in the loop above only keeps a zoom that is never refused from running forever.
  EXPECT_LT(layer->GetScaleX(), 0x3334);
  EXPECT_FALSE(layer->Zoom(eC_FromInt(50), eC_FromInt(50), kOne / 2));
}

TEST_F(ImageLayerPixelTest, ASmallPictureNeverShrinksBelowItsSize) {
  const ImageResource_t png = File("small.png", Fixtures::PngImage(20, 10, Fixtures::Plain(0xFF0000)));
  auto* layer = new ImageLayer(nullptr, nullptr, Picture(png, 1), 0);
  PictureControl control(Item(10, 10, 90, 90), layer);
  layer->SetOwner(&control);
  Draw({&control});
  // The picture of 20 x 10 is smaller than the box of 80 x 80 and counts as small although it is
  // stretched.
  EXPECT_TRUE(layer->IsSmallImage());
  for (int i = 0; i < 5; ++i) layer->Zoom(eC_FromInt(50), eC_FromInt(50), kOne * 3 / 2);
  // The factor 1.5 zooms out. The check fails only if both sides have fallen below the picture's
  // own size.
  EXPECT_FALSE(layer->GetDrawnWidth() < 20 && layer->GetDrawnHeight() < 10);
  // A larger picture in its place is no small picture any more.
  const ImageResource_t big = File("big.png", Fixtures::PngImage(160, 160, Fixtures::Plain(0x00FF00)));
  // The new picture is larger than the box in both directions; it is drawn once before the flag is
  // read again.
  layer->SetImage(big, false);
  Draw({&control});
  EXPECT_FALSE(layer->IsSmallImage());
}

TEST_F(ImageLayerPixelTest, TheZoomInAnimationTakesFourStepsOfFortyMilliseconds) {
  uint32_t now = 1000;
  // The timer is a singleton and the clock holds a reference to a local variable, so the clock
  // must be taken back before the test returns.
  CGUITimer::Instance().SetClock([&now] { return now; });
  const ImageResource_t png = File("anim.png", Fixtures::PngImage(80, 80, Fixtures::Plain(0xFF0000)));
  auto* layer = new ImageLayer(nullptr, nullptr, Picture(png, 2), 0);
  PictureControl control(Item(10, 10, 90, 90), layer);
  layer->SetOwner(&control);
  Draw({&control});
  const eC_Value before = layer->GetScaleX();
  ASSERT_TRUE(layer->StartZoomIn(eC_FromInt(50), eC_FromInt(50)));
  // 1.0, 0.85, 0.72 and 0.61 before the four steps.
  eC_Value factor = kOne;
  for (int tick = 0; tick < 4; ++tick) {
    EXPECT_EQ(layer->GetAnimationFactor(), factor) << tick;
    EXPECT_GE(factor, 38553) << tick;
    // 0xD999 is 0.85 in 16.16. The product is formed in 64 bits because 65536 * 55705 already
    // exceeds a 32-bit integer. The values run 65536, 55705, 47348, 40245 and then 34207.
    factor = static_cast<eC_Value>((int64_t(factor) * 0xD999) >> 16);
    now += 40;
    CGUITimer::Instance().Process();
  }
  // After the fourth step the factor, 34207, is below the limit of 38553, yet the animation still
  // counts as running; the next tick is what ends it.
  EXPECT_LT(factor, 38553);
  EXPECT_EQ(layer->GetAnimationKind(), ImageLayer::ZoomingIn);
  now += 40;
  CGUITimer::Instance().Process();  // 0.52: the end
  EXPECT_EQ(layer->GetAnimationKind(), ImageLayer::NoZoom);
  EXPECT_EQ(layer->GetAnimationFactor(), kOne);
  // A smaller scale means that less of the picture fills the box, so the zoom remains after the
  // animation's own factor has returned to 1.
  EXPECT_LT(layer->GetScaleX(), before);
  CGUITimer::Instance().SetClock(nullptr);
}

TEST_F(ImageLayerPixelTest, AnimationFramesWithTheirTimesRepeatAndPause) {
  uint32_t now = 1000;
  CGUITimer::Instance().SetClock([&now] { return now; });
  Animations runner;
  Play(runner, "f", {0xFF0000, 0x00FF00, 0x0000FF}, {10, 100, 200});  // 10 plays as 50

  FrameProperties p = Picture(runner.frames[0], 1);
  p.bytes[ImageLayer::kKindBits] = 1;  // an animation, no pause
  // Two rounds of three frames make the six steps below: frames 1, 2, 0, 1, 2 and 0 again.
  p.bytes[AnimationLayer::kRepeatCount] = 2;
  Item item(10, 10, 90, 90);
  ScreenControl control(nullptr, nullptr, item.Data(), false, false, false);
  // The control exists already and is passed as owner, so no SetOwner call is needed here.
  auto* layer = new AnimationLayer(&control, nullptr, p, 0);
  control.AddLayer(layer);
  EXPECT_EQ(layer->GetDurations(), (std::vector<uint32_t>{50, 100, 200}));
  Draw({&control});
  EXPECT_TRUE(Lit(50, 50, red)) << At(50, 50);
  EXPECT_TRUE(layer->IsLoaded());
  // Twice through the three frames, then it rests on frame 0.
  const uint32_t steps[] = {50, 100, 200, 50, 100, 200};
  for (uint32_t ms : steps) {
    // The clock moves by exactly the time of the frame shown, so one Process call brings one frame
    // change.
    now += ms;
    CGUITimer::Instance().Process();
  }
  EXPECT_EQ(layer->GetCurrentFrame(), 0);
  EXPECT_FALSE(layer->IsAnimating());
  // Started again it runs; stopped without the pause bit it rewinds.
  layer->SetRunning(true);
  now += 50;
  CGUITimer::Instance().Process();
  EXPECT_EQ(layer->GetCurrentFrame(), 1);
  Draw({&control});
  EXPECT_TRUE(Lit(50, 50, green)) << At(50, 50);
  layer->SetRunning(false);
  EXPECT_EQ(layer->GetCurrentFrame(), 0);
  // Both the runner and the clock refer to locals of this test and are taken back before those go
  // out of scope.
  AnimationLayer::SetRunner(nullptr);
  CGUITimer::Instance().SetClock(nullptr);
}

TEST_F(ImageLayerPixelTest, APausedAnimationKeepsItsFrameAndTheTimeLeft) {
  uint32_t now = 1000;
  CGUITimer::Instance().SetClock([&now] { return now; });
  Animations runner;
  // Both frames are the same grey, since this test looks at the frame number and the time only.
  Play(runner, "p", {0x808080, 0x808080}, {300, 300});
  FrameProperties p = Picture(runner.frames[0], 1);
  p.bytes[ImageLayer::kKindBits] = 1 | AnimationLayer::Pause;
  Item item(10, 10, 90, 90);
  ScreenControl control(nullptr, nullptr, item.Data(), false, false, false);
  auto* layer = new AnimationLayer(&control, nullptr, p, 0);
  control.AddLayer(layer);
  Draw({&control});
  now += 300;
  CGUITimer::Instance().Process();
  ASSERT_EQ(layer->GetCurrentFrame(), 1);
  // 100 of the 300 ms of frame 1 have passed when the layer is stopped, so 200 must be left.
  now += 100;
  layer->SetRunning(false);
  EXPECT_EQ(layer->GetCurrentFrame(), 1);
  EXPECT_EQ(layer->GetCurrentDuration(), 200u);  // what was left of the frame
  layer->SetRunning(true);
  // Time counts again from the restart: after 199 ms the frame still stands, and one more
  // millisecond completes the 200 and wraps to frame 0.
  now += 199;
  CGUITimer::Instance().Process();
  EXPECT_EQ(layer->GetCurrentFrame(), 1);
  now += 1;
  CGUITimer::Instance().Process();
  EXPECT_EQ(layer->GetCurrentFrame(), 0);
  AnimationLayer::SetRunner(nullptr);
  CGUITimer::Instance().SetClock(nullptr);
}

namespace {

// The memory the check sees and the cache sizes it sets.
class FakeServices : public ImageServicesAbs {
 public:
  uint32_t GetImageCacheCapacity() override { return capacity; }
  // Records the sizes in order and makes the last one the capacity reported from then on. The
  // available memory does not change with it, so a test sets that figure by hand.
  bool SetImageCacheSize(uint32_t bytes) override {
    sizes.push_back(bytes);
    capacity = bytes;
    return true;
  }
  uint64_t GetAvailableMemory() override { return memory; }
  uint64_t GetFreeMemoryReserve() override { return reserve; }
  void CancelLoading() override { ++cancels; }
  uint32_t capacity = 0;
  uint64_t memory = 0, reserve = 100000;
  std::vector<uint32_t> sizes;
  int cancels = 0;
};

class MemoryCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("kaveno-check-%%%%%%");
    boost::filesystem::create_directories(dir);
    ImageServicesAbs::Install(&services);
  }
  void TearDown() override {
    // The services are a member of the fixture, so the global pointer to them is cleared before
    // the fixture is destroyed.
    ImageServicesAbs::Install(nullptr);
    boost::filesystem::remove_all(dir);
  }
  std::string Write(const std::string& name, const Fixtures::Bytes& bytes) {
    const std::string path = (dir / name).string();
    Fixtures::WriteBytes(path, bytes);
    return path;
  }
  FakeServices services;
  boost::filesystem::path dir;
  // Has no owner and no picture; the tests call its memory check directly with a path.
  ImageLayer layer{nullptr, nullptr, FrameProperties(), 0};
};

}  // namespace

TEST_F(MemoryCheck, APictureThatFitsPassesAtOnce) {
  const std::string vga = Write("vga.bmp", Fixtures::BmpImage(640, 480, Fixtures::Plain(0x102030)));
  services.capacity = 2000000;
  // 640 x 480 is 307200 pixels, and 1536000 is five bytes for each. With the reserve of 100000 the
  // memory is exactly enough, so the limit itself passes. The cache of 2000000 already holds the
  // picture and is not resized.
  services.memory = 100000 + 1536000;
  layer.SetCheckBeforeLoad(true);
  EXPECT_TRUE(layer.CheckImageMemory(vga));
  EXPECT_TRUE(services.sizes.empty());
  // The check uses up its announcement, which is why the missing file below passes without being
  // opened.
  EXPECT_FALSE(layer.IsCheckPending());
  // Without an announced picture nothing is read.
  EXPECT_TRUE(layer.CheckImageMemory("/no/such/file"));
}

TEST_F(MemoryCheck, TheCacheIsEmptiedAndSizedForTheNewPicture) {
  const std::string vga = Write("vga.png", Fixtures::PngImage(640, 480, Fixtures::Plain(0x102030)));
  // The cache is smaller than the 1536000 the picture needs, so it has to be resized this time.
  services.capacity = 1000000;
  services.memory = 100000 + 250000 + 1536000;
  layer.SetCheckBeforeLoad(true);
  EXPECT_TRUE(layer.CheckImageMemory(vga));
  EXPECT_EQ(services.cancels, 1);
  // Size 0 empties the cache first. The new size is the available memory less the reserve: 1886000
  // - 100000 = 1786000.
  EXPECT_EQ(services.sizes, (std::vector<uint32_t>{0, 1786000}));
  EXPECT_EQ(layer.GetCheckState(), ImageLayer::CheckOk);
}

TEST_F(MemoryCheck, NotEnoughMemoryAndUnreadablePictures) {
  const std::string vga = Write("vga.jpg", Fixtures::JpegImage(640, 480, Fixtures::Plain(0x102030)));
  services.capacity = 1000000;
  // One byte less than in the test before, which turns the same calculation into a refusal.
  services.memory = 100000 + 250000 + 1535999;
  layer.SetCheckBeforeLoad(true);
  EXPECT_FALSE(layer.CheckImageMemory(vga));
  EXPECT_EQ(layer.GetCheckState(), ImageLayer::CheckNoMemory);

  // The first file is plain text named as a PNG, so the content decides and not the extension; the
  // second is a real bitmap, but with 8 bits a pixel.
  for (const std::string& bad : {Write("text.png", Fixtures::Bytes{'h', 'e', 'l', 'l', 'o'}),
                                 Write("grey.bmp", Fixtures::BmpImage(8, 8, Fixtures::Plain(0x808080), 8))}) {
    // A fresh layer for each file, so the state read below cannot come from an earlier check.
    ImageLayer other(nullptr, nullptr, FrameProperties(), 0);
    other.SetCheckBeforeLoad(true);
    EXPECT_FALSE(other.CheckImageMemory(bad)) << bad;
    EXPECT_EQ(other.GetCheckState(), ImageLayer::CheckUnsupported) << bad;
  }
}

TEST_F(ImageLayerPixelTest, AnAnimationRunsWhileItsConditionTagEqualsTheRunPolarity) {
  uint32_t now = 1000;
  CGUITimer::Instance().SetClock([&now] { return now; });
  Animations runner;
  Play(runner, "c", {0x808080, 0x808080}, {100, 100});
  NumericValue<bool> run(false);
  // The tag is registered under id 70 before the layer is made, as the record names it by that id
  // only.
  TestScreen::Register(70, &run);
  FrameProperties p = Picture(runner.frames[0], 1);
  p.bytes[ImageLayer::kKindBits] = 1 | AnimationLayer::RunPolarity;  // runs while the tag is 1
  KPN::Utility::WriteLe32(&p.bytes[AnimationLayer::kConditionTag], 70);
  Item item(10, 10, 90, 90);
  ScreenControl control(nullptr, nullptr, item.Data(), false, false, false);
  auto* layer = new AnimationLayer(&control, nullptr, p, 0);
  control.AddLayer(layer);
  Draw({&control});
  // The tag is 0 and the polarity asks for 1, so drawing alone does not start the animation.
  EXPECT_FALSE(layer->IsAnimating());
  run.Set(1.0);
  // The test reports the change itself; the new value takes effect in the layer through this call.
  layer->OnTagChanged(run.GetData());
  EXPECT_TRUE(layer->IsAnimating());
  now += 100;
  CGUITimer::Instance().Process();
  EXPECT_EQ(layer->GetCurrentFrame(), 1);
  run.Set(0.0);
  layer->OnTagChanged(run.GetData());
  EXPECT_FALSE(layer->IsAnimating());
  // The pause bit is not set, so stopping by the tag rewinds to frame 0 just as SetRunning(false)
  // does.
  EXPECT_EQ(layer->GetCurrentFrame(), 0);
  // The subscription is ended while both the control and the tag still exist.
  control.UnsubscribeTag(&run);
  AnimationLayer::SetRunner(nullptr);
  CGUITimer::Instance().SetClock(nullptr);
}
