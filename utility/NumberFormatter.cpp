#include "utility/NumberFormatter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace KPN {
namespace Utility {
namespace {

constexpr uint32_t kNumberWidth = 17;

std::string UnitAsShown(const std::string& unit) {
  std::string shown;
  shown.reserve(unit.size());
  for (size_t i = 0; i < unit.size(); ++i) {
    shown.push_back(unit[i]);
    if (unit[i] == '%' && i + 1 < unit.size() && unit[i + 1] == '%') ++i;
  }
  return shown;
}

bool HasUnit(int mode) { return mode == NumberFormatter::UnitAfter || mode == NumberFormatter::UnitAbove; }

uint32_t BufferSize(int mode, const std::string& unit) {
  return uint32_t(HasUnit(mode) ? kNumberWidth + unit.size() + 2 : kNumberWidth + 1);
}

}  // namespace

NumberFormatter::NumberFormatter(int mode, const std::string& unit)
    : LabelFormatterBase(BufferSize(mode, unit), std::string(), BufferSize(mode, unit)),
      m_mode(mode),
      m_unit(HasUnit(mode) ? UnitAsShown(unit) : std::string()) {}

const std::string& NumberFormatter::Format(const void* axisValue) {
  const double value = ReadDouble(axisValue);
  // Rounding through a five-decimal text keeps sums such as 0.1 + 0.2 from
  // showing their binary noise.
  char rounded[400];
  std::snprintf(rounded, sizeof rounded, "%.5f", value);
  if (std::strcmp(rounded, "-0.00000") == 0) std::strcpy(rounded, "0.00000");
  const double shown = std::strtod(rounded, nullptr);

  // "%.15G" needs at most 22 characters; the number is never cut.
  char number[32];
  std::snprintf(number, sizeof number, "%.15G", shown);

  m_text.clear();
  if (m_mode == UnitAbove) {
    m_text += m_unit;
    m_text += '\n';
    m_text += number;
  } else {
    m_text += number;
    if (m_mode == UnitAfter) {
      m_text += ' ';
      m_text += m_unit;
    }
  }
  return m_text;
}

}  // namespace Utility
}  // namespace KPN
