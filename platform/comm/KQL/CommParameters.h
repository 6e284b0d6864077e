// The parameters of one communication as comm.ini gives them: positional
// text fields (the order is fixed, see platform/comm/README.md) and every
// entry of the communication's section.
#pragma once

#include <map>
#include <string>

namespace KQL {
namespace ConfigFile {

struct CommParameters {
  std::string name;                     // 1
  std::string driver;                   // 2
  std::string addressMode;              // 3 "numeric" or "symbolic"
  std::string lifeTimeCycle;            // 4 seconds, decimal text
  std::string updateCycle;              // 5 milliseconds
  std::string address;                  // 6 PLC address (host, station)
  std::string typeFamily;               // 7 communication kind, bits 16-31
  std::string typeKind;                 // 8 bits 8-15
  std::string typeVariant;              // 9 bits 0-7
  std::string syncTimeout;              // 10 milliseconds
  std::string serialInterface;          // 11
  std::string reserved12;               // 12
  std::string reserved13;               // 13
  std::string reserved14;               // 14
  std::string reserved15;               // 15
  std::string startupErrorDisableTime;  // 16 seconds
  // Every key of the section with its text.
  std::map<std::string, std::string> settings;

  // Field n (1-based) of the list above; an empty text beyond it.
  const std::string& Field(unsigned n) const;
  std::string& Field(unsigned n);
};

}  // namespace ConfigFile
}  // namespace KQL
