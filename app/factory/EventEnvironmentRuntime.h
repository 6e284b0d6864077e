// The events' view of a runtime process: the value store, the GUI runner's
// clock, the gate system value of the facade, the screen manager, the user
// action log, and the MQTT client of the process's web server (none when
// the project does not enable MQTT).
#pragma once

#include "script/event/EventEnvironmentAbs.h"
#include "script/event/MqttClientManagerAbs.h"

class ProjectAbs;

namespace Factory {

class EventEnvironmentRuntime : public EventEnvironmentAbs {
 public:
  explicit EventEnvironmentRuntime(ProjectAbs& facade) : m_facade(facade) {}

  std::string GetProjectFilePath() override;
  ValueStoreAbs* GetValueStore() override;
  KPN::Utility::DateTime* GetRuntimeClock() override;
  Value* FindGateValue() override;
  bool IsScreenShown(uint16_t screen) override;
  void ChangeScreen(uint32_t screen) override;
  // Null unless the web server has an MQTT client.
  MqttClientManagerAbs* GetMqttClientManager() override;
  int32_t SetUserLogOrigin(int32_t mode) override;

  // A clock set by the environment variable KAVENO_EVENT_CLOCK
  // ("YYYY-MM-DD hh:mm:ss;<ms per event cycle>") stands still and moves
  // by that step at each event cycle; end-to-end tests run the runtime on
  // it. Nothing happens without the variable.
  static void SetClockFromEnvironment();

 private:
  // The outgoing messages of the web server's MQTT client.
  class WebServerMqtt : public MqttClientManagerAbs {
   public:
    uint32_t GetOutgoingMessageCount() const override;
    void Publish(uint32_t n) override;
  };

  ProjectAbs& m_facade;
  WebServerMqtt m_mqtt;
};

}  // namespace Factory
