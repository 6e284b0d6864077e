#include "userlog/FilenamePrefixCreator.h"

#include "utility/FileFunctions.h"
#include "utility/StringFunctions.h"

#include <cstdio>
#include <random>
#include <vector>

namespace UL {

std::string FilenamePrefixCreatorDefault::operator()(const std::string&) const { return m_text; }

std::string FilenamePrefixCreatorWebUnique::operator()(const std::string& directory) const {
  std::vector<std::string> names;
  if (!KPN::Utility::ListDirectory(directory, names)) return std::string();
  for (std::string& name : names) name = KPN::Utility::ToLower(name);
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<unsigned> draw(0, 32767);
  for (;;) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", draw(random) + draw(random) * 32768u);
    const std::string candidate = m_text + "_web" + digits;
    const std::string lower = KPN::Utility::ToLower(candidate);
    bool taken = false;
    for (const std::string& name : names) taken = taken || name.compare(0, lower.size(), lower) == 0;
    if (!taken) return candidate;
  }
}

}  // namespace UL
