// What the events need of the rest of the runtime: the value store, the GUI
// runner with its runtime clock, the gate value, the screens, the MQTT
// client manager and the user action log. The module factory binds it to
// the real services; tests give their own.
#pragma once

#include <cstdint>
#include <string>

class MqttClientManagerAbs;
class Value;
class ValueStoreAbs;

namespace KPN {
namespace Utility {
class DateTime;
}
}  // namespace KPN

class EventEnvironmentAbs {
 public:
  virtual ~EventEnvironmentAbs() = default;

  // The project file, named when a section cannot be read.
  virtual std::string GetProjectFilePath() = 0;
  // Null when the process has none (nothing is looked up then).
  virtual ValueStoreAbs* GetValueStore() = 0;
  // The runtime clock of the GUI runner; null while there is no runner
  // (no event fires then).
  virtual KPN::Utility::DateTime* GetRuntimeClock() = 0;
  // The boolean gate system value (function id `Event::kGateFunctionId`);
  // null when none is registered.
  virtual Value* FindGateValue() = 0;
  // The screen is the current main screen, the one in the second place,
  // or shown as a pop-up; false while there is no screen manager.
  virtual bool IsScreenShown(uint16_t screen) = 0;
  // At once, or after a transition that is running.
  virtual void ChangeScreen(uint32_t screen) = 0;
  // Null when MQTT is not configured.
  virtual MqttClientManagerAbs* GetMqttClientManager() = 0;
  // Sets how tag changes count in the user action log (1: not as user
  // actions) and answers the previous mode.
  virtual int32_t SetUserLogOrigin(int32_t mode) = 0;
};

// No runner, no screens, no MQTT: a process that runs no events.
class EventEnvironmentNull : public EventEnvironmentAbs {
 public:
  std::string GetProjectFilePath() override { return std::string(); }
  ValueStoreAbs* GetValueStore() override { return nullptr; }
  KPN::Utility::DateTime* GetRuntimeClock() override { return nullptr; }
  Value* FindGateValue() override { return nullptr; }
  bool IsScreenShown(uint16_t) override { return false; }
  void ChangeScreen(uint32_t) override {}
  MqttClientManagerAbs* GetMqttClientManager() override { return nullptr; }
  int32_t SetUserLogOrigin(int32_t) override { return 0; }
};
