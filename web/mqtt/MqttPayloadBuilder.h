#pragma once
// The payloads of outgoing MQTT messages: the message's JSON template (a
// project text) with the texts of its placeholders inserted at their byte
// offsets. A placeholder is a tag's current value, a number or a project
// text; texts are written as JSON strings, so what a tag holds cannot
// change the shape of the payload.

#include "tags/mqtt/MqttConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class Value;
class ValueFormatter;

namespace WebInterface {

// One placeholder of the configuration with the formatter that shows it:
// over the tag's value (kind tag) or over a constant of its own.
class MqttPlaceholderText {
 public:
  MqttPlaceholderText(const KPN::DeSer::MqttPlaceholder& placeholder, const KPN::DeSer::MqttSources& sources);
  ~MqttPlaceholderText();
  MqttPlaceholderText(const MqttPlaceholderText&) = delete;
  MqttPlaceholderText& operator=(const MqttPlaceholderText&) = delete;

  // False for a tag placeholder whose tag does not exist.
  bool HasValue() const;
  // The JSON text of the value: floating-point numbers as the stream
  // writes them (0.1 as 0.1; not finite: null), other numbers as their
  // plain decimal text, texts quoted and escaped. Empty without value.
  std::string Format();

 private:
  std::unique_ptr<ValueFormatter> m_formatter;
};

// A payload before it is written: its length is known first, so that the
// packet around it is allocated once.
struct MqttPayloadParts {
  std::string templateText;
  // (byte offset in the template, text), in template order.
  std::vector<std::pair<std::size_t, std::string>> inserts;

  std::size_t Length() const;
  // Writes Length() bytes.
  void WriteTo(std::uint8_t* out) const;
  std::string ToString() const;
};

class MqttPayloadBuilder {
 public:
  // The configuration's placeholders with their formatters.
  explicit MqttPayloadBuilder(const KPN::DeSer::MqttConfiguration& configuration);
  ~MqttPayloadBuilder();

  // The template and the texts of the message's references. A reference
  // to no placeholder, to a tag that does not exist, or at an offset past
  // the template or before the previous reference's inserts nothing.
  // Any thread: events build on the GUI thread, connections their wills.
  MqttPayloadParts Prepare(const KPN::DeSer::MqttMessageOut& message);

 private:
  KPN::DeSer::MqttSources m_sources;
  std::vector<std::unique_ptr<MqttPlaceholderText>> m_placeholders;
  // The formatters keep their last text: one formatting at a time.
  std::mutex m_mutex;
};

}  // namespace WebInterface
