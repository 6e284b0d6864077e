#pragma once
// Tag values to and from JSON values, chosen by the value's data type and
// the kind of the JSON value: what the JSON tag interface reads and writes,
// and what the MQTT client writes from received payloads. No exception
// leaves these functions; a conversion that does not apply answers false
// and leaves the value as it was.

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <string>

class Value;

namespace WebInterface {

// True when the JSON value was written into the tag value.
bool SetValueFromJson(const rapidjson::Value& json, ::Value& value);
// The same for the tag of the id in the installed value store; false for
// the id -1 and for a tag without value.
bool SetTagFromJson(const rapidjson::Value& json, std::int32_t tagId);
// Fills json with the value (strings copied with the allocator); false when
// the value has no JSON form (bit values), json then stays null. A float or
// double that is not finite has no JSON number: it becomes null.
bool ValueToJson(rapidjson::Value& json, const ::Value& value, rapidjson::Document::AllocatorType& allocator);
// Writes {"key":id,"val":value}, the value as ValueToJson converts it,
// straight into reply text: the writer's, which writes into text; false,
// with nothing written, when the value has no JSON form.
using JsonTextWriter = rapidjson::Writer<rapidjson::StringBuffer>;
bool WriteKeyedValueJson(JsonTextWriter& writer, rapidjson::StringBuffer& text, std::uint32_t id, const ::Value& value);

// Reply text written straight into a string that its owner keeps (and
// whose room it keeps from reply to reply), after a given number of
// leading bytes; a rapidjson output stream.
class ReplyText {
 public:
  typedef char Ch;
  // The target's bytes from `headroom` on are replaced.
  ReplyText(std::string& target, std::size_t headroom);
  void Put(char c) {
    if (m_size == m_target->size()) Grow(1);
    (*m_target)[m_size++] = c;
  }
  void Flush() {}
  // Room for n characters at the end, to be written by the caller.
  char* Push(std::size_t n) {
    if (m_target->size() - m_size < n) Grow(n);
    char* at = &(*m_target)[m_size];
    m_size += n;
    return at;
  }
  // Gives back the last n characters pushed.
  void Pop(std::size_t n) { m_size -= n; }
  // The target ends after what was written.
  void Commit() { m_target->resize(m_size); }
  // What is written from now on goes nowhere (the target took another
  // text).
  void Detach();

 private:
  void Grow(std::size_t n);
  std::string* m_target;
  std::size_t m_size;
  std::string m_discarded;
};
using ReplyTextWriter = rapidjson::Writer<ReplyText>;
bool WriteKeyedValueJson(ReplyTextWriter& writer, ReplyText& text, std::uint32_t id, const ::Value& value);

}  // namespace WebInterface
