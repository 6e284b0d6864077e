// The main loop's and the GUI runner's services bound to a real facade and
// the simulated board: the power-failure poll, the touch position values,
// the clock values, the first-screen value, the touch-lock message, and an
// inactivity timeout that locks the touch screen.
#include "AppTestSupport.h"

#include "app/factory/Factory.h"
#include "app/factory/ProcessWindowBindings.h"
#include "app/factory/RuntimeMainLoopServices.h"
#include "app/factory/RuntimeRunnerServices.h"
#include "app/project/Project.h"
#include "device/GestureManager.h"
#include "device/GuiRequestList.h"
#include "device/Touchscreen.h"
#include "platform/drivers/DriverSettings.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/GUIMessageQueue.h"
#include "project/tags/TagRuntimeData.h"
#include "project/values/NumericValue.h"
#include "render/InputLock.h"
#include "render/ModelBase.h"
#include "render/RunnerGUIImpl.h"
#include "screen/ScreenManagerAbs.h"
#include "screen/WindowNoGUI.h"
#include "screen/WindowState.h"
#include "tags/sysvalue/Info.h"
#include "tests/device/TouchTestSupport.h"
#include "tests/fixtures/RecordingBacklight.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

class MainLoopBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTest::DeviceDir();
    project.reset(new Project(false, false, false, false, &mode));
  }
  void TearDown() override {
    project.reset();
    drivers::PutNumber("Board.PendingEvent", 0);
    drivers::PutNumber("Board.Present", 1);
    drivers::PutNumber("Touch.Status", 3);
  }
  // A touch service over the simulated touch driver.
  void AddTouchService() {
    project->SetTouchService(std::unique_ptr<KPN::Touch::Touchscreen>(
        new KPN::Touch::Touchscreen(host, store, boost::make_shared<TestSupport::RecordingBacklight>())));
  }
  Value* AddUnsigned(uint32_t id) {
    values.emplace_back(new NumericValue<unsigned int>(0));
    project->AddSystemValue(id, values.back().get());
    return values.back().get();
  }

  int mode = 0;
  touchtest::RecordingHost host;
  touchtest::MapStore store;
  std::unique_ptr<Project> project;
  std::vector<std::unique_ptr<Value>> values;
};

// A system value that counts how often it fetched its content.
class CountingSystemValue : public NumericValue<unsigned int>, public Tag::SystemValue::Info {
 public:
  explicit CountingSystemValue(uint8_t id) : NumericValue<unsigned int>(0), Info(id, nullptr) {}
  void Activate() override { Set(GetUInt32() + 1); }
};

// The main loop's five-second refresh and the facade's refreshes fetch the
// system values from their sources; the ids the project lacks are skipped.
TEST_F(MainLoopBinding, SystemValueRefreshesActivateTheValues) {
  CountingSystemValue disk(16), memory(17), heap(143), version(1);
  for (CountingSystemValue* value : {&disk, &memory, &heap, &version})
    project->AddSystemValue(value->GetFunctionId(), value);
  Factory::RuntimeMainLoopServices services(*project);
  const struct {
    const char* route;
    std::function<void()> refresh;
    unsigned group, load;
  } routes[] = {
      {"main loop", [&] { services.RefreshSystemValues(); }, 1, 0},
      {"facade group", [&] { project->RefreshSystemValueGroup(); }, 2, 0},
      {"facade load list", [&] { project->RefreshSystemValues(); }, 2, 1},
  };
  for (const auto& route : routes) {
    route.refresh();
    for (CountingSystemValue* value : {&disk, &memory, &heap})
      EXPECT_EQ(value->GetUInt32(), route.group) << route.route << " " << int(value->GetFunctionId());
    EXPECT_EQ(version.GetUInt32(), route.load) << route.route;
  }
  EXPECT_TRUE(RefreshSystemValue(*project, 16));
  EXPECT_FALSE(RefreshSystemValue(*project, 8));
}

