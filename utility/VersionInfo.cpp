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
    : m_projectVersion(0), m_runtimeVersion(runtimeCompilerVersion) {
  const std::string builtIn = kRuntimeVersionText;
  const size_t colon = builtIn.find(':');
  m_text = "\nRuntime version \t:";
  m_text += colon == std::string::npos ? builtIn : builtIn.substr(colon + 1);
  m_text += "\nRuntime compiler version: ";
  AppendVersion(m_runtimeVersion);
}

VersionInfo::VersionInfo(uint32_t projectCompilerVersion, uint32_t runtimeCompilerVersion)
    : m_projectVersion(projectCompilerVersion), m_runtimeVersion(runtimeCompilerVersion) {
  m_text = "\nProject compiler version: ";
  AppendVersion(m_projectVersion);
  m_text += "\nRuntime compiler version: ";
  AppendVersion(m_runtimeVersion);
}

VersionInfo::~VersionInfo() = default;

void VersionInfo::AppendVersion(uint32_t packedVersion) {
  const std::string digits = std::to_string(packedVersion);
  size_t start = 0;
  if (digits.size() == 8 || digits.size() == 9) {
    start = digits.size() - 6;
    m_major = digits.substr(0, start);
  } else {
    m_major.clear();
  }
  m_minor = DigitsAt(digits, start, 3);
  m_build = DigitsAt(digits, start + 3, 3);
  StripLeadingZeros(m_major);
  StripLeadingZeros(m_minor);
  StripLeadingZeros(m_build);
  m_text += m_major + "." + m_minor + " [" + m_build + "] (" + digits + ")";
}

}  // namespace Utility
}  // namespace KPN
