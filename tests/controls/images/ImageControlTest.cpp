// The image control drawn off-screen: an image file (PNG and JPEG made by
// the test) loaded at run time shows in its frame, drags pan it, double
// clicks zoom it, a flick glides in steps that decay until they stop, the
// image stays when the screen is left and entered again; chosen names that
// reach outside their folder are refused.
#include "controls/images/ImageControl.h"

#include "utility/ByteOrder.h"

#include "tests/controls/foundation/ControlPixelTest.h"
#include "tests/controls/foundation/ControlRecords.h"

#include "controls/foundation/ImageLayer.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/CGUITimer.h"
#include "project/values/Value.h"
#include "tests/fixtures/ImageFiles.h"
#include "tests/fixtures/ScreenWriter.h"

#include <boost/filesystem.hpp>

#include <map>

using namespace KPN::Controls;
using ControlRecords::Item;
using RndTest::Rgba;

namespace {

class MemoryState : public ImageStateAbs {
 public:
  explicit MemoryState(std::string folder) : folder(std::move(folder)) {}
  std::string GetImageFilePath(uint32_t index) override { return folder + "/own" + std::to_string(index) + ".img"; }
  uint32_t GetImageId(uint32_t index) override { return ids[index]; }
  void SetImageId(uint32_t index, uint32_t id) override { ids[index] = id; }
  std::string folder;
  std::map<uint32_t, uint32_t> ids;
};

FrameProperties Fitted() {
  FrameProperties p;
  p.bytes.fill(0);
  p.bytes[8] = ImageLayer::NoBackground;
  p.bytes[ImageLayer::kScaleMode] = ImageLayer::FitAspect;
  p.bytes[ImageLayer::kAlignment] = 5;
  return p;
}

class ImageControlTest : public ControlPixelTest {
 protected:
  void SetUp() override {
    ControlPixelTest::SetUp();
    dir = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("kaveno-imagectl-%%%%%%");
    boost::filesystem::create_directories(dir);
    state.reset(new MemoryState(dir.string()));
    CGUIResourceManager::Instance().Reset();
    CGUITimer::Instance().SetClock([this] { return now; });
    Kit();
  }
  void TearDown() override {
    CGUITimer::Instance().SetClock(nullptr);
    CGUIResourceManager::Instance().Reset();
    boost::filesystem::remove_all(dir);
    ControlPixelTest::TearDown();
  }
  std::unique_ptr<ImageControl> Make(bool operable, uint32_t index = 5) {
    Item item(10, 10, 90, 90);
    KPN::Utility::WriteLe32(&item.bytes[8], index);
    std::unique_ptr<ImageControl> control(new ImageControl(nullptr, item.Data(), operable ? 1 : 0, state.get()));
    control->MakePictureLayer(Fitted());
    return control;
  }
  std::string Write(const std::string& name, const Fixtures::Bytes& bytes) {
    const std::string path = (dir / name).string();
    Fixtures::WriteBytes(path, bytes);
    return path;
  }
  void Tick(int ms) {
    now += static_cast<uint32_t>(ms);
    CGUITimer::Instance().Process();
  }
  uint32_t now = 1000;
  boost::filesystem::path dir;
  std::unique_ptr<MemoryState> state;
  const Rgba blue{0, 0, 255, 255};
};

}  // namespace

TEST_F(ImageControlTest, LoadsAPngAndAJpegIntoItsOwnFile) {
  auto control = Make(true);
  const std::string png = Write("halves.png", Fixtures::PngImage(80, 80, Fixtures::Halves(80, 0xFF0000, 0x00FF00)));
  ASSERT_TRUE(control->LoadImageFile(png));
  const uint32_t id = control->GetRegisteredImageId();
  EXPECT_TRUE(boost::filesystem::exists(control->GetImageFilePath()));
  Draw({control.get()});
  EXPECT_TRUE(Lit(20, 50, red)) << At(20, 50);
  EXPECT_TRUE(Lit(80, 50, green)) << At(80, 50);
  // A second file replaces the first under the same id.
  const std::string jpg = Write("blue.jpg", Fixtures::JpegImage(80, 40, Fixtures::Plain(0x0000FF)));
  ASSERT_TRUE(control->LoadImageFile(jpg));
  EXPECT_EQ(control->GetRegisteredImageId(), id);
  Draw({control.get()});
  EXPECT_TRUE(Lit(50, 50, blue)) << At(50, 50);
  EXPECT_TRUE(Dark(50, 20));  // 80 x 40 fitted: the band above stays empty
  EXPECT_FALSE(control->LoadImageFile(""));
  EXPECT_FALSE(control->LoadImageFile((dir / "missing.png").string()));
}

TEST_F(ImageControlTest, ChosenNamesStayInsideTheirFolder) {
  auto control = Make(true);
  Write("in.png", Fixtures::PngImage(10, 10, Fixtures::Plain(0xFF0000)));
  control->SetFolder(dir.string());
  EXPECT_TRUE(control->LoadChosenFile("in.png"));
  for (const std::string name : {"../in.png", "sub/in.png", "sub\\in.png", ".."})
    EXPECT_FALSE(control->LoadChosenFile(name)) << name;
}

