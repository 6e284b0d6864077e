// The HTML viewer: which URLs count as there, the message for a missing
// file (once per URL), the counted suspension, and, on the test display, a
// local page that WebKit loads into the viewer's window and that shows
// once it is complete.
#include "controls/media/HtmlViewer.h"
#include "controls/media/WebBrowserSite.h"

#include "MediaTestSupport.h"
#include "controls/windows/NativeChildWindow.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "platform/nativewin/NativeWindows.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using KPN::Controls::HtmlViewer;
namespace fs = std::filesystem;

namespace {

const uint32_t kUrlText = 3;

class HtmlViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = MediaTest::RecordMessages();
    char tmpl[] = "/tmp/kaveno-html-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    SystemMessage::ClearObservers();
    fs::remove_all(dir);
  }
  std::unique_ptr<HtmlViewer> Make(const std::string& url) {
    environment.texts[kUrlText] = url;
    return std::unique_ptr<HtmlViewer>(
        new HtmlViewer(nullptr, nullptr, CGUIRect(eC_FromInt(20), eC_FromInt(20), eC_FromInt(220), eC_FromInt(170)),
                       kUrlText, environment, KPN::Controls::TableColors(), true, false));
  }
  std::string dir;
  boost::shared_ptr<MediaTest::Recorder> recorder;
  MediaTest::FakeEnvironment environment;
  TestRender::ScopedRecording render;
};

TEST_F(HtmlViewerTest, FileUrlsNameExistingFiles) {
  std::ofstream(dir + "/a page.html") << "<html></html>";
  EXPECT_TRUE(HtmlViewer::IsUrlAvailable("file://" + dir + "/a%20page.html"));
  EXPECT_TRUE(HtmlViewer::IsUrlAvailable(dir + "/a page.html"));
  EXPECT_FALSE(HtmlViewer::IsUrlAvailable("file://" + dir + "/missing.html"));
  EXPECT_TRUE(HtmlViewer::IsUrlAvailable("http://192.0.2.1/never.html"));
}

TEST_F(HtmlViewerTest, AMissingFileIsReportedOncePerUrl) {
  const std::string url = "file://" + dir + "/missing.html";
  std::unique_ptr<HtmlViewer> viewer = Make(url);
  viewer->SetActive(true);
  const std::string text = "URL " + url + " could not be loaded";
  for (int pass = 0; pass < 2; ++pass) {
    viewer->DoDraw();
    viewer->NavigateStep();
  }
  EXPECT_EQ(recorder->Count(text), viewer->GetSite() ? 1u : 0u);
  // A URL set anew is checked anew.
  viewer->SetUrl(url);
  viewer->DoDraw();
  viewer->NavigateStep();
  EXPECT_EQ(recorder->Count(text), viewer->GetSite() ? 2u : 0u);
}

TEST_F(HtmlViewerTest, TwoSuspensionsNeedTwoResumptions) {
  std::unique_ptr<HtmlViewer> viewer = Make("about:blank");
  viewer->OnScreenActivated();
  ASSERT_TRUE(viewer->IsActive());
  viewer->SetActiveCounted(false);
  viewer->SetActiveCounted(false);
  viewer->SetActiveCounted(true);
  EXPECT_FALSE(viewer->IsActive());
  EXPECT_EQ(viewer->GetSuspendCount(), 1);
  viewer->SetActiveCounted(true);
  EXPECT_TRUE(viewer->IsActive());
  // A resumption without a suspension does nothing.
  viewer->SetActiveCounted(true);
  EXPECT_TRUE(viewer->IsActive());
  EXPECT_EQ(viewer->GetSuspendCount(), 0);
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
// A process that started WebKit has its web and network processes about at
// the exit, and the leak checker's tracer crashes while it stops the world
// there: such a process skips the exit's leak check (the other cases of the
// program, each a process of its own, keep theirs).
bool g_browserStarted = false;
}  // namespace
extern "C" int __lsan_is_turned_off() { return g_browserStarted ? 1 : 0; }
#endif

// The viewer's window as a real X11 child of a window on the test display.
class HtmlViewerOnDisplay : public HtmlViewerTest {
 protected:
  void SetUp() override {
    HtmlViewerTest::SetUp();
    display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no display";
#if defined(__SANITIZE_ADDRESS__)
    g_browserStarted = true;
#endif
    // Away from the corner where other suites on the same display put theirs.
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 700, 540, 300, 200, 0, 0, 0x000000);
    XMapWindow(display, parent);
    XSync(display, False);
    std::unique_ptr<nativewin::WindowSystem> system = nativewin::MakeX11WindowSystem(parent, "");
    nativewin::ParentFrame frame;
    frame.window = nativewin::Rect{0, 0, 300, 200};
    frame.clientWidth = 300;
    frame.clientHeight = 200;
    system->SetDefaultFrame(frame);
    nativewin::WindowSystem::Install(std::move(system));
  }
  void TearDown() override {
    if (display) {
      nativewin::WindowSystem::Install(nullptr);
      XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
    HtmlViewerTest::TearDown();
  }
  uint32_t Pixel(int x, int y) {
    XSync(display, False);
    XImage* image = XGetImage(display, parent, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }
  Display* display = nullptr;
  ::Window parent = 0;
};

TEST_F(HtmlViewerOnDisplay, ALocalPageShowsOnceComplete) {
  if (!display) return;
  const std::string page = dir + "/page.html";
  std::ofstream(page) << "<html><body style='margin:0;background:#2040e0'></body></html>";
  std::unique_ptr<HtmlViewer> viewer = Make("file://" + page);
  viewer->OnScreenActivated();
  ASSERT_TRUE(viewer->IsActive());
  ASSERT_NE(viewer->GetSite(), nullptr);
  ASSERT_TRUE(viewer->GetSite()->HasBrowser());
  // Hidden until the page is complete.
  EXPECT_FALSE(nativewin::WindowSystem::Instance().IsVisible(viewer->GetHostWindow()->GetHandle()));
  viewer->DoDraw();
  ASSERT_TRUE(MediaTest::Until(
      nullptr,
      [&] {
        KPN::Controls::WebBrowserSite::IterateToolkit();
        return viewer->IsPageShown() && Pixel(120, 95) == 0x2040E0;
      },
      30000))
      << std::hex << Pixel(120, 95) << " shown " << viewer->IsPageShown() << " phase " << viewer->GetDrawPhase()
      << " host visible " << nativewin::WindowSystem::Instance().IsVisible(viewer->GetHostWindow()->GetHandle())
      << ::testing::PrintToString(recorder->Texts());
  EXPECT_TRUE(recorder->Texts().empty());
  viewer.reset();
  EXPECT_TRUE(MediaTest::Until(nullptr, [&] {
    KPN::Controls::WebBrowserSite::IterateToolkit();
    return Pixel(120, 95) == 0x000000;
  }));
}

}  // namespace
