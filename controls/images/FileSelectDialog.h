// The content of the file selection list: the files of one folder whose
// names match any of a ';'-separated list of patterns, sorted by name (case
// ignored) or by time, shown with or without their extension. The listing is
// taken once, when the model is made.
#pragma once

#include <string>
#include <vector>

#include "controls/foundation/DialogBase.h"
#include "utility/Directory.h"

namespace KPN {
namespace Controls {

class FileSelectDialog : public DialogBase {
 public:
  FileSelectDialog(const std::string& folder, const std::string& patterns, bool ascending, bool byName,
                   bool withoutExtension);

  std::string GetEntryText(uint32_t entry, uint32_t column) const override;

  // "a;b;" gives "a", "b" and "".
  static std::vector<std::string> SplitPatterns(const std::string& patterns);
  // The name without directory and without the text from its last '.' on.
  static std::string StripExtension(const std::string& name);

 private:
  Utility::Directory m_directory;
  bool m_withoutExtension;
  bool m_ascending;
  bool m_byName;
  std::vector<std::string> m_names;
};

}  // namespace Controls
}  // namespace KPN
