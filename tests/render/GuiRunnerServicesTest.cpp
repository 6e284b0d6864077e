// The GUI runner's further operations: the animated images' frames become
// images of their own, the inactivity timers are made, handed over, started
// and taken back, the system clock is set up and refreshed, and the objects
// the services hold are what the runner gives.
#include "GuiTestFakes.h"

#include "platform/guikit/CGUIResourceManager.h"
#include "render/RunnerGUIImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Stands in for the actions that the inactivity timers trigger. Only touch locks are counted; zero
// logout seconds and no screen saver keep the other two out of the test.
class RecordingActions : public KPN::Utility::InactivityActionsAbs {
 public:
  void PostLogout() override {}
  void PostScreenSaverStart() override {}
  void PostScreenSaverStop() override {}
  void PostTouchLock() override { ++touchLocks; }
  uint32_t GetLogoutSeconds() override { return 0; }
  bool HasScreenSaver() override { return false; }
  // Atomic because the waiting test only sleeps and polls, without pumping messages, so the count
  // has to rise on another thread.
  std::atomic<int> touchLocks{0};
};

class ClockListener : public KPN::Utility::DateTimeListener {
 public:
  void OnClockChanged(int reason) override { reasons.push_back(reason); }
  std::vector<int> reasons;
};

// Supplies the runner with a three-image project and records what the runner does to it: frame
// names registered, the clock set up and released, and the timers handed over.
class ServicesWithImages : public Ux::RunnerGUIServices {
 public:
  ServicesWithImages() : names{"a.png", "walk", "run"} {}
  // The marks are plain ints whose addresses serve as distinct identities. The resulting pointers
  // may be compared but must not be dereferenced.
  ProjectAbs* GetRuntimeEnvironment() override { return reinterpret_cast<ProjectAbs*>(&facadeMark); }
  ScreenManagerAbs* GetScreenManager() override { return reinterpret_cast<ScreenManagerAbs*>(&screenMark); }
  std::string GetProjectPath() override { return "/project/"; }
  uint32_t GetImageCount() override { return static_cast<uint32_t>(names.size()); }
  std::string GetImageFileName(uint32_t i) override { return i < names.size() ? names[i] : std::string(); }
  std::vector<AnimatedImage>* GetAnimatedImages() override { return &animations; }
  // Writes the name back into the list, so a registered frame can afterwards be looked up like a
  // project image. An index past the end grows the list: registering 3 and then 4 takes it from
  // three names to five.
  void RegisterImageFileName(uint32_t index, const std::string& name) override {
    registered.emplace_back(index, name);
    if (index >= names.size()) names.resize(index + 1);
    names[index] = name;
  }
  void InitClock(KPN::Utility::DateTime& clock) override { initClock = &clock; }
  void ReleaseClock(KPN::Utility::DateTime& clock) override { releasedClock = &clock; }
  KPN::Utility::InactivityActionsAbs& GetInactivityActions() override { return actions; }
  // Nulls are recorded too, since a null is how the runner takes the timers back.
  void SetInactivityTimers(InactivityTimers* timers) override { handed.push_back(timers); }

  int facadeMark = 0, screenMark = 0;
  std::vector<std::string> names;
  std::vector<AnimatedImage> animations;
  std::vector<std::pair<uint32_t, std::string>> registered;
  KPN::Utility::DateTime* initClock = nullptr;
  KPN::Utility::DateTime* releasedClock = nullptr;
  RecordingActions actions;
  std::vector<InactivityTimers*> handed;
};

class GuiRunnerServices : public ::testing::Test {
 protected:
  void SetUp() override {
    guikit::GUIMessageQueue::Instance().Reset();
    CGUIResourceManager::Instance().Reset();
  }
  // The runner goes first, while the window, the services and the resource manager it was built on
  // are still in place.
  void TearDown() override {
    runner.reset();
    CGUIResourceManager::Instance().Reset();
    guikit::GUIMessageQueue::Instance().Reset();
  }
  // Construction is a separate step because the runner expands the animations while being built; a
  // test must fill the services before calling this.
  void Make() { runner.reset(new RunnerGUIImpl(window, services)); }
  static AnimatedImage Animation(std::vector<uint32_t> frames, uint32_t count) {
    AnimatedImage a;
    a.frames = std::move(frames);
    a.frameCount = count;
    return a;
  }

  GuiFakeWindow window;
  ServicesWithImages services;
  std::unique_ptr<RunnerGUIImpl> runner;
};

