/*
 * Splits a model text such as "HK-102" at its dashes and derives family, number and compact name
 * from the first two parts.
 */
#include "utility/DeviceModel.h"

#include <cstdlib>
#include <vector>

namespace KPN {
namespace Utility {

int32_t ClassifyDeviceFamily(const std::string& prefix) {
  if (prefix == "HK") return 0;
  if (prefix == "HL") return 1;
  if (prefix == "HM") return 2;
  if (prefix == "Desktop") return 3;
  return 4;
}

std::string ReadDeviceModelText() { return "Desktop"; }

DeviceModel::DeviceModel() : m_family(kNoModel), m_number(0) { Parse(ReadDeviceModelText()); }

DeviceModel::DeviceModel(const std::string& modelText) : m_family(kNoModel), m_number(0) { Parse(modelText); }

void DeviceModel::Parse(const std::string& modelText) {
  const std::string text = modelText.substr(0, 100);
  // An empty text leaves the family at kNoModel (5), the number at 0 and both names empty.
  if (text.empty()) return;
  std::vector<std::string> tokens;
  size_t from = 0;
  while (from <= text.size()) {
    const size_t dash = text.find('-', from);
    const std::string token = text.substr(from, dash == std::string::npos ? std::string::npos : dash - from);
    // Empty parts are dropped, so "HK--102" yields the same family and number as "HK-102"; m_name
    // still keeps both dashes.
    if (!token.empty()) tokens.push_back(token);
    if (dash == std::string::npos) break;
    from = dash + 1;
  }
  const std::string prefix = tokens.size() > 0 ? tokens[0] : std::string();
  const std::string numeric = tokens.size() > 1 ? tokens[1] : std::string();
  m_name = text;
  m_compactName = prefix + numeric;
  if (!prefix.empty()) m_family = ClassifyDeviceFamily(prefix);
  // atoi stops at the first non-digit: "102A" gives 102, "A" gives 0.
  if (!numeric.empty()) m_number = std::atoi(numeric.c_str());
}

}  // namespace Utility
}  // namespace KPN
