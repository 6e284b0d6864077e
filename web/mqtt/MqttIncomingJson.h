#pragma once
// What a received MQTT payload writes into tags: each incoming message of
// the topic takes the values at its JSON pointers (RFC 6901) and writes
// them into its tags, provided the pair's constraints accept the value.
// A constraint compares the received value (always on the left) with a
// constant, a project text or a tag's current value; a failing constraint
// skips its pair, or, when it rejects the message, writes nothing at all.

#include "tags/mqtt/MqttConfiguration.h"

#include <boost/container/small_vector.hpp>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WebInterface {

// One received payload, shared by every incoming message of its topic: it
// is parsed at most once, and each distinct pointer is looked up once.
class MqttJsonContext {
 public:
  // Borrows the bytes (not NUL-terminated) for the context's life.
  MqttJsonContext(const void* payload, std::size_t length);
  ~MqttJsonContext();
  MqttJsonContext(const MqttJsonContext&) = delete;
  MqttJsonContext& operator=(const MqttJsonContext&) = delete;

  // The document's root; null when the payload is not JSON.
  const rapidjson::Value* Parse();
  // The value at the pointer; null for no document, an invalid pointer or
  // nothing there.
  const rapidjson::Value* Lookup(const std::string& path);
  // The same for a pointer parsed beforehand.
  const rapidjson::Value* Lookup(const rapidjson::Pointer& pointer);

 private:
  const char* m_payload;
  std::size_t m_length;
  bool m_parsed = false;
  bool m_valid = false;
  // Room for the document of a small payload and for its parse, so that a
  // message costs no heap block for them (a larger one takes more from the
  // heap). Each room is aligned: its pool keeps a chunk's header at its
  // start.
  typedef rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>,
                                     rapidjson::MemoryPoolAllocator<>>
      Document;
  alignas(std::max_align_t) char m_room[1024];
  // The parse takes two stacks of 256 bytes (the document's and the
  // reader's) and the pool's header.
  alignas(std::max_align_t) char m_parseRoom[1024];
  // The pools' own base: a pool without one makes one on the heap when
  // its room is full.
  rapidjson::CrtAllocator m_base;
  rapidjson::MemoryPoolAllocator<> m_allocator;
  rapidjson::MemoryPoolAllocator<> m_parseAllocator;
  Document m_document;
  // A message has a few pointers.
  boost::container::small_vector<std::pair<std::string, const rapidjson::Value*>, 4> m_lookups;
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

// The pointers of an incoming message's pairs, parsed once when the
// configuration is loaded rather than for every received payload.
class MqttMessageInPaths {
 public:
  explicit MqttMessageInPaths(const KPN::DeSer::MqttMessageIn& message);
  // The parsed pointer of pair number i (invalid for a malformed path).
  const rapidjson::Pointer& operator[](std::size_t i) const { return m_pointers[i]; }
  std::size_t size() const { return m_pointers.size(); }

 private:
  std::vector<rapidjson::Pointer> m_pointers;
};

// Writes one accepted value into the tag of the id.
using MqttTagWriter = std::function<void(const rapidjson::Value& value, std::int32_t tagId)>;

// False when the payload is not JSON or a rejecting constraint failed:
// then no tag is written. Otherwise the accepted values are written in
// pair order, after every pair was checked.
bool ApplyMqttMessageIn(const KPN::DeSer::MqttMessageIn& message, MqttJsonContext& context, const MqttTagWriter& write);
// The same with the message's pointers parsed beforehand (made of the same
// message; a list of another length is not used).
bool ApplyMqttMessageIn(const KPN::DeSer::MqttMessageIn& message, const MqttMessageInPaths& paths,
                        MqttJsonContext& context, const MqttTagWriter& write);

}  // namespace WebInterface
