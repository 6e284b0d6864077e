// The name of a hardware API result code in UTF-8, for operator messages.
#pragma once

#include <string>

#include "device/Hwapi.h"

namespace KPN {
namespace Touch {

std::string GetHwapiResultText(HWAPI_Result code);

// "Touchscreen: Failed to <operation> due to <result name>".
std::string FailureText(const std::string& operation, HWAPI_Result code);

}  // namespace Touch
}  // namespace KPN
