/*
 * Settles two touch values for lists, each in the same order: cached global, then registry value,
 * then a default picked by the touch controller's id. GetDragSensitivity and
 * GetScrollListAcceleration keep the result, even a fallback, so registry and controller are not
 * asked for it again until ResetTouchSettings. The values -1 and 0.0f lie outside the accepted
 * ranges and mark a setting as not yet read.
 */
#include "controls/lists/TouchSettings.h"

#include <cfloat>
#include <sstream>
#include <string>

#include "device/Hwapi.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"
#include "utility/RegistryKey.h"

namespace KPN {
namespace Controls {

namespace {

const char* const kKey = "SOFTWARE\\Dornvale\\Kaveno";
const uint32_t kNoId = 0xFFFFFFFFu;
const uint32_t kSlowController = 0x00050100u;

uint32_t g_controllerId = kNoId;
int32_t g_dragSensitivity = -1;
float g_acceleration = 0.0f;

// Tells a real factor from the 0.0f that stands for unread; the smallest registry value, 1, gives
// 0.001, well above this limit of about 0.00000012.
bool AccelerationRead(float value) { return value > FLT_MIN + FLT_EPSILON; }

// The low byte is ignored: 0x00050100 to 0x000501FF match, 0x00050200 does not.
bool IsSlowController(uint32_t id) { return (id & 0xFFFFFF00u) == kSlowController; }

// The DWORD value when it exists, has that type and lies in [low, high];
// false (after the message the case calls for) otherwise.
bool ReadDword(const char* name, uint32_t low, uint32_t high, const std::string& rangeText, uint32_t& out) {
  Utility::RegistryKey key(HKEY_LOCAL_MACHINE, kKey, false, false);
  if (!key.IsOpen()) {
    KPN_LOG(kq::Logger::Log::Warning, "RegistryKey")
        << "Key (" << kKey << ") in HKEY_LOCAL_MACHINE does not exist or other error";
    return false;
  }
  DWORD type = 0, size = 4, value = 0;
  const LONG result = Utility::RegQueryValue(key.Get(), name, &type, reinterpret_cast<BYTE*>(&value), &size);
  // A value of another type or length is refused, so what follows works on a full DWORD.
  if (result != ERROR_SUCCESS || type != REG_DWORD || size != 4) {
    KPN_LOG(kq::Logger::Log::Warning, "RegistryKey") << "There was an error while getting the value of label(" << name
                                                     << ") for key ( " << kKey << ") in HKEY_LOCAL_MACHINE";
    return false;
  }
  // Both bounds are accepted. Unlike an absent key or value, which is only logged, a value out of
  // range also raises a system message; in each case out stays untouched and the caller falls
  // back.
  if (value < low || value > high) {
    std::ostringstream text;
    text << "Invalid registry value ( " << value << " ) for HKEY_LOCAL_MACHINE\\" << kKey << "\\" << name
         << ". The value should be between " << rangeText;
    KPN_LOG(kq::Logger::Log::Warning, "RegistryKey") << text.str();
    SystemMessage::Error(text.str(), SystemMessage::ActionContinue);
    return false;
  }
  KPN_LOG(kq::Logger::Log::Info, "RegistryKey")
      << "Get value(" << value << ") of label(" << name << ") for key(" << kKey << ") in HKEY_LOCAL_MACHINE";
  out = value;
  return true;
}

int32_t ReadDragSensitivity() {
  uint32_t value = 0;
  // -1 lies outside 0..200, so a stored 0 remains a valid setting.
  return ReadDword("DragSensitivity", 0, 200, "0..200\n", value) ? int32_t(value) : -1;
}

float ReadScrollListAcceleration() {
  uint32_t value = 0;
  // Thousandths become a factor: 850 gives 0.85. The lower bound of 1 keeps a stored value apart
  // from the 0.0f returned on failure.
  return ReadDword("AnimationScrollListAcceleration", 1, 1000, "1..1000.\n", value) ? float(value * 0.001) : 0.0f;
}

float GetDefaultScrollListAcceleration() {
  const uint32_t id = GetTouchControllerId();
  if (id == kNoId) return 0.0f;
  return IsSlowController(id) ? 0.89f : 0.9f;
}

}  // namespace

uint32_t GetTouchControllerId() {
  // The controller is asked on every call, also after an earlier success.
  const HWAPI_Result result = HWAPI_TouchGetHwCfg(&g_controllerId);
  if (result == HWAPI_Success) {
    KPN_LOG(kq::Logger::Log::Info, "TouchInfo") << "HWAPI_TouchGetHwCfg(): SUCCESS - g_TouchControllerIdentification: "
                                                << "0x" << std::hex << g_controllerId << std::dec << "\n";
    return g_controllerId;
  }
  if (result == HWAPI_NotSupported) {
    KPN_LOG(kq::Logger::Log::Warning, "TouchInfo") << "HWAPI_TouchGetHwCfg(): This functionality is not supported";
  } else if (result == HWAPI_InvalidArgument) {
    KPN_LOG(kq::Logger::Log::Warning, "TouchInfo") << "HWAPI_TouchGetHwCfg(): Invalid argument passed.";
  } else {
    const std::string text = "HWAPI_TouchGetHwCfg(): Error during the operation.\n";
    KPN_LOG(kq::Logger::Log::Error, "TouchInfo") << text;
    SystemMessage::Error(text, SystemMessage::ActionContinue);
  }
  // Discards whatever the failed call may have left in the global.
  g_controllerId = kNoId;
  return kNoId;
}

int32_t GetDragSensitivity() {
  if (g_dragSensitivity == -1) {
    int32_t value = ReadDragSensitivity();
    if (value == -1) {
      const uint32_t id = GetTouchControllerId();
      if (id == kNoId) {
        KPN_LOG(kq::Logger::Log::Warning, "HHAPI_Touch")
            << "Failed to get the touch controller Identification - return default";
        value = 10;
      } else {
        // Id 0x00050112 gives 30, id 0x00060000 gives 10.
        value = IsSlowController(id) ? 30 : 10;
      }
    }
    g_dragSensitivity = value;
  }
  return g_dragSensitivity;
}

float GetScrollListAcceleration() {
  if (!AccelerationRead(g_acceleration)) {
    float factor = ReadScrollListAcceleration();
    if (!AccelerationRead(factor)) {
      factor = GetDefaultScrollListAcceleration();
      if (!AccelerationRead(factor)) {
        KPN_LOG(kq::Logger::Log::Warning, "HWAPI_Touch")
            << "Failed to get the touch controller Identification - return default value";
        // Reached only when no controller id was available, since both controller defaults pass
        // the check.
        factor = 0.9f;
      }
    }
    g_acceleration = factor;
  }
  return g_acceleration;
}

void ResetTouchSettings() {
  g_controllerId = kNoId;
  g_dragSensitivity = -1;
  g_acceleration = 0.0f;
}

}  // namespace Controls
}  // namespace KPN