TEST_F(MainLoopBinding, PowerFailureFlagIsPolledFromTheBoard) {
  Factory::RuntimeMainLoopServices services(*project);
  bool flag = true;
  EXPECT_TRUE(services.QueryPowerFailure(flag));
  EXPECT_FALSE(flag);
  drivers::PutNumber("Board.PendingEvent", 1);
  EXPECT_TRUE(services.QueryPowerFailure(flag));
  EXPECT_TRUE(flag);
  // Reading it cleared it.
  EXPECT_TRUE(services.QueryPowerFailure(flag));
  EXPECT_FALSE(flag);
  // Without the board driver the query fails: no power failure.
  drivers::PutNumber("Board.Present", 0);
  drivers::PutNumber("Board.PendingEvent", 1);
  EXPECT_FALSE(services.QueryPowerFailure(flag));
  EXPECT_FALSE(flag);
}

TEST_F(MainLoopBinding, PowerFailureRunsTheRuntimesShutdownOnce) {
  int shutdowns = 0;
  Wnd::WindowState::Instance().shutdown = [&shutdowns] { ++shutdowns; };
  Factory::RuntimeMainLoopServices services(*project);
  services.PowerFailureShutdown();
  services.PowerFailureShutdown();
  EXPECT_EQ(shutdowns, 1);
  Wnd::WindowState::Destroy();
}

TEST_F(MainLoopBinding, TouchPositionGoesToItsSystemValues) {
  Factory::RuntimeMainLoopServices services(*project);
  services.SetTouchPosition(3, 4);  // a project without the values: nothing happens
  Value* x = AddUnsigned(133);
  Value* y = AddUnsigned(134);
  services.SetTouchPosition(12, 34);
  EXPECT_EQ(x->AsUInt64(), 12u);
  EXPECT_EQ(y->AsUInt64(), 34u);
  services.SetTouchPosition(-1, -1);
  EXPECT_EQ(x->AsUInt64(), 0xFFFFFFFFu);
  EXPECT_EQ(y->AsUInt64(), 0xFFFFFFFFu);
}

TEST_F(MainLoopBinding, ClockValuesFollowTheTime) {
  project->SetCommunicationCount(2);
  std::unique_ptr<DateTimeDataListSeconds> list(new DateTimeDataListSeconds);
  DataModel::Data<unsigned int>& seconds = list->GetData();
  project->GetTagRuntimeData().GetDateTimeSlot(1).current = std::move(list);
  Factory::RuntimeMainLoopServices services(*project);
  services.UpdateClockValues();  // no uptime value: the lists alone
  const unsigned int first = seconds.GetValue();
  EXPECT_GT(first, 1700000000u);  // seconds since 1970 of a date after 2023
  Value* uptime = AddUnsigned(148);
  uptime->Set(12345u);
  services.UpdateClockValues();
  EXPECT_LT(uptime->AsUInt64(), 60u);
}

TEST_F(MainLoopBinding, FirstScreenValueIsLookedUpOnce) {
  Factory::RuntimeMainLoopServices without(*project);
  EXPECT_FALSE(without.IsFirstScreenValueSet());
  Value* shown = AddUnsigned(112);
  EXPECT_FALSE(without.IsFirstScreenValueSet());  // looked up before it existed
  Factory::RuntimeMainLoopServices services(*project);
  EXPECT_FALSE(services.IsFirstScreenValueSet());
  shown->Set(1u);
  EXPECT_TRUE(services.IsFirstScreenValueSet());
}

TEST_F(MainLoopBinding, TouchLockMessageDrivesTheIndicators) {
  Factory::TouchLockOfProject target(*project);
  target.SetTouchLock(true);              // no touch service yet: nothing happens
  drivers::PutNumber("Touch.Status", 0);  // neither locked nor disabled at the driver
  AddTouchService();
  touchtest::RecordingValue blocked;
  host.systemValues[KPN::Touch::Touchscreen::kBlockedSystemValue] = &blocked;
  Wnd::TouchGestureHandler::OnTouchLock(&target, 5 << 8);
  EXPECT_EQ(blocked.writes, std::vector<int>{1});
  Wnd::TouchGestureHandler::OnTouchLock(&target, 3 << 8);
  EXPECT_EQ(blocked.writes.back(), 0);
}

