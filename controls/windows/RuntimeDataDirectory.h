// The runtime's data directory, made at boot (only its last component: a
// missing parent leaves it uncreated, which is logged and no error), and
// the name of the process's own temporary data folder beside it.
#pragma once

#include "utility/TempDataFolder.h"

#include <string>

namespace KPN {
namespace Controls {

class RuntimeDataDirectory {
 public:
  RuntimeDataDirectory(bool flag, const std::string& path);

  const std::string& GetPath() const { return m_path; }
  bool GetFlag() const { return m_flag; }
  const KPN::Utility::TempDataFolder& GetTempDataFolder() const { return m_temp; }
  // Whether the directory exists after the construction.
  bool Exists() const { return m_exists; }

 private:
  std::string m_path;
  bool m_flag;
  KPN::Utility::TempDataFolder m_temp;
  bool m_exists = false;
};

}  // namespace Controls
}  // namespace KPN
