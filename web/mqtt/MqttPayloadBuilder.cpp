/*
 * Turns the configured placeholders into JSON texts and weaves them into message templates. The
 * builder makes one holder per placeholder when it is constructed, and messages refer to them by
 * index. Prepare collects the template and the formatted inserts under the mutex; the resulting
 * parts own their texts, so measuring and writing them needs no lock.
 */
#include "web/mqtt/MqttPayloadBuilder.h"

#include "project/format/ValueFormatter.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/Value.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace WebInterface {

namespace {

using KPN::DeSer::MqttDataKind;

// Plain decimal, no unit conversion, the unit (there is none) left out.
constexpr std::uint8_t kNumberFormat = 0;
constexpr std::uint8_t kUnitDisplayMode = 4;

std::uint64_t Bits(const KPN::DeSer::MqttPlaceholder& placeholder) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 2 give 4294967298.
  return std::uint64_t(placeholder.high) << 32 | placeholder.low;
}

boost::movelib::unique_ptr<Value> MakeConstant(const KPN::DeSer::MqttPlaceholder& placeholder,
                                               const KPN::DeSer::MqttSources& sources) {
  const std::uint64_t bits = Bits(placeholder);
  switch (placeholder.kind) {
    case MqttDataKind::Double: {
      double d = 0;
      // The bits are the double's own representation, not an integer to convert:
      // 0x3FF0000000000000 becomes 1.0.
      std::memcpy(&d, &bits, sizeof d);
      return boost::movelib::unique_ptr<Value>(new NumericValue<double>(d));
    }
    case MqttDataKind::Int64:
      return boost::movelib::unique_ptr<Value>(new NumericValue<std::int64_t>(std::int64_t(bits)));
    case MqttDataKind::UInt64: return boost::movelib::unique_ptr<Value>(new NumericValue<std::uint64_t>(bits));
    case MqttDataKind::Text: {
      const std::string text = sources.text ? sources.text(placeholder.low) : std::string();
      // Clamped before the cast to 16 bits, or a text of 70000 bytes would get a capacity of 4464.
      const auto capacity = std::uint16_t(std::min<std::size_t>(text.size(), 0xFFFF));
      return boost::movelib::unique_ptr<Value>(new StringValue(text, DataModel::StrEncoding::Utf8, 0, capacity));
    }
    case MqttDataKind::Tag: break;
  }
  return boost::movelib::unique_ptr<Value>();
}

std::string JsonString(const std::string& text) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  // The size is passed along so that a zero byte inside the text is escaped instead of ending it.
  // The writer adds the surrounding quotes.
  writer.String(text.data(), rapidjson::SizeType(text.size()));
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

MqttPlaceholderText::MqttPlaceholderText(const KPN::DeSer::MqttPlaceholder& placeholder,
                                         const KPN::DeSer::MqttSources& sources) {
  if (placeholder.kind == MqttDataKind::Tag) {
    const Value* tag = sources.tag ? sources.tag(placeholder.low) : nullptr;
    // Without a tag the formatter stays null, which HasValue reports as false.
    if (tag) m_formatter.reset(new ValueFormatter(tag, kNumberFormat, nullptr, 0, kUnitDisplayMode));
    return;
  }
  m_formatter.reset(
      new ValueFormatter(MakeConstant(placeholder, sources), kNumberFormat, nullptr, 0, kUnitDisplayMode));
}

// Defined here because the unique_ptr needs the complete ValueFormatter to delete it, and the
// header only declares that class.
MqttPlaceholderText::~MqttPlaceholderText() = default;

bool MqttPlaceholderText::HasValue() const { return m_formatter && m_formatter->HasValue(); }

std::string MqttPlaceholderText::Format() {
  if (!HasValue()) return std::string();
  const Value& value = *m_formatter->GetValue();
  if (value.IsFloatingPoint()) {
    // JSON has no number for infinities and NaN.
    if (!std::isfinite(value.AsDouble())) return "null";
    std::ostringstream out;
    out << value;
    return out.str();
  }
  const std::string& text = m_formatter->GetText();
  return value.IsString() ? JsonString(text) : text;
}

std::size_t MqttPayloadParts::Length() const {
  std::size_t n = templateText.size();
  for (const auto& insert : inserts) n += insert.second.size();
  return n;
}

void MqttPayloadParts::WriteTo(std::uint8_t* out) const {
  std::size_t done = 0;
  for (const auto& insert : inserts) {
    // Offsets must ascend and lie within the template, as Prepare ensures, or this unsigned
    // difference would wrap. For the template {"v":} with 7 at offset 5, five bytes are copied,
    // then the 7, then the closing brace.
    std::memcpy(out, templateText.data() + done, insert.first - done);
    out += insert.first - done;
    done = insert.first;
    std::memcpy(out, insert.second.data(), insert.second.size());
    out += insert.second.size();
  }
  std::memcpy(out, templateText.data() + done, templateText.size() - done);
}

std::string MqttPayloadParts::ToString() const {
  std::string payload(Length(), '\0');
  if (!payload.empty()) WriteTo(reinterpret_cast<std::uint8_t*>(&payload[0]));
  return payload;
}

MqttPayloadBuilder::MqttPayloadBuilder(const KPN::DeSer::MqttConfiguration& configuration)
    : m_sources(configuration.sources) {
  // A missing placeholder keeps an empty slot, so the indexes of those after it still match.
  for (const auto& placeholder : configuration.placeholders)
    m_placeholders.emplace_back(placeholder ? new MqttPlaceholderText(*placeholder, m_sources) : nullptr);
}

MqttPayloadBuilder::~MqttPayloadBuilder() = default;

MqttPayloadParts MqttPayloadBuilder::Prepare(const KPN::DeSer::MqttMessageOut& message) {
  MqttPayloadParts parts;
  if (m_sources.text) parts.templateText = m_sources.text(message.templateTextId);
  std::size_t previous = 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& reference : message.pairs) {
    const std::size_t offset = reference.first;
    const std::uint32_t index = reference.second;
    // Equal offsets are allowed and insert in the order of the references. After an insert at 5,
    // another at 5 is taken and one at 3 is skipped; a skipped reference does not move previous.
    if (offset > parts.templateText.size() || offset < previous) continue;
    if (index >= m_placeholders.size() || !m_placeholders[index] || !m_placeholders[index]->HasValue()) continue;
    parts.inserts.emplace_back(offset, m_placeholders[index]->Format());
    previous = offset;
  }
  return parts;
}

}  // namespace WebInterface