TEST_F(MainLoopBinding, GesturesGoToTheGestureManager) {
  Factory::GestureSinkOfManager sink;
  sink.Current().kind = 1;
  sink.SetGestureActive(true, eC_FromInt(5), eC_FromInt(6));
  EXPECT_TRUE(sink.IsGestureActive());
  EXPECT_TRUE(KPN::Touch::GestureManager::Instance().IsGestureActive());
  EXPECT_TRUE(sink.Current().active);
  sink.SetGestureActive(false, 0, 0);
  EXPECT_FALSE(sink.IsGestureActive());
  EXPECT_FALSE(sink.Current().active);
}

// Scroll gestures of the touch layer become swipes of the target under them:
// scrolling down moves the content up, scrolling right moves it left.
TEST_F(MainLoopBinding, ScrollGesturesSwipeTheTargetUnderThem) {
  struct Target : KPN::Touch::GestureTargetAbs {
    const void* GetGuiObject() const override { return this; }
    void BeginGesture() override {}
    void EndGesture() override {}
    bool OnSwipe(int kind, int32_t distance) override {
      swipes.push_back({kind, distance});
      return true;
    }
    std::vector<std::pair<int, int32_t>> swipes;
  } target;
  auto& manager = KPN::Touch::GestureManager::Instance();
  manager.SetHitTest([&](int32_t, int32_t) -> const void* { return &target; }, KPN::Touch::GestureManager::Contains());
  manager.Register(&target);
  Factory::GestureSinkOfManager sink;
  Wnd::TouchGestureHandler handler(&sink);
  const struct {
    guikit::ScrollDirection direction;
    int16_t amount;
    int kind;
  } cases[] = {{guikit::kScrollUp, 1, 3},
               {guikit::kScrollDown, -2, 1},
               {guikit::kScrollLeft, -1, 2},
               {guikit::kScrollRight, 1, 4}};
  for (const auto& c : cases) {
    target.swipes.clear();
    Wnd::GestureInfo scroll;
    scroll.id = guikit::GID_SCROLL;
    scroll.x = 50;
    scroll.y = 60;
    scroll.arguments = guikit::ScrollArguments(c.direction, c.amount);
    EXPECT_EQ(handler.OnGesture(nullptr, 0, reinterpret_cast<LPARAM>(&scroll)), 0);
    ASSERT_EQ(target.swipes.size(), 1u) << c.direction;
    EXPECT_EQ(target.swipes[0].first, c.kind) << c.direction;
    const int steps = c.amount < 0 ? -c.amount : c.amount;
    EXPECT_EQ(target.swipes[0].second, eC_FromInt(steps * Wnd::TouchGestureHandler::kPixelsPerStep));
    sink.SetGestureActive(false, 0, 0);
  }
  // A scroll without a direction is no swipe.
  target.swipes.clear();
  Wnd::GestureInfo none;
  none.id = guikit::GID_SCROLL;
  none.arguments = static_cast<uint64_t>(5u << 16 | 1u) << 32;
  handler.OnGesture(nullptr, 0, reinterpret_cast<LPARAM>(&none));
  EXPECT_TRUE(target.swipes.empty());
  sink.SetGestureActive(false, 0, 0);
  manager.Unregister(&target);
  manager.SetHitTest(KPN::Touch::GestureManager::HitTest(), KPN::Touch::GestureManager::Contains());
}

