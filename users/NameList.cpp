#include "users/NameList.h"

#include "utility/StringFunctions.h"

#include <algorithm>

namespace Usermanagement {

namespace {

const std::string kEmpty;

} // namespace

const std::string& NameList::At(int64_t index) const
{
    return uint64_t(index) < names_.size() ? names_[std::size_t(index)] : kEmpty;
}

bool NameList::Less(const std::string& a, const std::string& b)
{
    const std::string x = KPN::Utility::ToLower(a), y = KPN::Utility::ToLower(b);
    return x < y;
}

void NameList::Sort()
{
    if (mode_ < 0)
        return;
    if (mode_ >= 1)
        std::sort(names_.begin(), names_.end(), &NameList::Less);
    else
        std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) { return Less(b, a); });
}

} // namespace Usermanagement
