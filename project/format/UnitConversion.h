#pragma once
// One unit conversion of the project: raw tag value to displayed number
// (multiplier, divisor, offset) and how that number is shown (digits,
// decimals, leading zeros, unit text).

#include <cstdint>
#include <functional>
#include <string>

class UnitConversion {
 public:
  enum Kind : std::uint8_t { KindNone = 0, KindScaleThenOffset = 1, KindOffsetThenScale = 2 };
  static constexpr std::size_t RecordSize = 28;

  UnitConversion() = default;
  virtual ~UnitConversion() = default;

  // Builds an entry from its 28-byte little-endian project record.
  static UnitConversion FromRecord(const std::uint8_t* record);

  double ToDisplay(double v, bool raw) const;
  std::int64_t ToDisplay(std::int64_t v, bool raw) const;
  std::uint64_t ToDisplay(std::uint64_t v, bool raw) const;
  double FromDisplay(double v, bool raw) const;
  std::int64_t FromDisplay(std::int64_t v, bool raw) const;
  std::uint64_t FromDisplay(std::uint64_t v, bool raw) const;

  // The entry converts and its offset is below 0.
  bool HasNegativeOffset() const { return kind != KindNone && offset < 0; }

  // The project text of the unit; empty when no text source is installed
  // or the text id is unknown.
  const std::string& GetUnitText() const;

  // The project's text table, installed by whoever holds it (the GUI runner)
  // while the project loads; like the table itself, used on the GUI thread.
  using TextSource = std::function<const std::string&(std::uint32_t textId)>;
  static void SetTextSource(TextSource source);

  using Wide = __int128;

  std::uint32_t word0 = 0;
  std::uint16_t word1 = 0;
  std::uint8_t kind = KindNone;
  std::uint8_t digits = 0;
  std::uint8_t decimals = 0;
  std::int32_t multiplier = 1;
  std::uint32_t divisor = 1;
  std::int64_t offset = 0;
  std::uint32_t unitTextId = 0;
  bool leadingZeros = false;

 private:
  Wide ScaledToDisplay(Wide raw) const;
  Wide ScaledFromDisplay(Wide display) const;
};
