#include "web/api/TagJsonConversion.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

namespace WebInterface {

namespace {

// The largest magnitude a float tag takes from a JSON floating number.
constexpr double FloatRange = 3.4028234e38;

enum Code {
  Bit = 1,
  Bool = 2,
  Int8 = 3,
  Int16 = 4,
  Int32 = 5,
  Int64 = 6,
  UInt8 = 7,
  UInt16 = 8,
  UInt32 = 9,
  UInt64 = 10,
  Float = 11,
  Double = 12,
  String = 13,
};

// The whole text as T: a sign, digits (and for floating types a fraction,
// an exponent or the words for infinity and not-a-number); no blanks.
template <class T>
bool FromText(const rapidjson::Value& json, T& out) {
  try {
    out = boost::lexical_cast<T>(std::string(json.GetString(), json.GetStringLength()));
    return true;
  } catch (const boost::bad_lexical_cast&) {
    return false;
  }
}

std::string Format(const char* format, int precision, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, precision, v);
  return text;
}

// The text a number becomes in a string tag.
std::string NumberText(const rapidjson::Value& json) {
  if (json.IsInt()) return std::to_string(json.GetInt());
  if (json.IsUint()) return std::to_string(json.GetUint());
  if (json.IsInt64()) return std::to_string(json.GetInt64());
  if (json.IsUint64()) return std::to_string(json.GetUint64());
  const double d = json.GetDouble();
  if (std::fabs(d) <= FloatRange) return Format("%.*g", 9, double(float(d)));
  return Format("%.*g", 17, d);
}

bool SetNumber(const rapidjson::Value& json, ::Value& value, int code) {
  switch (code) {
    case Bit:
    case Bool:
    case Int8:
    case Int16:
    case Int32: return json.IsInt() && value.Set(json.GetInt());
    case Int64:
      if (json.IsInt()) return value.Set(json.GetInt());
      return json.IsInt64() && value.Set(std::int64_t(json.GetInt64()));
    case UInt8:
    case UInt16:
    case UInt32: return json.IsUint() && value.Set(static_cast<unsigned int>(json.GetUint()));
    case UInt64:
      if (json.IsUint()) return value.Set(static_cast<unsigned int>(json.GetUint()));
      return json.IsUint64() && value.Set(std::uint64_t(json.GetUint64()));
    case Float:
      if (json.IsDouble()) return std::fabs(json.GetDouble()) <= FloatRange && value.Set(float(json.GetDouble()));
      if (json.IsUint()) return value.Set(float(json.GetUint()));
      return json.IsInt() && value.Set(float(json.GetInt()));
    case Double:
      if (json.IsDouble()) return value.Set(json.GetDouble());
      if (json.IsUint()) return value.Set(double(json.GetUint()));
      if (json.IsInt()) return value.Set(double(json.GetInt()));
      if (json.IsUint64()) return value.Set(double(json.GetUint64()));
      return json.IsInt64() && value.Set(double(json.GetInt64()));
    case String: return value.Set(NumberText(json));
    default: return false;
  }
}

template <class T>
bool SetParsed(const rapidjson::Value& json, ::Value& value) {
  T v;
  return FromText(json, v) && value.Set(v);
}

bool SetText(const rapidjson::Value& json, ::Value& value, int code) {
  switch (code) {
    case Bit:
    case Bool:
    case Int8:
    case Int16:
    case Int32: return SetParsed<int>(json, value);
    case Int64: return SetParsed<std::int64_t>(json, value);
    case UInt8:
    case UInt16:
    case UInt32: return SetParsed<unsigned int>(json, value);
    case UInt64: return SetParsed<std::uint64_t>(json, value);
    case Float: return SetParsed<float>(json, value);
    case Double: return SetParsed<double>(json, value);
    // Up to the first NUL character.
    case String: return value.Set(std::string(json.GetString()));
    default: return false;
  }
}

}  // namespace

bool SetValueFromJson(const rapidjson::Value& json, ::Value& value) {
  const int code = value.GetDataType();
  if (code == 0) return false;
  const bool text = value.IsString();
  if (json.IsBool())
    return text ? value.Set(std::string(json.GetBool() ? "true" : "false")) : value.Set(json.GetBool());
  if (json.IsNull()) return text ? value.Set(std::string()) : value.Set(0);
  if (json.IsNumber()) return SetNumber(json, value, code);
  if (json.IsString()) return SetText(json, value, code);
  return false;
}

bool SetTagFromJson(const rapidjson::Value& json, std::int32_t tagId) {
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  ::Value* value = (tagId == -1 || !store) ? nullptr : store->GetValue(std::uint32_t(tagId));
  return value && SetValueFromJson(json, *value);
}

