#include "sysmsg/DeviceType.h"

#include "utility/DeviceModel.h"

namespace DeviceType {

std::string GetDeviceName() { return KPN::Utility::ReadDeviceModelText(); }

int32_t FamilyFromName(const std::string& prefix) { return KPN::Utility::ClassifyDeviceFamily(prefix); }

}  // namespace DeviceType
