// The modules the facade holds: each set replaces the previous reference,
// a module lives on while someone else holds it, and the facade releases its
// references in reverse order of the module list.
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/ScopedEnvironment.h"
#include "tests/fixtures/RecordingBacklight.h"
#include "tests/fixtures/RemoteControlObjects.h"
#include "project/config/ConfigAbs.h"
#include "app/factory/FactoryAbs.h"
#include "app/project/Project.h"
#include "alarm/ServiceAbs.h"
#include "device/BacklightAbs.h"
#include "device/GuiRequestList.h"
#include "device/InactivityTimers.h"
#include "device/DateTime.h"
#include "device/PrinterNull.h"
#include "device/RemoteControl.h"
#include "device/Touchscreen.h"
#include "recipe/RecipeManager.h"
#include "render/Window.h"
#include "script/EventManager.h"
#include "tags/module/Services.h"
#include "tests/device/TouchTestSupport.h"
#include "project/values/NumericValue.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "trend/GraphBlockManager.h"

namespace {

typedef TestSupport::RecordingBacklight QuietBacklight;

// Gives each test a device folder setting of its own and the helpers to watch when a module is let
// go. Projects are made inside the tests, after SetUp has set the variable, and those still held
// by a local are gone before TearDown runs.
class FacadeModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-modules-XXXXXX";
    root = mkdtemp(tmpl);
    device.reset(new Fixtures::ScopedEnvironment("KAVENO_DEVICE_DIR", root + "/device"));
  }
  void TearDown() override {
    // The environment variable gets its earlier value back before the directory it pointed into is
    // deleted.
    device.reset();
    boost::filesystem::remove_all(root);
  }
  // The facade receives the address of mode, a fixture member, which outlives any project held in
  // a test body.
  std::unique_ptr<Project> Make() { return std::make_unique<Project>(false, false, false, false, &mode); }

  // A null module whose release is recorded: the deleter runs even for null.
  template <class T>
  boost::shared_ptr<T> Recorded(const std::string& name) {
    // No T is ever built, so the facade may hold and release such a module but must not call it.
    // When the result goes straight into a setter, the facade is the sole holder, and the name is
    // noted at the moment its reference ends.
    return boost::shared_ptr<T>(static_cast<T*>(nullptr), [this, name](T*) { released.push_back(name); });
  }
  // Hands back a weak reference to the backlight given to the service. The local shared pointer
  // ends with this function, so the backlight then lives as long as the service does, and an
  // expired weak reference tells that the service was deleted.
  std::unique_ptr<KPN::Touch::Touchscreen> MakeTouch(boost::weak_ptr<QuietBacklight>& backlight) {
    auto light = boost::make_shared<QuietBacklight>();
    backlight = light;
    return std::make_unique<KPN::Touch::Touchscreen>(host, store, light);
  }

  std::string root;
  // The device folder of the test; the one before comes back after it.
  std::unique_ptr<Fixtures::ScopedEnvironment> device;
  int mode = 0;
  std::vector<std::string> released;
  touchtest::RecordingHost host;
  touchtest::MapStore store;
};

// The getters for unset modules return null, so callers have to test them. The GUI request list is
// the exception and exists from construction.
TEST_F(FacadeModulesTest, NothingIsHeldUntilSetButTheGuiRequestList) {
  auto p = Make();
  EXPECT_FALSE(p->GetModuleFactory());
  EXPECT_EQ(p->GetRecipeManager(), nullptr);
  EXPECT_EQ(p->GetEventManager(), nullptr);
  EXPECT_EQ(p->GetGraphBlockManager(), nullptr);
  EXPECT_EQ(p->GetPrinter(), nullptr);
  EXPECT_EQ(p->GetTouchService(), nullptr);
  EXPECT_EQ(p->GetRuntimeWindow(), nullptr);
  EXPECT_EQ(p->GetTagModule(), nullptr);
  EXPECT_EQ(p->GetConnectionStatus(), nullptr);
  EXPECT_EQ(p->GetAlarmService(), nullptr);
  EXPECT_EQ(p->GetConfiguration(), nullptr);
  EXPECT_NE(p->GetGuiRequestList(), nullptr);
  // Without a touch service or inactivity timers these do nothing.
  p->SetTouchOption(1, 42);
  p->SetInactivityTimeout(1000);
  p->ResetInactivityTimers();
}

