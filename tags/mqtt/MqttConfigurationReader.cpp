/*
 * Decodes little-endian records into lists of shared objects. A header pair of offset and count
 * locates each section; after one seek the reading is sequential, as nested entries directly
 * follow their record's head. Each reader fills a local list and stores it only when complete.
 * Publish settings and subscriptions point at message objects stored earlier, so the order of the
 * readers matters. Short data and bad indices give false, unsupported codes throw.
 */
#include "tags/mqtt/MqttConfigurationReader.h"

#include "project/file/SectionReader.h"

#include <boost/make_shared.hpp>

#include <cstring>
#include <ostream>
#include <stdexcept>

namespace KPN {
namespace DeSer {

namespace {

const char* const Section = "MQTT configuration";

// Least significant byte first on any host: bytes 01 02 00 00 give 0x0201. The casts keep a top
// byte of 0x80 or more from shifting into an int's sign bit.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Reads exactly n bytes; false when the section ends before.
bool Take(SectionReader& reader, std::uint8_t* buffer, std::size_t n) { return reader.TryRead(buffer, n); }

bool Take32(SectionReader& reader, std::uint32_t& value) {
  std::uint8_t bytes[4];
  if (!Take(reader, bytes, 4)) {
    return false;
  }
  value = U32(bytes);
  return true;
}

// Seeks to the section of the header's offset field; false when its
// smallest possible records cannot lie inside the file.
bool Open(SectionReader& reader, const std::uint8_t* header, std::size_t field, std::size_t minimumRecord,
          std::uint32_t& count) {
  const std::uint32_t offset = U32(header + field);
  count = U32(header + field + 4);
  // An empty section passes without a seek or a check of its offset; the caller then stores an
  // empty list.
  if (count == 0) {
    return true;
  }
  // Refuses an impossible count before the caller allocates a list of that size. Three brokers
  // need at least 3 * 31 = 93 bytes; their nested subscriptions are not included.
  if (!reader.Fits(offset, count, minimumRecord)) {
    return false;
  }
  reader.Seek(offset, Section);
  return true;
}

// Without a text source the result is empty; calling an unset std::function would throw.
std::string Text(const MqttSources& sources, std::uint32_t id) {
  return sources.text ? sources.text(id) : std::string();
}

bool ReadMessagesIn(SectionReader& reader, const std::uint8_t* header, const MqttSources& sources,
                    MqttConfiguration& configuration) {
  std::uint32_t count = 0;
  if (!Open(reader, header, 616, 8, count)) {
    return false;
  }
  std::vector<boost::shared_ptr<MqttMessageIn>> list(count);
  for (auto& entry : list) {
    std::uint32_t type = 0, pairs = 0;
    if (!Take32(reader, type) || type != 0 || !Take32(reader, pairs)) {
      return false;
    }
    auto message = boost::make_shared<MqttMessageIn>();
    // Nested counts are not checked in advance: the list grows entry by entry, and a count that is
    // too large ends at the first failed read.
    for (std::uint32_t p = 0; p < pairs; ++p) {
      std::uint8_t head[12];
      if (!Take(reader, head, sizeof head)) {
        return false;
      }
      MqttPathPair pair;
      pair.tagId = U32(head);
      pair.path = Text(sources, U32(head + 4));
      const std::uint32_t constraints = U32(head + 8);
      for (std::uint32_t c = 0; c < constraints; ++c) {
        std::uint8_t record[12];
        if (!Take(reader, record, sizeof record)) {
          return false;
        }
        MqttConstraint constraint;
        constraint.op = ToMqttConstraintOperator(U16(record + 2));
        const std::uint16_t flags = U16(record);
        constraint.kind = ToMqttDataKind(flags);
        // Independent of the kind bits: flags 0x01 and 0x21 both give kind Tag, but only 0x01 sets
        // rejectMessage.
        constraint.rejectMessage = (flags & 0x20) == 0;
        // The word at offset 4 is a text id, a tag id or part of a number, depending on the kind.
        // Texts and tags are resolved now, so the tag source must already know its tags.
        switch (constraint.kind) {
          case MqttDataKind::Text: constraint.text = Text(sources, U32(record + 4)); break;
          case MqttDataKind::Tag: constraint.tag = sources.tag ? sources.tag(U32(record + 4)) : nullptr; break;
          default:
            constraint.low = U32(record + 4);
            constraint.high = U32(record + 8);
            break;
        }
        pair.constraints.push_back(constraint);
      }
      message->pairs.push_back(std::move(pair));
    }
    entry = message;
  }
  configuration.messagesIn = list;
  return true;
}

bool ReadPlaceholders(SectionReader& reader, const std::uint8_t* header, MqttConfiguration& configuration) {
  std::uint32_t count = 0;
  if (!Open(reader, header, 640, 12, count)) {
    return false;
  }
  std::vector<boost::shared_ptr<MqttPlaceholder>> list(count);
  for (auto& entry : list) {
    std::uint8_t record[12];
    if (!Take(reader, record, sizeof record)) {
      return false;
    }
    entry = boost::make_shared<MqttPlaceholder>();
    // Unlike a constraint's, a placeholder's two words are stored raw for every kind; nothing is
    // looked up here.
    entry->kind = ToMqttDataKind(U16(record));
    entry->low = U32(record + 4);
    entry->high = U32(record + 8);
  }
  configuration.placeholders = list;
  return true;
}

bool ReadMessageOutConfigs(SectionReader& reader, const std::uint8_t* header, const MqttSources& sources,
                           MqttConfiguration& configuration) {
  std::uint32_t count = 0;
  if (!Open(reader, header, 632, 16, count)) {
    return false;
  }
  std::vector<boost::shared_ptr<MqttMessageOutConfig>> list(count);
  for (auto& entry : list) {
    std::uint8_t record[16];
    if (!Take(reader, record, sizeof record)) {
      return false;
    }
    const std::uint32_t index = U32(record);
    // Checked against the list ReadMessagesOut has just stored: index 3 needs at least four
    // messages.
    if (index >= configuration.messagesOut.size()) {
      return false;
    }
    // MQTT defines the levels 0, 1 and 2. The exception drops the local list, but messagesOut and
    // the placeholders are already replaced.
    if (record[12] > 2) {
      throw std::invalid_argument("Given QOS not supported!");
    }
    entry = boost::make_shared<MqttMessageOutConfig>();
    entry->message = configuration.messagesOut[index];
    entry->topic = Text(sources, U32(record + 4));
    entry->value = U32(record + 8);
    entry->qos = record[12];
    // Only bit 1 counts: 0x0003 retains, 0x0001 does not.
    entry->retain = (U16(record + 14) & 0x0002) != 0;
  }
  configuration.messageOutConfigs = list;
  return true;
}

bool ReadMessagesOut(SectionReader& reader, const std::uint8_t* header, const MqttSources& sources,
                     MqttConfiguration& configuration) {
  std::uint32_t count = 0;
  if (!Open(reader, header, 624, 12, count)) {
    return false;
  }
  std::vector<boost::shared_ptr<MqttMessageOut>> list(count);
  for (auto& entry : list) {
    std::uint8_t head[12];
    if (!Take(reader, head, sizeof head) || U32(head) != 0) {
      return false;
    }
    entry = boost::make_shared<MqttMessageOut>();
    entry->templateTextId = U32(head + 4);
    const std::uint32_t pairs = U32(head + 8);
    for (std::uint32_t p = 0; p < pairs; ++p) {
      std::uint8_t pair[8];
      if (!Take(reader, pair, sizeof pair)) {
        return false;
      }
      entry->pairs.emplace_back(U32(pair), U32(pair + 4));
    }
  }
  // Must come before the calls below: ReadMessageOutConfigs takes its messages from the
  // configuration, not from this local list.
  configuration.messagesOut = list;
  return ReadPlaceholders(reader, header, configuration) &&
         ReadMessageOutConfigs(reader, header, sources, configuration);
}

bool ReadBrokers(SectionReader& reader, const std::uint8_t* header, const MqttSources& sources,
                 MqttConfiguration& configuration) {
  std::uint32_t count = 0;
  if (!Open(reader, header, 608, 31, count)) {
    return false;
  }
  std::vector<boost::shared_ptr<MqttBrokerConnection>> list(count);
  std::uint32_t index = 0;
  for (auto& entry : list) {
    std::uint8_t record[31];
    if (!Take(reader, record, sizeof record)) {
      return false;
    }
    entry = boost::make_shared<MqttBrokerConnection>();
    entry->index = index++;
    entry->host = Text(sources, U32(record));
    entry->clientId = Text(sources, U32(record + 4));
    entry->port = U16(record + 8);
    entry->userName = Text(sources, U32(record + 12));
    entry->password = Text(sources, U32(record + 16));
    entry->lastWillIndex = U32(record + 20);
    // The file's code is turned round: 1 becomes 0 (WebSocket), any other byte becomes 1 (TCP) and
    // is not an error.
    entry->connectionType = record[24] == 1 ? 0 : 1;
    // The count lies at an odd offset, which the bytewise U32 allows; reading it through a
    // uint32_t pointer would be misaligned.
    const std::uint32_t subscriptions = U32(record + 27);
    for (std::uint32_t s = 0; s < subscriptions; ++s) {
      std::uint8_t sub[8];
      if (!Take(reader, sub, sizeof sub)) {
        return false;
      }
      const std::uint32_t message = U32(sub);
      if (message >= configuration.messagesIn.size()) {
        return false;
      }
      auto subscription = boost::make_shared<MqttMessageInConfig>();
      // Shares the object in messagesIn, so several subscriptions can refer to one message without
      // copies.
      subscription->message = configuration.messagesIn[message];
      subscription->topic = Text(sources, U32(sub + 4));
      entry->subscriptions.push_back(subscription);
    }
  }
  configuration.brokers = list;
  return true;
}

}  // namespace

// The order of the tests decides when several bits are set: 0x03 gives Double, not Tag. Other bits
// are ignored, so 0x20 alone matches nothing and throws.
MqttDataKind ToMqttDataKind(std::uint16_t flags) {
  if (flags & 0x02) return MqttDataKind::Double;
  if (flags & 0x04) return MqttDataKind::Int64;
  if (flags & 0x10) return MqttDataKind::Text;
  if (flags & 0x01) return MqttDataKind::Tag;
  if (flags & 0x08) return MqttDataKind::UInt64;
  throw std::invalid_argument("Given MqttConstraintOperator not supported!");
}

// The check keeps the cast within the enumerators: 6 is LessOrEqual, 7 throws.
MqttConstraintOperator ToMqttConstraintOperator(std::uint16_t code) {
  if (code > 6) {
    throw std::invalid_argument("Given MqttConstraintOperator not supported!");
  }
  return static_cast<MqttConstraintOperator>(code);
}

bool ReadMqttConfiguration(SectionReader& reader, const std::uint8_t* header, const MqttSources& sources,
                           MqttConfiguration& configuration) {
  configuration.sources = sources;
  // Evaluation stops at the first failure: after a bad outgoing section the brokers keep their
  // former contents, while messagesIn is already new.
  return ReadMessagesIn(reader, header, sources, configuration) &&
         ReadMessagesOut(reader, header, sources, configuration) && ReadBrokers(reader, header, sources, configuration);
}

// The fixed mask does not give away the password's length; "none" shows that it is empty.
std::ostream& operator<<(std::ostream& out, const MqttBrokerConnection& connection) {
  out << "broker " << connection.index << " " << connection.host << ":" << connection.port << " client '"
      << connection.clientId << "' user '" << connection.userName << "' password "
      << (connection.password.empty() ? "none" : "***") << " over "
      << (connection.connectionType == 0 ? "WebSocket" : "TCP");
  return out;
}

}  // namespace DeSer
}  // namespace KPN
