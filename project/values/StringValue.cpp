/*
 * Keeps a text tag within the byte capacity of its encoding. A write reads the datum out of
 * m_data, cuts the new UTF-8 text to whole characters that fit, puts the result into that copy and
 * stores it, so encoding and capacity are those of the datum already held. Only a store that
 * changed the datum goes on to the change log, together with the text read before the write.
 */
#include "project/values/StringValue.h"

#include "project/values/ValueChangeLogAbs.h"
#include "utility/Charset.h"

#include <ostream>

namespace {
// The mode is set by a separate call after construction, so the datum is finished here and m_data
// can be initialised in one step.
DataModel::String MakeString(const std::string& text, DataModel::StrEncoding::Type encoding, int mode,
                             std::uint16_t maximumLength) {
  DataModel::String datum(encoding, maximumLength, text);
  datum.SetMode(mode);
  return datum;
}
// A text cut at a byte count may end inside a multi-byte sequence; that
// partial character is dropped.
std::string CutIncompleteUtf8Tail(const std::string& text) {
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, whose value tells how long the
  // sequence must be. When "a" and a two-byte character are cut at 2 bytes, the tail is a lone
  // lead byte such as 0xC3: 2 bytes are needed, 1 is there, and "a" is returned.
  std::size_t lead = text.size();
  std::size_t continuation = 0;
  while (lead > 0 && continuation < 4 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
    --lead;
    ++continuation;
  }
  if (lead == 0) return continuation ? std::string() : text;
  const unsigned char first = static_cast<unsigned char>(text[lead - 1]);
  if (first < 0x80) return text;
  const std::size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  return continuation + 1 >= needed ? text : text.substr(0, lead - 1);
}

bool FitUtf16(const std::string& text, unsigned capacity, std::string& fitted) {
  std::u16string units;
  if (!KPN::Utility::Charset::Utf8ToUtf16LE(text, units)) return false;
  if (units.size() * 2 <= capacity) {
    fitted = text;
    return true;
  }
  // Capacity counts bytes and a unit takes two, so 5 bytes keep 2 units; if the second is a high
  // surrogate, 1 unit is left.
  units.resize(capacity / 2);
  // Never keep half of a surrogate pair.
  if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
  fitted.clear();
  return KPN::Utility::Charset::Utf16LEToUtf8(units, fitted);
}

// The ISO-8859 sets hold one character per byte.
bool FitSingleByte(const std::string& text, const char* charset, unsigned capacity, std::string& fitted) {
  std::string bytes;
  if (!KPN::Utility::Charset::IconvNarrow("UTF-8", text, charset, bytes)) return false;
  if (bytes.size() <= capacity) {
    fitted = text;
    return true;
  }
  // The cut is made on the converted bytes, so it cannot split a character; converting back gives
  // the UTF-8 text of what is left.
  bytes.resize(capacity);
  fitted.clear();
  return KPN::Utility::Charset::IconvNarrow(charset, bytes, "UTF-8", fitted);
}

}  // namespace

bool StringValue::FitText(const std::string& text, DataModel::StrEncoding::Type encoding, unsigned capacity,
                          std::string& fitted) {
  using namespace DataModel::StrEncoding;
  switch (encoding) {
    case Utf8: fitted = text.size() > capacity ? CutIncompleteUtf8Tail(text.substr(0, capacity)) : text; return true;
    case Utf16LE:
    case Utf16BE: return FitUtf16(text, capacity, fitted);
    default:
      if (const char* charset = CharsetName(encoding)) return FitSingleByte(text, charset, capacity, fitted);
      fitted.clear();
      return true;
  }
}

StringValue::StringValue(const std::string& initial, DataModel::StrEncoding::Type encoding, int mode,
                         std::uint16_t maximumLength)
    : m_data(MakeString(initial, encoding, mode, maximumLength)), m_maximumLength(maximumLength) {}

StringValue::StringValue(std::uint16_t maximumLength, DataModel::StrEncoding::Type encoding)
    : StringValue(std::string(), encoding, 0, maximumLength) {}

StringValue::StringValue(const DataModel::String& datum)
    : m_data(datum), m_maximumLength(static_cast<std::uint16_t>(datum.GetCapacity())) {}

std::string StringValue::GetText() const { return m_data.GetValue().GetText(); }

DataModel::StrEncoding::Type StringValue::GetEncoding() const { return m_data.GetValue().GetEncoding(); }

bool StringValue::SetText(const std::string& text) {
  const std::string old = GetText();
  DataModel::String next = m_data.GetValue();
  std::string fitted;
  if (!FitText(text, next.GetEncoding(), next.GetCapacity(), fitted)) return false;
  next = fitted;
  if (!m_data.SetValue(next)) return false;
  ValueChangeLogAbs::Report(*this, old);
  return true;
}

boost::movelib::unique_ptr<Value> StringValue::Clone() const {
  const DataModel::String current = m_data.GetValue();
  boost::movelib::unique_ptr<Value> clone(
      new StringValue(current.GetText(), current.GetEncoding(), current.GetMode(), m_maximumLength));
  // Of the header only the internal flag is set; record words, communication index and the other
  // flags keep the base constructor's defaults and are not copied.
  clone->SetInternal(true);
  return clone;
}

void StringValue::Print(std::ostream& out) const { out << GetText(); }
