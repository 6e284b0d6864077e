/*
 * Builds the simulated PLC's Settings from the texts of a property bag. FromBag runs each entry
 * through one chain of key tests, in which the first match stores the value and the small helpers
 * above it do the parsing. An entry that matches nothing is passed over silently; only a movement
 * rule that does not parse leaves a message, in `dynamicsErrors`.
 */
#include "platform/comm/kq/Simulation/Settings.h"

#include <boost/algorithm/string.hpp>

#include <cstdlib>
#include <vector>

namespace kq {
namespace Simulation {

namespace {

// Base 0 lets the prefix choose the notation: "16" and "0x10" both give 16, while "010" is octal
// and gives 8. Anything left after the digits makes it fail.
bool ToUnsigned(const std::string& text, unsigned long long& out) {
  std::string t = boost::algorithm::trim_copy(text);
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtoull(t.c_str(), &end, 0);
  return end && *end == '\0';
}

// Blanks around names, empty parts and duplicates drop out: "A, B,,A" gives A and B, and an empty
// text gives an empty set.
std::set<std::string> ToSet(const std::string& text) {
  std::vector<std::string> parts;
  boost::algorithm::split(parts, text, boost::algorithm::is_any_of(","));
  std::set<std::string> result;
  for (std::string& part : parts) {
    boost::algorithm::trim(part);
    if (!part.empty()) result.insert(part);
  }
  return result;
}

// Any other text, "2" included, counts as false.
bool IsTrue(const std::string& text) {
  std::string t = boost::algorithm::to_lower_copy(boost::algorithm::trim_copy(text));
  return t == "1" || t == "true" || t == "yes" || t == "on";
}

}  // namespace

Settings Settings::FromBag(const CommunicationPropertyBag& bag) {
  Settings s;
  Utility::ForEachText(bag, [&](const std::string& key, const std::string& value) {
    unsigned long long number = 0;
    // Needs at least one character after the prefix, so a bare "Value." is no match. `rest` is set
    // only on a match.
    auto prefixed = [&](const char* prefix, std::string& rest) {
      std::size_t n = std::char_traits<char>::length(prefix);
      if (key.compare(0, n, prefix) != 0 || key.size() == n) return false;
      rest = key.substr(n);
      return true;
    };
    std::string tag;
    // Parsing is part of the condition, so a number that does not parse, or a zero where one above
    // zero is needed, falls through the chain and leaves the default in place.
    if (key == "Name")
      s.name = value;
    else if (key == "TypeId" && ToUnsigned(value, number))
      s.kind = static_cast<std::uint32_t>(number);
    else if (key == "UpdateCycle" && ToUnsigned(value, number) && number > 0)
      s.updateCycleMs = static_cast<unsigned>(number);
    else if (key == "SyncTimeout" && ToUnsigned(value, number) && number > 0)
      s.syncTimeoutMs = static_cast<unsigned>(number);
    else if (key == "Missing")
      s.missing = ToSet(value);
    else if (key == "WriteOnly")
      s.writeOnly = ToSet(value);
    else if (key == "FailRead")
      s.failRead = ToSet(value);
    else if (key == "RejectTags")
      s.rejected = ToSet(value);
    else if (key == "ConnectionLost")
      s.connectionLost = IsTrue(value);
    else if (key == "ErrorInterval" && ToUnsigned(value, number) && number > 0)
      s.errorIntervalMs = static_cast<unsigned>(number);
    else if (key == "ErrorKind" && ToUnsigned(value, number))
      s.errorKind = static_cast<std::uint32_t>(number);
    else if (key == "ErrorText")
      s.errorText = value;
    else if (key == "RefuseCreation")
      s.refuseCreation = IsTrue(value);
    else if (key == "RefuseText")
      s.refuseText = value;
    else if (key == "ControlFile")
      s.controlFile = value;
    else if (key == "RecordFile")
      s.recordFile = value;
    else if (prefixed("BlockRead.", tag) && ToUnsigned(value, number))
      s.blockReadMs[tag] = static_cast<unsigned>(number);
    else if (prefixed("Access.", tag) && ToUnsigned(value, number))
      s.access[tag] = static_cast<std::uint32_t>(number);
    else if (prefixed("Value.", tag))
      s.initial[tag] = PlcValue::Parse(value);
    else if (prefixed("Ramp.", tag) || prefixed("Lag.", tag) || prefixed("Sine.", tag) || prefixed("Sawtooth.", tag)) {
      DynamicRule rule;
      std::string error;
      // Takes the whole key and not `tag`, because Parse reads the kind of rule from the prefix.
      // Accepted rules keep the order in which the bag hands them over.
      if (DynamicRule::Parse(key, value, rule, error))
        s.dynamics.push_back(rule);
      else
        s.dynamicsErrors.push_back(error);
    }
  });
  return s;
}

}  // namespace Simulation
}  // namespace kq
