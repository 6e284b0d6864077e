#pragma once
// Where the operator's choice of unit alternative per switchable conversion
// group is kept across restarts. The configuration implements it; tests and
// tools that keep no state use ConversionSettingsNull.

#include <cstdint>

class ConversionSettingsAbs {
 public:
  virtual ~ConversionSettingsAbs() = default;
  // Stored position of the current alternative of a switchable group.
  virtual std::uint16_t GetCurrentConversion(std::uint16_t groupNumber) = 0;
  // Stores a choice; a group number of 0xFFFF (not switchable) is ignored.
  virtual void SetCurrentConversion(std::uint16_t groupNumber, std::uint16_t current) = 0;
  virtual void SetCurrentConversionCount(std::uint16_t count) = 0;
};

class ConversionSettingsNull : public ConversionSettingsAbs {
 public:
  std::uint16_t GetCurrentConversion(std::uint16_t) override { return 0; }
  void SetCurrentConversion(std::uint16_t, std::uint16_t) override {}
  void SetCurrentConversionCount(std::uint16_t) override {}
};
