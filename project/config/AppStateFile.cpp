#include "project/config/AppStateFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <boost/filesystem.hpp>

#include "utility/FileFunctions.h"

namespace {
bool IsDirectory(const std::string& path) {
  boost::system::error_code ec;
  return boost::filesystem::is_directory(path, ec);
}

// The state file replaced by what `fill` writes; a directory in its place
// is left alone.
template <typename Fill>
bool ReplaceStateFile(const std::string& target, Fill fill) {
  if (IsDirectory(target)) return false;
  return KPN::Utility::WriteFileReplacing(target, fill);
}
}  // namespace

AppStateFile::AppStateFile() : AppState(true) {}

AppStateFile::~AppStateFile() { SaveOnDestruction(); }

bool AppStateFile::Write() {
  if (m_path.empty()) return false;
  return ReplaceStateFile(KPN::Utility::NativeFileName(m_path),
                          [this](std::ostream& out) { return Config::WriteIni(out, m_tree); });
}

std::future<bool> AppStateFile::WriteInBackground() {
  if (m_path.empty()) return std::future<bool>();
  // The text is taken here: the tree may change while it is written.
  std::ostringstream text;
  try {
    if (!Config::WriteIni(text, m_tree)) return std::future<bool>();
  } catch (const std::exception&) {
    return std::future<bool>();
  }
  const std::string target = KPN::Utility::NativeFileName(m_path);
  try {
    return std::async(std::launch::async, [target, text = text.str()] {
      return ReplaceStateFile(target, [&text](std::ostream& out) { return bool(out << text); });
    });
  } catch (const std::system_error&) {
    // No thread to spare: the caller writes at once.
    return std::future<bool>();
  }
}

bool AppStateFile::Read(std::ostream& out) {
  const std::string source = KPN::Utility::NativeFileName(m_path);
  if (IsDirectory(source)) return false;
  std::ifstream in(source, std::ios::binary);
  if (in) out << in.rdbuf();
  return true;
}
