#pragma once
// What a received MQTT payload writes into tags: each incoming message of
// the topic takes the values at its JSON pointers (RFC 6901) and writes
// them into its tags, provided the pair's constraints accept the value.
// A constraint compares the received value (always on the left) with a
// constant, a project text or a tag's current value; a failing constraint
// skips its pair, or, when it rejects the message, writes nothing at all.

#include "tags/mqtt/MqttConfiguration.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace WebInterface {

// One received payload, shared by every incoming message of its topic: it
// is parsed at most once, and each distinct pointer is looked up once.
class MqttJsonContext {
 public:
  // Borrows the bytes (not NUL-terminated) for the context's life.
  MqttJsonContext(const void* payload, std::size_t length);
  ~MqttJsonContext();

  // Null when the payload is not JSON.
  const rapidjson::Document* Parse();
  // The value at the pointer; null for no document, an invalid pointer or
  // nothing there.
  const rapidjson::Value* Lookup(const std::string& path);

 private:
  const char* m_payload;
  std::size_t m_length;
  bool m_parsed = false;
  std::unique_ptr<rapidjson::Document> m_document;
  std::unordered_map<std::string, const rapidjson::Value*> m_lookups;
};

// A constraint of a path pair, evaluated against the received value.
class MqttConstraintJSON {
 public:
  explicit MqttConstraintJSON(const KPN::DeSer::MqttConstraint& data) : m_data(data) {}

  // received: the value at the pair's path, null when there is none. A
  // reference tag that does not exist fails every constraint.
  bool Evaluate(const rapidjson::Value* received) const;

 private:
  const KPN::DeSer::MqttConstraint& m_data;
};

// Writes one accepted value into the tag of the id.
using MqttTagWriter = std::function<void(const rapidjson::Value& value, std::int32_t tagId)>;

// False when the payload is not JSON or a rejecting constraint failed:
// then no tag is written. Otherwise the accepted values are written in
// pair order, after every pair was checked.
bool ApplyMqttMessageIn(const KPN::DeSer::MqttMessageIn& message, MqttJsonContext& context, const MqttTagWriter& write);

}  // namespace WebInterface
