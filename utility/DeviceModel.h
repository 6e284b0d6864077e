// The device's model text, parsed into its family and number.
#pragma once

#include <cstdint>
#include <string>

namespace KPN {
namespace Utility {

// Family of a model prefix: 0 "HK", 1 "HL", 2 "HM", 3 "Desktop", 4 any other
// (exact, case-sensitive comparisons).
int32_t ClassifyDeviceFamily(const std::string& prefix);

// The device's model text, at most 100 characters; this runtime runs on a
// desktop machine, whose model text is "Desktop".
std::string ReadDeviceModelText();

class DeviceModel {
 public:
  static constexpr int32_t kNoModel = 5;

  // The model of this device.
  DeviceModel();
  // The model of a given model text ("HK-102", "Desktop").
  explicit DeviceModel(const std::string& modelText);

  int32_t GetFamily() const { return m_family; }
  int32_t GetNumber() const { return m_number; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetCompactName() const { return m_compactName; }

 private:
  void Parse(const std::string& modelText);

  int32_t m_family;
  int32_t m_number;
  std::string m_name;
  std::string m_compactName;
};

}  // namespace Utility
}  // namespace KPN