TEST_F(ImageControlTest, DragsPanDoubleClicksZoomAndFlicksDecay) {
  auto control = Make(true);
  ASSERT_TRUE(control->LoadImageFile(
      Write("halves.png", Fixtures::PngImage(80, 80, Fixtures::Halves(80, 0xFF0000, 0x00FF00)))));
  Draw({control.get()});
  // A double click zooms in over four 40 ms steps.
  EXPECT_TRUE(control->DoDoubleClick(eC_FromInt(10), eC_FromInt(50)));
  for (int i = 0; i < 6; ++i) Tick(40);
  Layer* picture = control->GetPictureLayer();
  EXPECT_TRUE(picture->IsPannable());
  Draw({control.get()});
  EXPECT_TRUE(Lit(75, 50, red)) << At(75, 50);  // zoomed into the red half
  // Dragging to the left follows the finger: the green half comes in.
  EXPECT_TRUE(control->DoDrag(-eC_FromInt(60), 0, 0, 0));
  Draw({control.get()});
  EXPECT_TRUE(Lit(80, 50, green)) << At(80, 50);

  // A flick of speed 700: 100 stored, steps of 20, 19, ... until nothing moves.
  control->DoDrag(eC_FromInt(200), 0, 0, 0);  // back to the left end
  control->Flick(ImageControl::FlickLeft, eC_FromInt(700));
  EXPECT_EQ(control->GetFlickSpeed(), eC_FromInt(100));
  EXPECT_TRUE(control->IsFlicking());
  Tick(20);
  EXPECT_EQ(control->GetFlickSpeed(), (eC_FromInt(100) * int64_t(62259)) >> 16);
  for (int i = 0; i < 200 && control->IsFlicking(); ++i) Tick(20);
  EXPECT_FALSE(control->IsFlicking());
  // A double click on a zoomed picture zooms back out.
  control->DoDoubleClick(eC_FromInt(50), eC_FromInt(50));
  for (int i = 0; i < 30; ++i) Tick(40);
  EXPECT_FALSE(picture->IsPannable());
}

TEST_F(ImageControlTest, APinchZoomsUntilItEnds) {
  auto control = Make(true);
  ASSERT_TRUE(control->LoadImageFile(Write("p.png", Fixtures::PngImage(80, 80, Fixtures::Plain(0xFF0000)))));
  Draw({control.get()});
  control->Zoom(eC_FromInt(50), eC_FromInt(50), 0x8000);
  EXPECT_TRUE(control->GetPictureLayer()->IsPannable());
  // While the pinch lasts a drag does not pan.
  EXPECT_FALSE(control->DoDrag(eC_FromInt(10), 0, 0, 0));
  control->ZoomEnd();
  EXPECT_TRUE(control->DoDrag(eC_FromInt(10), 0, 0, 0));
}

TEST_F(ImageControlTest, ANonOperableImageIgnoresTouches) {
  auto control = Make(false);
  ASSERT_TRUE(control->LoadImageFile(Write("a.png", Fixtures::PngImage(80, 80, Fixtures::Plain(0xFF0000)))));
  Draw({control.get()});
  EXPECT_FALSE(control->IsHitTestable());
  EXPECT_FALSE(control->DoDrag(eC_FromInt(10), 0, 0, 0));
  EXPECT_FALSE(control->DoDoubleClick(0, 0));
  control->Flick(ImageControl::FlickUp, eC_FromInt(700));
  EXPECT_FALSE(control->IsFlicking());
}

TEST_F(ImageControlTest, TheImageIsKeptAcrossAScreenChange) {
  auto control = Make(true, 12);
  ASSERT_TRUE(control->LoadImageFile(Write("a.png", Fixtures::PngImage(80, 80, Fixtures::Plain(0x00FF00)))));
  const uint32_t id = control->GetRegisteredImageId();
  control->OnScreenLeft();
  EXPECT_EQ(state->ids[12], id);
  control.reset();
  // The screen is read again: the new control shows the kept image.
  auto again = Make(true, 12);
  again->OnScreenActivated();
  EXPECT_EQ(again->GetRegisteredImageId(), id);
  Draw({again.get()});
  EXPECT_TRUE(Lit(50, 50, green)) << At(50, 50);
}

TEST_F(ImageControlTest, AChosenFileNameLoadsTheFileFromTheFolder) {
  auto control = Make(true);
  Write("chosen.png", Fixtures::PngImage(80, 80, Fixtures::Plain(0x0000FF)));
  control->SetFolder(dir.string());
  Value* name = control->GetFileNameValue();
  ASSERT_NE(name, nullptr);
  name->Set(std::string("chosen.png"));
  control->OnTagChanged(name->GetData());
  EXPECT_NE(control->GetRegisteredImageId(), 0u);
  Draw({control.get()});
  EXPECT_TRUE(Lit(50, 50, blue)) << At(50, 50);
  // Asked again, the value is emptied.
  EXPECT_EQ(control->GetFileNameValue(), name);
  EXPECT_EQ(name->ToString(), "");
}
