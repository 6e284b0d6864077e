/*
 * Follows remote control in both directions between tags and a driver, with a fake driver in place
 * of the device. Tag changes go through enable observers to the driver, and driver events go
 * through a registered callback into the GUI command queue and on to a target. Driver errors are
 * turned into system messages, which a capturing observer collects. The driver, the callback
 * target, the message observers and the command queue are shared by the process, so the fixture
 * sets them up and clears them around its tests.
 */
#include "tests/fixtures/RecordingBacklight.h"
#include "tags/remote/Callback.h"
#include "tags/remote/DriverAbs.h"
#include "tags/remote/EnableObserver.h"
#include "tags/sysvalue/observer/Factory.h"

#include "device/BacklightAbs.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace RC = Tag::RemoteControl;

namespace {

// Records the calls and answers each of them with result. Zero counts as success; a test sets
// another number to make all driver calls fail.
class FakeDriver : public RC::DriverAbs {
 public:
  std::uint32_t SetEnabled(std::uint32_t kind, bool enabled) override {
    sets.emplace_back(kind, enabled);
    return result;
  }
  std::uint32_t RegisterCallback(RC::EventCallback callback) override {
    registered = callback;
    ++registers;
    return result;
  }
  std::uint32_t UnregisterCallback(RC::EventCallback callback) override {
    // Removal has to name the same function that was registered.
    EXPECT_EQ(registered, callback);
    ++unregisters;
    return result;
  }
  std::uint32_t result = 0;
  std::vector<std::pair<std::uint32_t, bool>> sets;
  RC::EventCallback registered = nullptr;
  int registers = 0;
  int unregisters = 0;
};

// Keeps the text and the action of each message in the order of arrival and drops its id and
// level.
class CapturingMessages : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action action) override {
    texts.push_back(text);
    actions.push_back(action);
  }
  std::vector<std::string> texts;
  std::vector<SystemMessage::Action> actions;
};

class RecordingTarget : public RC::TargetAbs {
 public:
  void OnRemoteControlCommand(std::uint32_t code, std::uint8_t flag) override { received.emplace_back(code, flag); }
  std::vector<std::pair<std::uint32_t, std::uint8_t>> received;
};

class RemoteControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RC::SetDriver(&driver);
    messages = boost::make_shared<CapturingMessages>();
    SystemMessage::RegisterObserver(messages);
    CGUICommandHandler::Instance().Clear();
  }
  void TearDown() override {
    // Order matters here: the result goes back to success first, so that removing a callback left
    // by a test raises no message, and the driver is detached only after the removal has reached
    // it.
    driver.result = 0;
    RC::RemoveCallback();
    RC::SetDriver(nullptr);
    SystemMessage::ClearObservers();
    CGUICommandHandler::Instance().Clear();
  }

  FakeDriver driver;
  boost::shared_ptr<CapturingMessages> messages;
};

TEST_F(RemoteControlTest, EnableObserversPassWhetherTheValueIsNonZeroWithTheirKind) {
  // The kind is 1 for the enable observer and 2 for the input enable observer.
  struct Case {
    bool input;
    unsigned value;
    std::uint32_t kind;
    bool enabled;
  };
  // 0x10000 has only zeros in its lower 16 bits, so it would count as disabled if the value were
  // narrowed before the comparison with zero.
  const Case cases[] = {
      {false, 1, 1, true}, {false, 0, 1, false}, {false, 0x10000, 1, true},
      {true, 1, 2, true},  {true, 0, 2, false},  {true, 255, 2, true},
  };
  Tag::SystemValue::Observer::Factory factory;
  for (const Case& c : cases) {
    NumericValue<unsigned int> value(c.value);
    std::unique_ptr<UpdateObserver> observer =
        c.input ? factory.CreateInputEnableObserver(value) : factory.CreateEnableObserver(value);
    driver.sets.clear();
    // The observer is called directly, without being attached to the tag, so exactly one driver
    // call must follow at once.
    observer->OnTagChanged(value.GetData());
    ASSERT_EQ(1u, driver.sets.size()) << c.value;
    EXPECT_EQ(c.kind, driver.sets[0].first) << c.value;
    EXPECT_EQ(c.enabled, driver.sets[0].second) << c.value;
  }
  EXPECT_TRUE(messages->texts.empty());
}

TEST_F(RemoteControlTest, ATagChangeReachesTheDriverThroughTheGuiThread) {
  NumericValue<bool> value(false);
  Tag::SystemValue::Observer::Factory factory;
  std::unique_ptr<UpdateObserver> observer = factory.CreateEnableObserver(value);
  value.GetData()->AddObserver(observer.get());
  value.Set(true);
  // The change waits in the work queue until it is processed here; without this call the driver
  // would not yet have been asked. Only the last call is compared, so earlier ones do no harm.
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  ASSERT_FALSE(driver.sets.empty());
  EXPECT_EQ(std::make_pair(std::uint32_t(1), true), driver.sets.back());
  // The data object holds a bare pointer to the observer, which is destroyed at the end of this
  // test while the value still exists.
  value.GetData()->RemoveObserver(observer.get());
}

