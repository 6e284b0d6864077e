#pragma once
// Turns one tag value into the text the operator sees (number format, unit
// conversion, unit text, password mask) and the operator's text back into the
// value. The last text is kept in the formatter and handed out by reference
// so that controls can redraw without allocating.

#include "project/format/NumberFormat.h"
#include "project/values/OptionalOwner.h"

#include <boost/move/unique_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class Value;
class ConversionTable;
class UnitConversion;

// How the unit text of a conversion entry stands with the value text; without
// an entry UnitOnly shows nothing and every other mode the value alone.
namespace UnitDisplay {
enum : std::uint8_t {
  ValueOnly = 0,
  UnitOnly = 1,
  UnitAboveValue = 2,
  ValueAboveUnit = 3,
  ValueThenUnit = 4,  // a space between them; the value alone without unit text
  UnitThenValue = 5,
};
}  // namespace UnitDisplay

class ValueFormatter {
 public:
  static constexpr std::uint16_t NoConversion = 0xFFFF;
  static constexpr std::uint16_t NoEntry = 0xFFFF;

  // Borrows the value registered under the tag id; none: no value.
  ValueFormatter(std::uint32_t tagId, std::uint8_t numberFormat, const ConversionTable* table,
                 std::uint16_t conversionIndex, std::uint8_t unitDisplayMode);
  ValueFormatter(KPN::Utility::OptionalOwner<Value>&& value, std::uint8_t passwordMode, std::uint8_t numberFormat);
  ValueFormatter(const Value* value, std::uint8_t numberFormat, const ConversionTable* table,
                 std::uint16_t conversionIndex, std::uint8_t unitDisplayMode);
  ValueFormatter(const boost::shared_ptr<Value>& value, std::uint8_t numberFormat, const ConversionTable* table,
                 std::uint16_t conversionIndex, std::uint8_t unitDisplayMode);
  ValueFormatter(boost::movelib::unique_ptr<Value> value, std::uint8_t numberFormat, const ConversionTable* table,
                 std::uint16_t conversionIndex, std::uint8_t unitDisplayMode);
  virtual ~ValueFormatter();

  ValueFormatter(const ValueFormatter&) = delete;
  ValueFormatter& operator=(const ValueFormatter&) = delete;

  void ReleaseValue();
  Value* GetValue() const;
  bool HasValue() const { return GetValue() != nullptr; }

  // Valid until the next call on this formatter.
  const std::string& GetText(bool unmasked = false);
  std::string& GetDisplayText(std::string& out);
  std::string& GetConversionText(std::string& out) const;
  const UnitConversion* GetConversion() const;
  std::uint16_t GetConversionEntryIndex() const;
  bool IsConversionChanged() const;
  std::uint8_t GetDecimalPlaces() const;

  void SetConversion(const ConversionTable* table, std::uint16_t conversionIndex, std::uint8_t numberFormat);
  void SetPasswordMode(bool passwordMode, bool fixedMask);
  bool IsPasswordMode() const { return m_passwordMode; }
  void SetDecimalPlaces(std::uint8_t decimalPlaces) { m_decimalPlaces = decimalPlaces; }
  void CopyFormat(const ValueFormatter* other);
  std::unique_ptr<ValueFormatter> Clone() const;
  bool AssignValueFrom(const ValueFormatter& other);

  // Operator input, read with this formatter's format and conversion.
  bool SetText(const std::string& text);
  bool ParseInto(Value*& target, const std::string& text);
  bool ParseToText(const std::string& text, std::string& out);

  std::uint8_t GetNumberFormat() const { return m_numberFormat; }
  std::uint16_t GetConversionIndex() const { return m_conversionIndex; }
  std::uint16_t GetLastEntryIndex() const { return m_lastEntryIndex; }
  std::uint8_t GetUnitDisplayMode() const { return m_unitDisplayMode; }
  const ConversionTable* GetConversionTable() const { return m_conversionTable; }

  // Shows and reads the value without unit conversion and without leading
  // zeros; time formats take the value as its packed digits. Callers set
  // and clear it around one formatting or parsing.
  bool raw = false;

 private:
  const UnitConversion* LookUpEntry();
  template <class T>
  void FormatInteger(T v, unsigned size, bool leadingZeros, unsigned digits, unsigned decimals);
  void FormatFloating(double x, bool leadingZeros, unsigned digits, unsigned decimals);

  KPN::Utility::OptionalOwner<Value> m_value;
  boost::shared_ptr<Value> m_sharedValue;
  const ConversionTable* m_conversionTable = nullptr;
  std::uint16_t m_conversionIndex = NoConversion;
  std::uint16_t m_lastEntryIndex = NoEntry;
  std::uint8_t m_numberFormat = NumberFormat::Decimal;
  std::uint8_t m_decimalPlaces = 0;
  bool m_passwordMode = false;
  bool m_fixedMask = false;
  std::uint8_t m_unitDisplayMode = 0;
  std::string m_text;
};

// The readers behind ParseInto, exposed for the callers that read numbers
// without a formatter.
std::int64_t ParseSigned(bool raw, std::uint8_t numberFormat, const std::string& text);
std::uint64_t ParseUnsigned(bool raw, std::uint8_t numberFormat, const std::string& text);
double ParseDouble(bool raw, std::uint8_t numberFormat, const std::string& text);
float ParseFloat(bool raw, std::uint8_t numberFormat, const std::string& text);
std::int64_t ParseDuration(std::uint8_t numberFormat, const std::string& text);
