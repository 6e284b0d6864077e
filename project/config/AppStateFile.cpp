#include "project/config/AppStateFile.h"

#include <fstream>

#include <boost/filesystem.hpp>

#include "utility/FileFunctions.h"

namespace {
bool IsDirectory(const std::string& path) {
  boost::system::error_code ec;
  return boost::filesystem::is_directory(path, ec);
}
}  // namespace

AppStateFile::AppStateFile() : AppState(true) {}

AppStateFile::~AppStateFile() { SaveOnDestruction(); }

bool AppStateFile::Write() {
  if (m_path.empty()) return false;
  const std::string target = KPN::Utility::NativeFileName(m_path);
  if (IsDirectory(target)) return false;
  return KPN::Utility::WriteFileReplacing(target, [this](std::ostream& out) { return Config::WriteIni(out, m_tree); });
}

bool AppStateFile::Read(std::ostream& out) {
  const std::string source = KPN::Utility::NativeFileName(m_path);
  if (IsDirectory(source)) return false;
  std::ifstream in(source, std::ios::binary);
  if (in) out << in.rdbuf();
  return true;
}
