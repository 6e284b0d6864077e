// Failures of the driver library.
#pragma once

#include <stdexcept>
#include <string>

namespace KQL {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& text) : std::runtime_error(text) {}
};

// A setting whose text is not the number it must be.
class BadConversion : public Exception {
 public:
  explicit BadConversion(const std::string& text) : Exception("Conversion of '" + text + "' to numeric type failed") {}
};

// Converts a signed 32-bit decimal number (optional sign, digits only);
// throws BadConversion otherwise.
int ToInt32(const std::string& text);

}  // namespace KQL
