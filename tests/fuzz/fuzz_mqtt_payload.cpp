// libFuzzer target for the payload of a received MQTT message: it is parsed
// as JSON and applied to incoming messages whose pairs look up members,
// array elements and the root, with constraints of every kind, so that the
// pointer look-ups and every comparison meet what arrives.
#include "web/mqtt/MqttIncomingJson.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace KPN::DeSer;

MqttConstraint Constraint(MqttDataKind kind, MqttConstraintOperator op, std::uint32_t low, Value* tag = nullptr) {
  MqttConstraint c;
  c.kind = kind;
  c.op = op;
  c.low = low;
  c.tag = tag;
  c.text = kind == MqttDataKind::Text ? "on" : "";
  c.rejectMessage = (low & 1) != 0;
  return c;
}

struct Messages {
  NumericValue<int> signedTag{5};
  NumericValue<double> doubleTag{5.0};
  NumericValue<std::uint64_t> unsignedTag{5};
  BitValue bit{true};
  StringValue text{"on", DataModel::StrEncoding::Utf8, 0, 8};
  MqttMessageIn message;

  Messages() {
    const char* paths[] = {"", "/a", "/a/0", "/b/c", "/0", "/~0~1", "/s"};
    Value* tags[] = {&signedTag, &doubleTag, &unsignedTag, &bit, &text, nullptr};
    std::uint32_t n = 0;
    for (const char* path : paths) {
      MqttPathPair pair;
      pair.path = path;
      pair.tagId = n % 3 == 0 ? 0xFFFFFFFF : n;
      for (int op = 0; op <= 6; ++op) {
        const auto o = MqttConstraintOperator(op);
        pair.constraints.push_back(
            Constraint(MqttDataKind(n % 5), o, n + std::uint32_t(op), tags[(n + std::uint32_t(op)) % 6]));
      }
      message.pairs.push_back(pair);
      ++n;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Messages messages;
  WebInterface::MqttJsonContext context(data, size);
  // Twice over one context: the second run reads the cached look-ups.
  for (int i = 0; i < 2; ++i) {
    WebInterface::ApplyMqttMessageIn(messages.message, context, [](const rapidjson::Value& value, std::int32_t) {
      if (value.IsString() && value.GetStringLength() > 0 && value.GetString() == nullptr) std::abort();
    });
  }
  // And with the pointers parsed beforehand, as a broker connection has
  // them: the same values are written.
  static const WebInterface::MqttMessageInPaths paths(messages.message);
  std::vector<const rapidjson::Value*> byPath, byPrepared;
  WebInterface::ApplyMqttMessageIn(messages.message, context,
                                   [&](const rapidjson::Value& value, std::int32_t) { byPath.push_back(&value); });
  WebInterface::ApplyMqttMessageIn(messages.message, paths, context,
                                   [&](const rapidjson::Value& value, std::int32_t) { byPrepared.push_back(&value); });
  if (byPath != byPrepared) std::abort();
  return 0;
}