// Frame 0 reuses the animation's own image index and further frames are appended behind the
// project's images. With three names, "walk" at index 1 with three frames gets 1, 3 and 4. "run"
// needs one frame, so its surplus 7s are dropped. An animation with no first frame or a count of
// zero registers nothing.
TEST_F(GuiRunnerServices, AnimatedFramesBecomeImagesBehindTheProjects) {
  services.animations = {Animation({1}, 3), Animation({2, 7, 7}, 1), Animation({}, 2), Animation({0}, 0)};
  Make();
  const std::vector<std::pair<uint32_t, std::string>> expected = {
      {1, "walk/walk_0.png"}, {3, "walk/walk_1.png"}, {4, "walk/walk_2.png"}, {2, "run/run_0.png"}};
  EXPECT_EQ(services.registered, expected);
  EXPECT_EQ(services.animations[0].frames, (std::vector<uint32_t>{1, 3, 4}));
  EXPECT_EQ(services.animations[1].frames, (std::vector<uint32_t>{2}));
  // The appended frames are images; the index past them is none.
  EXPECT_NE(runner->GetImage(4, false), 0u);
  EXPECT_EQ(runner->GetImage(5, false), 0u);

  // The lookup goes by the id GetImage returns, not by the project's index, so the images have to
  // be fetched first.
  const ImageResource_t walk = runner->GetImage(1, false);
  const ImageResource_t run = runner->GetImage(2, false);
  EXPECT_EQ(runner->FindAnimatedImage(walk), &services.animations[0]);
  EXPECT_EQ(runner->FindAnimatedImage(run), &services.animations[1]);
  // Only the first frame finds its animation; an image of none finds nothing.
  EXPECT_EQ(runner->FindAnimatedImage(runner->GetImage(3, false)), nullptr);
  EXPECT_EQ(runner->FindAnimatedImage(runner->GetImage(0, false)), nullptr);
  EXPECT_EQ(runner->FindAnimatedImage(0), nullptr);
}

TEST_F(GuiRunnerServices, AnimatedFramesWaitForTheirImageToBeRegistered) {
  services.animations = {Animation({1}, 2)};
  Make();
  // Not registered with the kit yet: no kit id carries it.
  EXPECT_EQ(runner->FindAnimatedImage(1), nullptr);
}

// The timers exist and are handed over as soon as the runner is built, but have no handle until
// they are started.
TEST_F(GuiRunnerServices, InactivityTimersAreHandedOverStartedAndTakenBack) {
  Make();
  InactivityTimers* timers = runner->GetInactivityTimers();
  ASSERT_NE(timers, nullptr);
  ASSERT_EQ(services.handed, std::vector<InactivityTimers*>{timers});
  EXPECT_EQ(timers->GetHandle(), nullptr);
  runner->StartInactivityTimers(INT_MAX);
  EXPECT_NE(timers->GetHandle(), nullptr);
  runner->StartInactivityTimers(INT_MAX);  // a second start changes nothing

  timers->SetTimeout(20, InactivityTimers::kTouchLock);
  timers->ResetAll();
  // The ten seconds are only an upper bound for a slow machine; the loop ends at the first touch
  // lock.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (services.actions.touchLocks == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(services.actions.touchLocks, 1);

  runner.reset();
  // Destroying the runner hands over a null as the second entry. The old pointer is compared by
  // address only, as the runner is already gone.
  EXPECT_EQ(services.handed, (std::vector<InactivityTimers*>{timers, nullptr}));
}

TEST_F(GuiRunnerServices, SystemClockIsSetUpRefreshedAndReleased) {
  Make();
  KPN::Utility::DateTime& clock = runner->GetClock();
  EXPECT_EQ(services.initClock, &clock);
  ClockListener listener;
  clock.AddListener(&listener);
  // A year that is plainly out of date makes the refresh visible: the listener must hear of
  // exactly one change, and the year must come from the system clock.
  clock.year = 1999;
  runner->RefreshClock();
  EXPECT_EQ(listener.reasons, std::vector<int>{1});
  EXPECT_GE(clock.year, 2024);
  // The listener lives on the test's stack and the clock keeps being used by the runner, so it is
  // removed before either goes away.
  clock.RemoveListener(&listener);
  runner.reset();
  // Only the address is compared here; the clock itself is not read after the runner is destroyed.
  EXPECT_EQ(services.releasedClock, &clock);
}

TEST_F(GuiRunnerServices, GivesTheObjectsOfItsServices) {
  Make();
  EXPECT_EQ(runner->GetRuntimeEnvironment(), services.GetRuntimeEnvironment());
  EXPECT_EQ(runner->GetScreenManager(), services.GetScreenManager());
  EXPECT_EQ(runner->GetSpecialFunctions(), nullptr);
}

}  // namespace
