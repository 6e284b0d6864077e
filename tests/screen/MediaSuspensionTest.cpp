// What the screen manager keeps while something covers the current screen:
// the screen's video player deactivated and its HTML viewers suspended,
// and at its end the GUI requests that bring them back (6 for the player,
// 7 with flag 1 for the screen's viewers), unless the screen was left.
#include "screen/MediaSuspension.h"

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "device/GuiRequestList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using KPN::Utility::GuiRequestList;

// A control that writes down which media call it got and in what order. The type id decides how
// the suspension treats it: 1021 as the player, 1023 as an HTML viewer.
class Media : public KPN::Controls::ScreenControl {
 public:
  explicit Media(uint16_t type) : ScreenControl(nullptr, nullptr) { SetTypeId(type); }
  void DeactivateNativeMedia() override { calls.push_back("deactivate"); }
  void ActivateNativeMedia() override { calls.push_back("activate"); }
  void SuspendNativeWindows(bool resume) override { calls.push_back(resume ? "resume" : "suspend"); }
  std::vector<std::string> calls;
};

class MediaSuspensionTest : public ::testing::Test {
 protected:
  // The first handler turns the request's integer back into a control and activates it. The second
  // just records its arguments, so the viewers get no resume call in these tests.
  void SetUp() override {
    screen.RegisterControl(&video);
    screen.RegisterControl(&viewer);
    screen.RegisterControl(&otherViewer);
    requests.SetMainScreenCheck([] { return true; });
    requests.SetHandler(GuiRequestList::kActivateMedia, [](intptr_t a, intptr_t) {
      reinterpret_cast<KPN::Controls::Control*>(a)->ActivateNativeMedia();
      return true;
    });
    requests.SetHandler(GuiRequestList::kScreenMedia, [this](intptr_t a, intptr_t b) {
      screens.emplace_back(a, b);
      return true;
    });
  }
  // Declared before the screen they are registered with, so they are destroyed after it.
  Media video{1021}, viewer{1023}, otherViewer{1023};
  KPN::Controls::Screen screen{nullptr, nullptr, nullptr, CGUIRect(), 1, 5, nullptr};
  GuiRequestList requests;
  std::vector<std::pair<intptr_t, intptr_t>> screens;
};

// The constructor covers the media and the destructor queues their return, hence the inner block.
TEST_F(MediaSuspensionTest, TheCoveredScreensMediaGoAndComeBack) {
  {
    MediaSuspension suspension(&screen, &screen, &requests);
    EXPECT_EQ(video.calls, std::vector<std::string>{"deactivate"});
    EXPECT_EQ(viewer.calls, std::vector<std::string>{"suspend"});
    EXPECT_EQ(otherViewer.calls, std::vector<std::string>{"suspend"});
    EXPECT_EQ(requests.GetCount(), 0u);
  }
  // One request for the player and one for the screen as a whole, although it has two viewers.
  // Neither takes effect before ProcessPending.
  EXPECT_EQ(requests.GetCount(), 2u);
  requests.ProcessPending();
  EXPECT_EQ(video.calls, (std::vector<std::string>{"deactivate", "activate"}));
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].first, MediaSuspension::ScreenArgument(&screen));
  EXPECT_EQ(screens[0].second, 1);
}

TEST_F(MediaSuspensionTest, NothingComesBackToAScreenLeft) {
  {
    MediaSuspension suspension(&screen, &screen, &requests);
    // Has to be called before the block ends, since the destructor is what queues the requests.
    suspension.SetRestore(false);
  }
  EXPECT_EQ(requests.GetCount(), 0u);
}

}  // namespace