// The installed GUI model is the process's input lock while it lives.
TEST_F(MainLoopBinding, GuiModelIsTheInputLock) {
  boost::shared_ptr<Factory::FactoryAbs> factory = Factory::Create(RTMode::KDXDaemon);
  Factory::WindowPtr window = factory->CreateWindow(100, 80, "LockTest", "LockTest", *project);
  EXPECT_EQ(boost::dynamic_pointer_cast<Factory::Base>(factory)->GetMainLoopServices(), nullptr);
  boost::shared_ptr<Factory::GuiModelHandle> model = factory->CreateGuiModel(window, *project);
  // The model runs on the runtime's services.
  EXPECT_TRUE(dynamic_cast<Factory::RuntimeMainLoopServices*>(
      boost::dynamic_pointer_cast<Factory::Base>(factory)->GetMainLoopServices()));
  ASSERT_NE(Ux::InputLockHolder::Instance(), nullptr);
  EXPECT_EQ(Ux::InputLockHolder::Instance()->Get(), model->GetModel().get());
  Ux::InputLockHolder::Instance()->Get()->Lock();
  EXPECT_EQ(model->GetModel()->GetLockCount(), 1u);
  Ux::InputLockHolder::Instance()->Get()->Unlock();
  EXPECT_EQ(model->GetModel()->GetLockCount(), 0u);
  model.reset();
  EXPECT_EQ(Ux::InputLockHolder::Instance(), nullptr);
}

// The runner's inactivity timers reach the facade; the touch-lock timeout
// of the facade locks the touch screen at the simulated touch driver.
TEST_F(MainLoopBinding, TouchLockTimeoutLocksTheTouchScreen) {
  guikit::GUIMessageQueue::Instance().Reset();
  CGUIResourceManager::Instance().Reset();
  AddTouchService();
  const uint32_t before = drivers::GetNumber("Touch.LockCount", 0);
  {
    Wnd::WindowNoGUI window("MainLoopBinding", "MainLoopBinding", 100, 80);
    Factory::RuntimeRunnerServices services(*project, nullptr, nullptr);
    RunnerGUIImpl runner(window, services);
    runner.StartInactivityTimers(INT_MAX);
    project->SetInactivityTimeout(30);
    project->ResetInactivityTimers();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (drivers::GetNumber("Touch.LockCount", 0) == before && std::chrono::steady_clock::now() < end) {
      KPN::Utility::WorkQueue::Instance().ProcessPending();
      CGUICommandHandler::Instance().Process();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(drivers::GetNumber("Touch.LockCount", 0), before + 1);
  }
  // The runner took its timers back from the facade.
  project->SetInactivityTimeout(1000);
  CGUIResourceManager::Instance().Reset();
  guikit::GUIMessageQueue::Instance().Reset();
}

// A screen manager whose main screen the test shows.
class MainScreen : public ScreenManagerAbs {
 public:
  bool HasPendingStartScreen() const override { return false; }
  void DropPendingStartScreen() override {}
  bool ShowStartScreen() override { return false; }
  bool HasMainScreen() const override { return shown; }
  bool shown = false;
};

// Deferred GUI jobs wait for a main screen; the runner's set date/time job
// sets its clock to now.
TEST_F(MainLoopBinding, GuiRequestsRunOnceAMainScreenIsShown) {
  guikit::GUIMessageQueue::Instance().Reset();
  CGUIResourceManager::Instance().Reset();
  boost::shared_ptr<MainScreen> screens = boost::make_shared<MainScreen>();
  Wnd::WindowNoGUI window("MainLoopBinding", "MainLoopBinding", 100, 80);
  Factory::RuntimeRunnerServices services(*project, screens, nullptr);
  {
    RunnerGUIImpl runner(window, services);
    Factory::RuntimeMainLoopServices loop(*project);
    EXPECT_EQ(runner.GetScreenManager(), screens.get());
    KPN::Utility::GuiRequestList& requests = *project->GetGuiRequestList();
    runner.GetClock().year = 1999;
    requests.Add(KPN::Utility::GuiRequestList::kDateTimeNow, 0, 0, 0);
    loop.ProcessGuiRequests();
    EXPECT_EQ(runner.GetClock().year, 1999);
    EXPECT_EQ(requests.GetCount(), 1u);
    screens->shown = true;
    loop.ProcessGuiRequests();
    EXPECT_GE(runner.GetClock().year, 2024);
    EXPECT_EQ(requests.GetCount(), 0u);
  }
  CGUIResourceManager::Instance().Reset();
  guikit::GUIMessageQueue::Instance().Reset();
}

}  // namespace
