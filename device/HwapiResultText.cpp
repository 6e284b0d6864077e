/*
 * Builds operator messages by setting the name of a hardware result code into a fixed English
 * sentence.
 */
#include "device/HwapiResultText.h"

namespace KPN {
namespace Touch {

std::string GetHwapiResultText(HWAPI_Result code) { return HWAPI_GetResultTextUtf8(code); }

std::string FailureText(const std::string& operation, HWAPI_Result code) {
  return "Touchscreen: Failed to " + operation + " due to " + GetHwapiResultText(code);
}

}  // namespace Touch
}  // namespace KPN