namespace {

// The conversion of a value to JSON, once for both of its forms: into a
// JSON value (ValueToJson) and straight into reply text
// (WriteKeyedValueJson).
// False, with nothing given to the sink, when the value has no JSON form.
template <class Sink>
bool ConvertValue(const ::Value& value, Sink& sink) {
  const int code = value.GetDataType();
  // Numbers of 32 bits and less, most tags, go by their type code alone:
  // only numbers of that type and sign have these codes (a read of many
  // tags asks each value once instead of five times what it is).
  switch (code) {
    case Int8:
    case Int16:
    case Int32: sink.Int(value.GetInt32()); return true;
    case UInt8:
    case UInt16:
    case UInt32: sink.Uint(value.GetUInt32()); return true;
    default: break;
  }
  if (value.IsString()) {
    sink.String(value.ToString());
    return true;
  }
  if (value.IsFloatingPoint()) {
    const double d = code == Float ? double(value.AsFloat()) : value.AsDouble();
    if (std::isfinite(d))
      sink.Double(d);
    else
      sink.Null();
    return true;
  }
  if (!value.IsNumeric()) return false;
  if (value.IsSigned()) {
    if (code == Int64)
      sink.Int64(value.AsInt64());
    else
      sink.Int(value.GetInt32());
    return true;
  }
  if (code == UInt64)
    sink.Uint64(value.AsUInt64());
  else
    sink.Uint(value.GetUInt32());
  return true;
}

struct JsonValueSink {
  rapidjson::Value& json;
  rapidjson::Document::AllocatorType& allocator;
  void String(const std::string& text) { json.SetString(text.data(), rapidjson::SizeType(text.size()), allocator); }
  void Double(double d) { json.SetDouble(d); }
  void Null() { json.SetNull(); }
  void Int64(std::int64_t v) { json.SetInt64(v); }
  void Int(int v) { json.SetInt(v); }
  void Uint64(std::uint64_t v) { json.SetUint64(v); }
  void Uint(unsigned v) { json.SetUint(v); }
};

}  // namespace

bool ValueToJson(rapidjson::Value& json, const ::Value& value, rapidjson::Document::AllocatorType& allocator) {
  json.SetNull();
  JsonValueSink sink{json, allocator};
  return ConvertValue(value, sink);
}

namespace {

// A number as the writer's own calls would write it, into a buffer; a text
// is only kept, for the writer to escape.
struct NumberTextSink {
  explicit NumberTextSink(char* at) : end(at) {}
  char* end;
  const std::string* text = nullptr;
  std::string kept;
  void String(const std::string& t) {
    kept = t;
    text = &kept;
  }
  void Double(double d) { end = rapidjson::internal::dtoa(d, end); }
  void Null() {
    std::memcpy(end, "null", 4);
    end += 4;
  }
  void Int64(std::int64_t v) { end = rapidjson::internal::i64toa(v, end); }
  void Int(int v) { end = rapidjson::internal::i32toa(v, end); }
  void Uint64(std::uint64_t v) { end = rapidjson::internal::u64toa(v, end); }
  void Uint(unsigned v) { end = rapidjson::internal::u32toa(v, end); }
};

// Into the text of either kind of stream.
template <class Writer, class Text>
bool WriteKeyed(Writer& writer, Text& text, std::uint32_t id, const ::Value& value) {
  // {"key":<10 digits>,"val":<25 characters at most>}
  static const char Key[] = "{\"key\":";
  static const char Val[] = ",\"val\":";
  char buffer[64];
  std::memcpy(buffer, Key, sizeof Key - 1);
  char* end = rapidjson::internal::u32toa(id, buffer + sizeof Key - 1);
  std::memcpy(end, Val, sizeof Val - 1);
  NumberTextSink sink(end + sizeof Val - 1);
  if (!ConvertValue(value, sink)) return false;
  if (sink.text) {
    writer.StartObject();
    writer.Key("key", 3);
    writer.Uint(id);
    writer.Key("val", 3);
    writer.String(sink.text->data(), rapidjson::SizeType(sink.text->size()));
    writer.EndObject();
    return true;
  }
  *sink.end++ = '}';
  // The writer puts the separator from the value before (an empty raw
  // value); the text goes in as one piece, not character by character.
  writer.RawValue(buffer, 0, rapidjson::kObjectType);
  const std::size_t length = std::size_t(sink.end - buffer);
  std::memcpy(text.Push(length), buffer, length);
  return true;
}

}  // namespace

bool WriteKeyedValueJson(JsonTextWriter& writer, rapidjson::StringBuffer& text, std::uint32_t id,
                         const ::Value& value) {
  return WriteKeyed(writer, text, id, value);
}

bool WriteKeyedValueJson(ReplyTextWriter& writer, ReplyText& text, std::uint32_t id, const ::Value& value) {
  return WriteKeyed(writer, text, id, value);
}

ReplyText::ReplyText(std::string& target, std::size_t headroom) : m_target(&target), m_size(headroom) {
  // What the target holds beyond the headroom is written over, not
  // cleared first: a kept target of a long reply takes the next one
  // without any move.
  if (target.size() < headroom) target.resize(headroom);
}

void ReplyText::Grow(std::size_t n) {
  // Doubling: a long reply is moved a few times, not for every value.
  m_target->resize(std::max(m_size + n, std::max<std::size_t>(m_target->size() * 2, 8192)));
}

void ReplyText::Detach() {
  m_target = &m_discarded;
  m_size = 0;
  m_discarded.clear();
}

}  // namespace WebInterface
