#include "sysmsg/GroupChoiceDialog.h"

#include "utility/StringFunctions.h"

#include <algorithm>

namespace Usermanagement {

namespace {
const std::string kEmpty;
}

GroupChoiceDialog::GroupChoiceDialog(const GroupSourceAbs& source, int32_t right, int8_t sortMode) : m_source(source) {
  const int32_t acting = source.GetLoggedInGroup();
  const uint16_t count = source.GetGroupCount();
  for (uint16_t group = 0; group < count; ++group)
    if (source.MayActOnGroup(acting, group, right)) m_names.push_back(source.GetGroupName(group));
  if (sortMode < 0) return;
  std::stable_sort(m_names.begin(), m_names.end(), [sortMode](const std::string& a, const std::string& b) {
    const std::string la = KPN::Utility::ToLower(a), lb = KPN::Utility::ToLower(b);
    return sortMode >= 1 ? la < lb : lb < la;
  });
}

const std::string& GroupChoiceDialog::GetItemText(int32_t row, int32_t column) {
  if (row < 0 || row >= GetRowCount()) return kEmpty;
  const std::string& name = m_names[static_cast<std::size_t>(row)];
  if (column != 0) return name;
  m_mark = name == m_source.GetGroupValueText() ? "*" : "";
  return m_mark;
}

}  // namespace Usermanagement
