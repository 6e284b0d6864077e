// Publishing the project's outgoing MQTT messages by number, as the event
// triggers reach it through the web server's interface part.
#pragma once

#include <cstdint>

class MqttClientManagerAbs {
 public:
  virtual ~MqttClientManagerAbs() = default;
  // The number of entries of the outgoing message table.
  virtual uint32_t GetOutgoingMessageCount() const = 0;
  // Publishes entry n when its broker connection is connected; n lies
  // inside the table.
  virtual void Publish(uint32_t n) = 0;
};
