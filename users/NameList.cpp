/*
 * Sorts names without regard to case by comparing lowercased copies, and gets the descending order
 * by swapping the arguments of the same comparison.
 */
#include "users/NameList.h"

#include "utility/StringFunctions.h"

#include <algorithm>

namespace Usermanagement {

namespace {

const std::string kEmpty;

}  // namespace

const std::string& NameList::At(int64_t index) const {
  // The unsigned cast turns -1 into a huge number, so one comparison covers both ends of the list.
  return uint64_t(index) < m_names.size() ? m_names[std::size_t(index)] : kEmpty;
}

bool NameList::Less(const std::string& a, const std::string& b) {
  const std::string x = KPN::Utility::ToLower(a), y = KPN::Utility::ToLower(b);
  return x < y;
}

void NameList::Sort() {
  if (m_mode < 0) return;
  if (m_mode >= 1)
    std::sort(m_names.begin(), m_names.end(), &NameList::Less);
  else
    std::sort(m_names.begin(), m_names.end(), [](const std::string& a, const std::string& b) { return Less(b, a); });
}

}  // namespace Usermanagement
