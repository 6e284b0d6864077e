/*
 * Fills a section writer with two groups and stores its bytes through WriteBytes, which also
 * serves on its own.
 */
#include "tests/fuzz/support/UserGroups.h"

#include "tests/fixtures/UserSectionWriter.h"
#include "utility/PathFunctions.h"

#include <fstream>

namespace FuzzSupport {

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Keeps the path up to its last slash: "a/b.bin" gives "a/". Without a slash, npos + 1 wraps to
  // 0 and the folder is empty.
  KPN::Utility::CreatePath(path.substr(0, path.rfind('/') + 1));
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteTwoUserGroups(const std::string& path) {
  Fixtures::UserSectionWriter section;
  for (std::uint16_t i = 0; i < 2; ++i) {
    Fixtures::UserGroupSpec group;
    group.id = i;
    group.number = std::uint16_t(i + 1);
    group.nameTextId = 1;
    group.parameterFlags[2] = 1;
    group.parameterValues[2] = 3;
    // Group 0 gets the five low bits, group 1 none.
    group.rights = i == 0 ? 0x1F : 0;
    group.actsOn = {0, 1};
    group.rightsWords = {0xFFFFFFFFu};
    section.groups.push_back(group);
  }
  section.polarity = 0;
  WriteBytes(path, section.BuildStandalone());
}

}  // namespace FuzzSupport