TEST_F(FacadeModulesTest, SettersStoreAndReplaceTheirModule) {
  auto p = Make();
  auto recipes = boost::make_shared<RecipeManager>(*p);
  auto events = boost::make_shared<EventManager>(*p);
  auto graphs = boost::make_shared<GraphBlockManager>(*p, false);
  auto printer = boost::make_shared<KPN::Print::PrinterNull>();
  p->SetRecipeManager(recipes);
  p->SetEventManager(events);
  p->SetGraphBlockManager(graphs);
  p->SetPrinter(printer);
  EXPECT_EQ(p->GetRecipeManager(), recipes.get());
  EXPECT_EQ(p->GetEventManager(), events.get());
  EXPECT_EQ(p->GetGraphBlockManager(), graphs.get());
  EXPECT_EQ(p->GetPrinter(), printer.get());
  // The const overloads have to give the same objects as the others.
  const Project& c = *p;
  EXPECT_EQ(c.GetRecipeManager(), recipes.get());
  EXPECT_EQ(c.GetEventManager(), events.get());
  EXPECT_EQ(c.GetGraphBlockManager(), graphs.get());
  EXPECT_EQ(c.GetPrinter(), printer.get());

  // A replaced module is released by the facade but lives on with its other holders.
  boost::weak_ptr<EventManager> weakEvents = events;
  auto other = boost::make_shared<EventManager>(*p);
  p->SetEventManager(other);
  EXPECT_EQ(p->GetEventManager(), other.get());
  EXPECT_FALSE(weakEvents.expired());
  // The local pointer was the last holder. Had the facade kept a hidden copy after the
  // replacement, the module would survive this line.
  events.reset();
  EXPECT_TRUE(weakEvents.expired());
}

// The service is handed over as a unique_ptr, so the facade alone decides its lifetime, unlike the
// shared modules above. Pointers from GetTouchService must not be used after a replacement.
TEST_F(FacadeModulesTest, TouchServiceIsOwnedAndReplacedOnesAreDeleted) {
  auto p = Make();
  boost::weak_ptr<QuietBacklight> first, second;
  p->SetTouchService(MakeTouch(first));
  KPN::Touch::Touchscreen* touch = p->GetTouchService();
  ASSERT_NE(touch, nullptr);
  EXPECT_FALSE(first.expired());
  p->SetTouchService(MakeTouch(second));
  // The second service is built before the first is deleted, so both exist for a moment and their
  // addresses cannot coincide.
  EXPECT_NE(p->GetTouchService(), touch);
  EXPECT_TRUE(first.expired());  // the replaced service is gone with its backlight
  EXPECT_FALSE(second.expired());
  p->SetTouchOption(1, 0x2000);  // forwarded to the service; the tag need not exist
  p.reset();
  EXPECT_TRUE(second.expired());
}

TEST_F(FacadeModulesTest, ModulesAreReleasedInReverseOrder) {
  auto p = Make();
  p->SetModuleFactory(Recorded<Factory::FactoryAbs>("factory"));
  p->SetRecipeManager(Recorded<RecipeManager>("recipes"));
  p->SetEventManager(Recorded<EventManagerAbs>("events"));
  p->SetGraphBlockManager(Recorded<GraphBlockManager>("graphs"));
  p->SetPrinter(Recorded<KPN::Print::PrinterAbs>("printer"));
  // The window is held by a std::shared_ptr, not a boost one, so Recorded cannot make it and the
  // same recording deleter is written out here.
  p->SetRuntimeWindow(std::shared_ptr<Wnd::Window>(static_cast<Wnd::Window*>(nullptr),
                                                   [this](Wnd::Window*) { released.push_back("window"); }));
  p->SetTagModule(Recorded<Tag::Services>("tags"));
  p->SetConfiguration(Recorded<ConfigAbs>("config"));
  p->SetAlarmService(Recorded<Alarm::ServiceAbs>("alarms"));
  // Setting must not release anything: each module has the facade as its one holder, so a lost
  // reference would already show here.
  EXPECT_TRUE(released.empty());
  p.reset();
  const std::vector<std::string> expected = {"alarms", "config", "tags",    "window", "printer",
                                             "graphs", "events", "recipes", "factory"};
  EXPECT_EQ(released, expected);
}

// The old reference ends inside the setter, not when the facade is destroyed.
TEST_F(FacadeModulesTest, SettingAModuleAgainReleasesTheOldReferenceAtOnce) {
  auto p = Make();
  p->SetTagModule(Recorded<Tag::Services>("first"));
  p->SetTagModule(Recorded<Tag::Services>("second"));
  EXPECT_EQ(released, std::vector<std::string>{"first"});
  // An empty pointer clears the slot, which releases "second" while the facade lives on.
  p->SetTagModule(boost::shared_ptr<Tag::Services>());
  EXPECT_EQ(released, (std::vector<std::string>{"first", "second"}));
}

}  // namespace

