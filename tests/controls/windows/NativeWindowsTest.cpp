// Native child windows on the simulated window system, the loading
// animation that draws into one, the screen-item header of controls made
// by controls, and the runtime data directory.
#include "controls/windows/LoadingAnimWindow.h"

#include "utility/ByteOrder.h"
#include "controls/windows/NativeChildWindow.h"
#include "controls/windows/RuntimeDataDirectory.h"
#include "controls/windows/ScreenItemHeader.h"
#include "platform/nativewin/NativeWindows.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using KPN::Controls::LoadingAnimWindow;
using KPN::Controls::NativeChildWindow;

nativewin::WindowSystem& System() { return nativewin::WindowSystem::Instance(); }

CGUIRect Pixels(int x1, int y1, int x2, int y2) {
  return CGUIRect(eC_FromInt(x1), eC_FromInt(y1), eC_FromInt(x2), eC_FromInt(y2));
}

class NativeWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    nativewin::WindowSystem::Install(nullptr);
    nativewin::ParentFrame frame;
    frame.window = nativewin::Rect{0, 0, 800, 480};
    frame.clientWidth = 800;
    frame.clientHeight = 480;
    System().SetDefaultFrame(frame);
  }
  void TearDown() override { nativewin::WindowSystem::Install(nullptr); }
};

TEST_F(NativeWindows, ATakenClassNameGetsAnXMoreAndTheFourthWindowNone) {
  NativeChildWindow first(1, Pixels(0, 0, 10, 10), "video", "N", 0xFF000000);
  NativeChildWindow second(1, Pixels(0, 0, 10, 10), "video", "N", 0xFF000000);
  NativeChildWindow third(1, Pixels(0, 0, 10, 10), "video", "N", 0xFF000000);
  NativeChildWindow fourth(1, Pixels(0, 0, 10, 10), "video", "N", 0xFF000000);
  EXPECT_EQ("N", System().GetClassName(first.GetHandle()));
  EXPECT_EQ("Nx", System().GetClassName(second.GetHandle()));
  EXPECT_EQ("Nxx", System().GetClassName(third.GetHandle()));
  EXPECT_EQ(0u, fourth.GetHandle());
  // Nothing happens to a window that is not there.
  fourth.Show(true);
  fourth.BringToTop();
  fourth.Place(false);
  // Destroying the first frees its class name.
  first.Destroy();
  EXPECT_FALSE(System().IsClassRegistered("N"));
  NativeChildWindow again(1, Pixels(0, 0, 10, 10), "video", "N", 0xFF000000);
  EXPECT_EQ("N", again.GetClassName());
}

TEST(NativeChildWindowPlacement, TheWindowStaysInsideTheClientArea) {
  // A window rectangle with a border of 2 and a caption of 20 pixels.
  nativewin::ParentFrame frame;
  frame.window = nativewin::Rect{100, 50, 904, 574};
  frame.clientWidth = 800;
  frame.clientHeight = 500;
  struct Case {
    CGUIRect rect;
    int x, y, width, height;
  } cases[] = {
      {Pixels(10, 20, 110, 70), 112, 92, 100, 50},
      // Past the right edge: ends at the client edge.
      {Pixels(700, 0, 900, 100), 802, 72, 100, 100},
      // Negative sizes give an empty window.
      {Pixels(50, 50, 40, 30), 152, 122, 0, 0},
      // Left of the client area: starts at its edge.
      {Pixels(-30, 0, 20, 10), 102, 72, 50, 10},
  };
  for (const Case& c : cases) {
    const NativeChildWindow::Placement p = NativeChildWindow::ComputePlacement(frame, c.rect);
    EXPECT_EQ(c.x, p.x);
    EXPECT_EQ(c.y, p.y);
    EXPECT_EQ(c.width, p.width);
    EXPECT_EQ(c.height, p.height);
  }
}

TEST_F(NativeWindows, WindowsMoveComeToTopAndShow) {
  NativeChildWindow a(1, Pixels(10, 10, 50, 50), "a", "A", 0xFF112233);
  NativeChildWindow b(1, Pixels(20, 20, 60, 60), "b", "B", 0xFF445566);
  EXPECT_EQ((std::vector<nativewin::Handle>{a.GetHandle(), b.GetHandle()}), System().GetZOrder());
  a.BringToTop();
  EXPECT_EQ((std::vector<nativewin::Handle>{b.GetHandle(), a.GetHandle()}), System().GetZOrder());
  EXPECT_FALSE(System().IsVisible(a.GetHandle()));
  a.Show(true);
  EXPECT_TRUE(System().IsVisible(a.GetHandle()));
  EXPECT_EQ(0xFF112233u, System().GetPixel(a.GetHandle(), 5, 5));
  a.SetRect(Pixels(100, 200, 180, 220), true);
  const nativewin::Rect moved = System().GetRect(a.GetHandle());
  EXPECT_EQ(100, moved.left);
  EXPECT_EQ(200, moved.top);
  EXPECT_EQ(40, moved.Width()) << "moved only";
  a.Place(false);
  EXPECT_EQ(80, System().GetRect(a.GetHandle()).Width());
}

