#pragma once
// The MQTT client's configuration as the project file holds it: broker
// connections with their subscriptions, incoming JSON messages (values
// written to tags, guarded by constraints), outgoing JSON messages (a
// template with placeholders) and the publish settings of each outgoing
// message. The web interface builds its client objects from these records.
// A list's position is the index by which other records refer to it.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class Value;

namespace KPN {
namespace DeSer {

enum class MqttDataKind : std::uint32_t { Tag = 0, Double = 1, Int64 = 2, UInt64 = 3, Text = 4 };

enum class MqttConstraintOperator : std::uint32_t {
  None = 0,
  Equal = 1,
  NotEqual = 2,
  Greater = 3,
  GreaterOrEqual = 4,
  Less = 5,
  LessOrEqual = 6
};

struct MqttConstraint {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  MqttConstraintOperator op = MqttConstraintOperator::None;
  MqttDataKind kind = MqttDataKind::Tag;
  std::string text;
  // Kind Tag: the tag's value (null when no tag has the id).
  Value* tag = nullptr;
  // When it fails: true discards the whole message, false only this value.
  bool rejectMessage = true;
};

struct MqttPathPair {
  std::string path;
  // 0xFFFFFFFF: no tag is written, the path only carries constraints.
  std::uint32_t tagId = 0xFFFFFFFF;
  std::vector<MqttConstraint> constraints;
};

struct MqttMessageIn {
  std::vector<MqttPathPair> pairs;
};

struct MqttMessageOut {
  // (byte position in the template, placeholder index), ascending.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  std::uint32_t templateTextId = 0;
};

struct MqttPlaceholder {
  MqttDataKind kind = MqttDataKind::Tag;
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};

struct MqttMessageInConfig {
  boost::shared_ptr<MqttMessageIn> message;
  std::string topic;
};

struct MqttMessageOutConfig {
  boost::shared_ptr<MqttMessageOut> message;
  std::string topic;
  std::uint32_t value = 0;
  std::uint8_t qos = 0;
  bool retain = false;
};

struct MqttBrokerConnection {
  std::uint32_t index = 0;
  std::string host;
  std::string clientId;
  std::string userName;
  // Never logged or shown: the output operator prints it masked.
  std::string password;
  std::uint32_t lastWillIndex = 0xFFFFFFFF;
  std::string webSocketPath;
  std::uint16_t port = 0;
  // 0: MQTT over WebSocket, 1: over plain TCP.
  std::uint32_t connectionType = 1;
  std::vector<boost::shared_ptr<MqttMessageInConfig>> subscriptions;
};

// Host, port, client, user and type; the password as "***" when set.
std::ostream& operator<<(std::ostream& out, const MqttBrokerConnection& connection);

// Where the configuration's texts and tags come from.
struct MqttSources {
  // Project text by id (empty for an unknown id).
  std::function<std::string(std::uint32_t textId)> text;
  // Tag value by id (null for an unknown id).
  std::function<Value*(std::uint32_t tagId)> tag;
};

struct MqttConfiguration {
  // Kept for what is looked up when a payload is built: the template and
  // the texts of the placeholders, and their tags.
  MqttSources sources;
  std::vector<boost::shared_ptr<MqttPlaceholder>> placeholders;
  std::vector<boost::shared_ptr<MqttBrokerConnection>> brokers;
  std::vector<boost::shared_ptr<MqttMessageIn>> messagesIn;
  std::vector<boost::shared_ptr<MqttMessageOut>> messagesOut;
  std::vector<boost::shared_ptr<MqttMessageOutConfig>> messageOutConfigs;
};

}  // namespace DeSer
}  // namespace KPN