namespace {

// For tests that touch state shared by the whole process: named shared memory and the list of
// message observers. Neither ends with the facade or the fixture, so it is cleared here for the
// tests that follow.
class FacadeLifetimeTest : public FacadeModulesTest {
 protected:
  // TearDown also runs when an ASSERT has left the test early, so a half-finished test leaves no
  // shared memory name or observer behind.
  void TearDown() override {
    TestSupport::UnlinkRemoteControlObjects();
    SystemMessage::ClearObservers();
    FacadeModulesTest::TearDown();
  }
};

// Keeps each message as "id: text" and ignores level and action. Tests use it to show that no
// message was sent.
class MessageLog : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    texts.push_back(std::to_string(id) + ": " + text);
  }
  std::vector<std::string> texts;
};

TEST_F(FacadeLifetimeTest, TheRemoteControlStartedByTheLoadEndsWithTheFacade) {
  auto log = boost::make_shared<MessageLog>();
  SystemMessage::RegisterObserver(log);
  // Without a started interface the facade goes quietly.
  Make().reset();
  EXPECT_TRUE(log->texts.empty());

  // The other party's status block lets the interface start.
  const int fd = shm_open(RemoteControl::ObjectName(RemoteControl::kStatusBlock).c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // A new shared memory object has size zero; this gives it 32 bytes, which read as zeros.
  ASSERT_EQ(ftruncate(fd, 32), 0);
  // The object stays available under its name after the descriptor is closed, until it is unlinked
  // in TearDown.
  close(fd);
  auto p = Make();
  ASSERT_EQ(HWAPI_RemoteStart(), HWAPI_Success);
  ASSERT_TRUE(RemoteControl::Instance().IsStarted());
  // The test never stops the interface itself, so its end has to come from destroying the facade,
  // and again without a message.
  p.reset();
  EXPECT_FALSE(RemoteControl::Instance().IsStarted());
  EXPECT_TRUE(log->texts.empty());
}

// UpdateUptime writes the seconds since the start time into the value registered under 148. Moving
// the start back by 100 seconds avoids waiting; the upper bound of 102 leaves room for the clock
// to advance during the test.
TEST_F(FacadeLifetimeTest, UptimeCountsFromTheStartTime) {
  auto p = Make();
  NumericValue<unsigned int> uptime(0);
  p->AddSystemValue(148, &uptime);
  const uint32_t now = KPN::Utility::DateTime().ToLinearSeconds();
  EXPECT_LE(p->GetStartTime()->ToLinearSeconds(), now);  // the construction time
  p->SetStartTime(KPN::Utility::DateTime(now - 100));
  p->UpdateUptime();
  EXPECT_GE(uptime.GetUInt32(), 100u);
  EXPECT_LE(uptime.GetUInt32(), 102u);
}

}  // namespace

namespace {

// Reports no logout time and no screen saver, so the touch lock is the one timer that the test
// sets going.
class NoActions : public KPN::Utility::InactivityActionsAbs {
 public:
  void PostLogout() override {}
  void PostScreenSaverStart() override {}
  void PostScreenSaverStop() override {}
  void PostTouchLock() override {}
  uint32_t GetLogoutSeconds() override { return 0; }
  bool HasScreenSaver() override { return false; }
};

TEST_F(FacadeModulesTest, InactivityTimeoutGoesToTheTouchLockTimer) {
  auto p = Make();
  NoActions actions;
  InactivityTimers timers(actions);  // its thread is not started: the records show the change
  p->SetInactivityTimers(&timers);
  // Reaches the touch lock timer alone; logout stays at -1, the reading of a timer that is not
  // running.
  p->SetInactivityTimeout(4000);
  EXPECT_EQ(timers.GetRemaining(InactivityTimers::kTouchLock), 4000);
  EXPECT_EQ(timers.GetRemaining(InactivityTimers::kLogout), -1);
  p->ResetInactivityTimers();
  EXPECT_EQ(timers.GetRemaining(InactivityTimers::kTouchLock), 4000);
  // Detaching also matters for lifetime: timers is declared after the facade and so destroyed
  // before it, and the facade must not keep a pointer to it.
  p->SetInactivityTimers(nullptr);
  p->SetInactivityTimeout(1000);  // no timers any more: nothing happens
  EXPECT_EQ(timers.GetRemaining(InactivityTimers::kTouchLock), 4000);
}

}  // namespace