TEST_F(RemoteControlTest, DriverFailuresRaiseTheAccessFailedMessageAndGoOn) {
  driver.result = 7;
  NumericValue<unsigned int> value(1);
  RC::EnableObserver(value).OnTagChanged(value.GetData());
  RC::InputEnableObserver(value).OnTagChanged(value.GetData());
  RecordingTarget target;
  RC::SetCallback(&target);
  // The target is kept although the driver refused the registration, and below it is cleared
  // although the driver refused the removal.
  EXPECT_EQ(&target, RC::GetCallbackTarget());
  RC::RemoveCallback();
  EXPECT_EQ(nullptr, RC::GetCallbackTarget());
  const std::vector<std::string> expected = {
      "Accessing 'RemoteControl Set Control Enabled' failed with error '7' !",
      "Accessing 'RemoteControl Set Control InputEnabled' failed with error '7' !",
      "Accessing 'RemoteControl Set callback function' failed with error '7' !",
      "Accessing 'RemoteControl remove callback function' failed with error '7' !",
  };
  // One message for each of the four failed driver calls, in call order.
  EXPECT_EQ(expected, messages->texts);
  for (SystemMessage::Action action : messages->actions) EXPECT_EQ(SystemMessage::ActionContinue, action);
}

TEST_F(RemoteControlTest, RemovingWithoutARegisteredCallbackDoesNothing) {
  RC::RemoveCallback();
  // The driver is not even asked when nothing was registered.
  EXPECT_EQ(0, driver.unregisters);
  EXPECT_TRUE(messages->texts.empty());

  RecordingTarget target;
  RC::SetCallback(&target);
  EXPECT_EQ(1, driver.registers);
  RC::RemoveCallback();
  // The second removal finds nothing left, so the driver still sees one.
  RC::RemoveCallback();
  EXPECT_EQ(1, driver.unregisters);
  EXPECT_TRUE(messages->texts.empty());
}

TEST_F(RemoteControlTest, DriverEventsBecomeGuiCommandsForTheTarget) {
  RecordingTarget target;
  RC::SetCallback(&target);
  ASSERT_NE(nullptr, driver.registered);
  // Pairs of driver event and expected command code. Events 0, 1 and 2 become 0x12, 0x13 and 0x15;
  // a code of 0 marks events that must be dropped without queueing a command.
  const std::pair<std::uint32_t, std::uint32_t> events[] = {{0, 0x12}, {1, 0x13}, {2, 0x15}, {3, 0}, {0xFFFFFFFF, 0}};
  for (const auto& e : events) {
    target.received.clear();
    // Calls the registered function as the driver would, with flag 1, which must arrive unchanged
    // at the target.
    driver.registered(e.first, 1);
    // Nothing runs until the GUI thread takes the commands.
    EXPECT_TRUE(target.received.empty());
    const unsigned run = CGUICommandHandler::Instance().Process();
    if (e.second == 0) {
      EXPECT_EQ(0u, run) << e.first;
      EXPECT_TRUE(target.received.empty()) << e.first;
    } else {
      ASSERT_EQ(1u, target.received.size()) << e.first;
      EXPECT_EQ(e.second, target.received[0].first);
      EXPECT_EQ(1, target.received[0].second);
    }
  }
}

using TestSupport::RecordingBacklight;

TEST(SystemValueObserverFactory, BacklightObserverAppliesTheValueOnEveryChange) {
  RecordingBacklight backlight;
  NumericValue<unsigned int> value(40);
  Tag::SystemValue::Observer::Factory factory;
  std::unique_ptr<UpdateObserver> observer = factory.CreateBacklightObserver(value, backlight);
  observer->OnTagChanged(value.GetData());
  value.Set(100u);
  observer->OnTagChanged(value.GetData());
  observer->OnTagChanged(value.GetData());
  // The third call has the same value as the second and is still applied, so the observer does not
  // filter repeats.
  EXPECT_EQ((std::vector<uint8_t>{40, 100, 100}), backlight.applied);
}

}  // namespace

namespace {

// Runs without the fixture and its fake driver, so it registers and clears its own message
// observer. Setting fails with error 1, while registering and removing the callback add no
// message, which leaves exactly one.
TEST(RemoteControlDevice, WithoutTheChannelStartedSettingFailsAndTheCallbackStillRegisters) {
  auto messages = boost::make_shared<CapturingMessages>();
  SystemMessage::RegisterObserver(messages);
  RC::SetDriver(nullptr);
  NumericValue<unsigned int> value(1);
  RC::EnableObserver(value).OnTagChanged(value.GetData());
  RecordingTarget target;
  RC::SetCallback(&target);
  RC::RemoveCallback();
  SystemMessage::ClearObservers();
  ASSERT_EQ(1u, messages->texts.size());
  EXPECT_EQ("Accessing 'RemoteControl Set Control Enabled' failed with error '1' !", messages->texts[0]);
  EXPECT_EQ(nullptr, RC::GetCallbackTarget());
}

}  // namespace
