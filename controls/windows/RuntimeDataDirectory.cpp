#include "controls/windows/RuntimeDataDirectory.h"
#include "platform/wince/HostFiles.h"

#include "utility/Log.h"

#include <cerrno>
#include <cstring>

namespace KPN {
namespace Controls {

RuntimeDataDirectory::RuntimeDataDirectory(bool flag, const std::string& path)
    : m_path(path), m_flag(flag), m_temp(true) {
  if (m_path.empty()) return;
  // Private to the runtime's user, as the temporary folders are.
  if (!wince::MakeHostFolder(m_path, 0700)) {
    const std::string why = wince::HostErrorText();
    KPN_LOG(kq::Logger::Log::Warning, "Application")
        << "Cannot create the runtime data directory " << m_path << ": " << why << "\n";
  }
  m_exists = wince::IsHostDirectory(m_path);
}

}  // namespace Controls
}  // namespace KPN
