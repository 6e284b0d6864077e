#pragma once
// One tag value as screens show it: the value formatter with the kind that
// tells keyboards for different value kinds apart. Value texts share one
// object between their value list and their template.

#include "project/format/ValueFormatter.h"

#include <cstdint>

class DisplayableValue : public ValueFormatter {
 public:
  using ValueFormatter::ValueFormatter;

  // The data type code of the formatted value; 3 without a value (the
  // kind keyboards use when nothing is edited).
  std::uint8_t GetKind() const;
};
