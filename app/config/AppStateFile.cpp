#include "app/config/AppStateFile.h"

#include <cstdio>
#include <fstream>

#include <boost/filesystem.hpp>

namespace {
bool IsDirectory(const std::string& path) {
  boost::system::error_code ec;
  return boost::filesystem::is_directory(path, ec);
}
}  // namespace

AppStateFile::AppStateFile() : AppState(true), m_buffer(32768) {}

AppStateFile::~AppStateFile() { SaveOnDestruction(); }

bool AppStateFile::Write() {
  if (m_path.empty() || IsDirectory(m_path)) return false;
  const std::string temp = m_path + ".tmp";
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
    if (std::rename(temp.c_str(), m_path.c_str()) != 0) {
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
  if (IsDirectory(m_path)) return false;
  std::ifstream in(m_path, std::ios::binary);
  if (in) out << in.rdbuf();
  return true;
}
