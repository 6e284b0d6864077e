#pragma once
// Reads the five MQTT sections of the project file (located by the header
// at bytes 608-647) into an MqttConfiguration: incoming messages first,
// then outgoing messages, placeholders and publish settings, then the
// broker connections, so that every referenced list is complete first.

#include "tags/mqtt/MqttConfiguration.h"

#include <cstdint>

namespace KPN {
namespace DeSer {

class SectionReader;

// Keeps the sources in the configuration. False when a message entry has
// a nonzero type, a section lies outside the file or an index names no
// message; lists read before stay replaced.
// Throws std::invalid_argument "Given QOS not supported!" or "Given
// MqttConstraintOperator not supported!" for those fields.
bool ReadMqttConfiguration(SectionReader& reader, const std::uint8_t* header, const MqttSources& sources,
                           MqttConfiguration& configuration);

MqttDataKind ToMqttDataKind(std::uint16_t flags);
MqttConstraintOperator ToMqttConstraintOperator(std::uint16_t code);

}  // namespace DeSer
}  // namespace KPN