// The steps the animation reports, in order.
class Steps {
 public:
  void Add(int box) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_boxes.push_back(box);
    m_changed.notify_all();
  }
  // Waits until count steps were drawn (the test's own guard, not a timing).
  std::vector<int> WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait_for(guard, std::chrono::seconds(30), [&] { return m_boxes.size() >= count; });
    return m_boxes;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<int> m_boxes;
};

TEST_F(NativeWindows, TheLoadingAnimationSitsInTheMiddleAndMovesItsBoxOneStepAtATime) {
  Steps steps;
  {
    LoadingAnimWindow animation(1, 800, 480, 10, [&](int box) { steps.Add(box); });
    const nativewin::Handle window = animation.GetWindow().GetHandle();
    const nativewin::Rect rect = System().GetRect(window);
    EXPECT_EQ(360, rect.left);
    EXPECT_EQ(230, rect.top);
    EXPECT_EQ(80, rect.Width());
    EXPECT_EQ(20, rect.Height());
    EXPECT_TRUE(System().IsVisible(window));
    std::vector<int> seen = steps.WaitFor(7);
    seen.resize(7);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 0, 1}), seen);
  }
  EXPECT_TRUE(System().GetZOrder().empty()) << "the window goes with the animation";
}

TEST_F(NativeWindows, ACommandAdvancesAtOnceAndStopEndsTheWait) {
  Steps steps;
  LoadingAnimWindow animation(1, 800, 480, 600000, [&](int box) { steps.Add(box); });
  const nativewin::Handle window = animation.GetWindow().GetHandle();
  ASSERT_EQ(1u, steps.WaitFor(1).size());
  for (int i = 1; i <= 5; ++i) {
    animation.Advance();
    std::vector<int> seen = steps.WaitFor(static_cast<std::size_t>(i + 1));
    ASSERT_EQ(static_cast<std::size_t>(i + 1), seen.size());
    EXPECT_EQ(i % 5, seen.back());
  }
  // Box 0 is filled again, box 4 empty with its outline; the frame colour
  // is the window's edge.
  const int mid = 10;
  EXPECT_EQ(LoadingAnimWindow::kFrameColour, System().GetPixel(window, LoadingAnimWindow::BoxLeft(0) + 4, mid));
  EXPECT_EQ(LoadingAnimWindow::kBackground, System().GetPixel(window, LoadingAnimWindow::BoxLeft(4) + 4, mid));
  EXPECT_EQ(LoadingAnimWindow::kFrameColour, System().GetPixel(window, LoadingAnimWindow::BoxLeft(4), mid));
  EXPECT_EQ(LoadingAnimWindow::kFrameColour, System().GetPixel(window, 0, 0));
  EXPECT_EQ(LoadingAnimWindow::kBackground, System().GetPixel(window, 2, 2));
  // The destructor stops the ten-minute wait at once.
}

TEST(ScreenItemHeader, TheRectangleIsStoredInWholePixelsRoundedDown) {
  KPN::Controls::ScreenItemHeader header;
  header.fill(0xEE);
  KPN::Controls::MakeScreenItemHeader(header, CGUIRect(0xA8000, -0x4000, eC_FromInt(200), eC_FromInt(100)), 0, 1);
  auto i16 = [&](std::size_t at) { return int16_t(KPN::Utility::U16At(header.data(), at)); };
  EXPECT_EQ(10, i16(14));
  EXPECT_EQ(-1, i16(16));
  EXPECT_EQ(200, i16(18));
  EXPECT_EQ(100, i16(20));
  EXPECT_EQ(0, header[22]);
  EXPECT_EQ(1, header[23]);
  for (std::size_t i = 0; i < header.size(); ++i)
    if (i < 14 || i > 23) {
      EXPECT_EQ(0, header[i]) << i;
    }
}

TEST(RuntimeDataDirectory, OnlyTheLastComponentIsMadeAndAnExistingOneStays) {
  char base[] = "/tmp/kaveno-rdd-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(base));
  const std::string made = std::string(base) + "/runtime";
  KPN::Controls::RuntimeDataDirectory first(false, made);
  EXPECT_TRUE(first.Exists());
  struct stat info;
  ASSERT_EQ(0, stat(made.c_str(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777);
  EXPECT_NE(std::string::npos, first.GetTempDataFolder().path.find("KDX_TEMP_"));
  // Booting again with the directory there leaves it as it is.
  KPN::Controls::RuntimeDataDirectory again(true, made);
  EXPECT_TRUE(again.Exists());
  EXPECT_TRUE(again.GetFlag());
  const std::string deep = std::string(base) + "/missing/runtime";
  KPN::Controls::RuntimeDataDirectory orphan(false, deep);
  EXPECT_FALSE(orphan.Exists());
  rmdir(made.c_str());
  rmdir(base);
}

}  // namespace
