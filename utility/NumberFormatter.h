// Scale label of a number, alone, followed by its unit, or below it.
#pragma once

#include "utility/LabelFormatter.h"

namespace KPN {
namespace Utility {

class NumberFormatter : public LabelFormatterBase {
 public:
  enum Mode { NumberOnly = 0, UnitAfter = 1, UnitAbove = 2 };

  // The unit is shown as it is written, except that "%%" shows one "%"
  // (scales write the percent sign that way). The unit is never
  // interpreted as a format.
  NumberFormatter(int mode, const std::string& unit);

  // Rounds the value to five decimals (no negative zero) and writes it with
  // up to 15 significant digits, with the unit as the mode places it.
  const std::string& Format(const void* axisValue) override;

 private:
  int m_mode;
  std::string m_unit;
};

}  // namespace Utility
}  // namespace KPN
