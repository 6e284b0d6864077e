#include "utility/VersionInfo.h"

namespace KPN {
namespace Utility {

const char* const VersionInfo::kRuntimeVersionText = "10.6.13 (47549) ";

namespace {

// Digits [from, from + count) of the text; shorter or empty past its end.
std::string DigitsAt(const std::string& digits, size_t from, size_t count) {
  if (from >= digits.size()) return std::string();
  return digits.substr(from, count);
}

void StripLeadingZeros(std::string& part) {
  const size_t first = part.find_first_not_of('0');
  part = first == std::string::npos ? std::string("0") : part.substr(first);
}

}  // namespace

VersionInfo::VersionInfo(uint32_t runtimeCompilerVersion)
    : projectVersion_(0), runtimeVersion_(runtimeCompilerVersion) {
  const std::string builtIn = kRuntimeVersionText;
  const size_t colon = builtIn.find(':');
  text_ = "\nRuntime version \t:";
  text_ += colon == std::string::npos ? builtIn : builtIn.substr(colon + 1);
  text_ += "\nRuntime compiler version: ";
  AppendVersion(runtimeVersion_);
}

VersionInfo::VersionInfo(uint32_t projectCompilerVersion, uint32_t runtimeCompilerVersion)
    : projectVersion_(projectCompilerVersion), runtimeVersion_(runtimeCompilerVersion) {
  text_ = "\nProject compiler version: ";
  AppendVersion(projectVersion_);
  text_ += "\nRuntime compiler version: ";
  AppendVersion(runtimeVersion_);
}

VersionInfo::~VersionInfo() = default;

void VersionInfo::AppendVersion(uint32_t packedVersion) {
  const std::string digits = std::to_string(packedVersion);
  size_t start = 0;
  if (digits.size() == 8 || digits.size() == 9) {
    start = digits.size() - 6;
    major_ = digits.substr(0, start);
  } else {
    major_.clear();
  }
  minor_ = DigitsAt(digits, start, 3);
  build_ = DigitsAt(digits, start + 3, 3);
  StripLeadingZeros(major_);
  StripLeadingZeros(minor_);
  StripLeadingZeros(build_);
  text_ += major_ + "." + minor_ + " [" + build_ + "] (" + digits + ")";
}

}  // namespace Utility
}  // namespace KPN
