#include "controls/images/FileSelectDialog.h"

#include "utility/FileFunctions.h"

namespace KPN {
namespace Controls {

std::vector<std::string> FileSelectDialog::SplitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at = patterns.find(';'); at != std::string::npos; at = patterns.find(';', start)) {
    out.push_back(patterns.substr(start, at - start));
    start = at + 1;
  }
  out.push_back(patterns.substr(start));
  return out;
}

std::string FileSelectDialog::StripExtension(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

FileSelectDialog::FileSelectDialog(const std::string& folder, const std::string& patterns, bool ascending, bool byName,
                                   bool withoutExtension)
    : DialogBase(1), m_withoutExtension(withoutExtension), m_ascending(ascending), m_byName(byName) {
  const std::vector<std::string> list = SplitPatterns(patterns);
  if (!m_directory.OpenAndList(Utility::EnsureTrailingSlash(folder), list, false)) return;
  m_directory.Sort(m_ascending, m_byName);
  for (const Utility::DirectoryEntry& entry : m_directory.GetEntries())
    m_names.push_back(m_withoutExtension ? StripExtension(entry.name) : entry.name);
  SetEntryCount(static_cast<uint32_t>(m_names.size()));
}

std::string FileSelectDialog::GetEntryText(uint32_t entry, uint32_t) const {
  return entry < m_names.size() ? m_names[entry] : std::string();
}

}  // namespace Controls
}  // namespace KPN
