#pragma once
// What registering tags needs of the load: the communications, the project
// text table and the address-text list.

#include <string>
#include <vector>

namespace KPN {
namespace DeSer {
class StringMap;
namespace Tag {

class CommunicationSet;

struct RegistrationContext {
  CommunicationSet& communications;
  const StringMap& texts;
  const std::vector<std::string>& addressTexts;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
