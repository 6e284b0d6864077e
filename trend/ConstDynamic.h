// A setting of a graph block given either as a constant or as the current
// value of a tag; read whenever it is needed, so a tag-given setting follows
// the tag at run time.
#pragma once

#include <cstdint>
#include <string>

class Value;
class ValueStoreAbs;

namespace Trend {

class GraphEnvironmentAbs;

struct Milliseconds {};

template <class T>
class ConstDynamic;

template <>
class ConstDynamic<std::string> {
 public:
  ConstDynamic() = default;
  // Dynamic: the id is a string tag's id; throws Exception "Invalid string
  // tag ID" when it is not.
  ConstDynamic(GraphEnvironmentAbs& environment, std::uint32_t id, bool dynamic);
  std::string GetText() const;

 private:
  std::uint32_t m_textId = 0xFFFFFFFFu;
  Value* m_value = nullptr;
  bool m_dynamic = false;
  GraphEnvironmentAbs* m_environment = nullptr;
};

template <>
class ConstDynamic<Milliseconds> {
 public:
  ConstDynamic() = default;
  // The 8 bytes of the project: seconds, or the tag id in the first word;
  // throws Exception "Invalid time tag" for a dynamic id that is no
  // numeric tag.
  ConstDynamic(ValueStoreAbs& store, const unsigned char* record, bool dynamic);
  // A constant number of seconds.
  static ConstDynamic Seconds(std::int64_t seconds) {
    ConstDynamic c;
    c.m_seconds = seconds;
    return c;
  }
  std::int64_t GetMilliseconds() const;
  bool IsDynamic() const { return m_dynamic; }
  Value* GetValue() const { return m_value; }

 private:
  std::int64_t m_seconds = 0;
  Value* m_value = nullptr;
  bool m_dynamic = false;
};

}  // namespace Trend
