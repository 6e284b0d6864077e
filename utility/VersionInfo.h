// The version text shown for -version and the text that names the project's
// and the runtime's compiler versions when a project does not fit.
#pragma once

#include <cstdint>
#include <string>

namespace KPN {
namespace Utility {

class VersionInfo {
 public:
  // The compiler version this runtime reads projects of.
  static constexpr uint32_t kRuntimeCompilerVersion = 10006027u;
  // The runtime's own version, as built in.
  static const char* const kRuntimeVersionText;

  // Runtime version and runtime compiler version.
  explicit VersionInfo(uint32_t runtimeCompilerVersion);
  // Project compiler version next to the runtime compiler version.
  VersionInfo(uint32_t projectCompilerVersion, uint32_t runtimeCompilerVersion);
  ~VersionInfo();

  std::string GetText() const { return m_text; }

  // Composes a packed decimal version (major, minor, build digits) as
  // "major.minor [build] (number)" and appends it to the text.
  void AppendVersion(uint32_t packedVersion);

 private:
  uint32_t m_projectVersion;
  uint32_t m_runtimeVersion;
  std::string m_major;
  std::string m_minor;
  std::string m_build;
  std::string m_text;
};

}  // namespace Utility
}  // namespace KPN
