#include "app/config/AppStateFile.h"

#include <cstdio>
#include <fstream>

#include <boost/filesystem.hpp>

#include "utility/FileFunctions.h"

namespace {
bool IsDirectory(const std::string& path) {
  boost::system::error_code ec;
  return boost::filesystem::is_directory(path, ec);
}
}  // namespace

AppStateFile::AppStateFile() : AppState(true), m_buffer(32768) {}

AppStateFile::~AppStateFile() { SaveOnDestruction(); }

bool AppStateFile::Write() {
  if (m_path.empty()) return false;
  const std::string target = KPN::Utility::NativeFileName(m_path);
  if (IsDirectory(target)) return false;
  const std::string temp = target + ".tmp";
  try {
    std::ofstream out;
    out.rdbuf()->pubsetbuf(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    out.open(temp, std::ios::out | std::ios::trunc);
    if (!out) return false;
    bool written = Config::WriteIni(out, m_tree);
    out.close();
    if (!written || out.fail()) {
      std::remove(temp.c_str());
      return false;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
      std::remove(temp.c_str());
      return false;
    }
    return true;
  } catch (const std::exception&) {
    std::remove(temp.c_str());
    return false;
  }
}

bool AppStateFile::Read(std::ostream& out) {
  const std::string source = KPN::Utility::NativeFileName(m_path);
  if (IsDirectory(source)) return false;
  std::ifstream in(source, std::ios::binary);
  if (in) out << in.rdbuf();
  return true;
}
