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

    const std::string& GetPath() const { return path_; }
    bool GetFlag() const { return flag_; }
    const KPN::Utility::TempDataFolder& GetTempDataFolder() const { return temp_; }
    // Whether the directory exists after the construction.
    bool Exists() const { return exists_; }

private:
    std::string path_;
    bool flag_;
    KPN::Utility::TempDataFolder temp_;
    bool exists_ = false;
};

}  // namespace Controls
}  // namespace KPN
