// One user of the project: name, enciphered password with its history,
// flags, language, group and the counters of login and ageing.
#pragma once

#include "users/PasswordCipher.h"

#include <cstdint>
#include <string>
#include <vector>

class Value;

namespace Usermanagement {

class Group;

struct HistoryEntry {
  uint32_t encoding = PasswordCipher::kUnusedEncoding;
  PasswordBlock block{};
};

class User {
 public:
  // Flag bits as the user data file and the wire keep them.
  enum Flags : uint16_t { kDynamic = 0x01, kAgeing = 0x02, kPasswordChanged = 0x04, kLocked = 0x08 };

  uint8_t dynamicPassword = 0;
  uint8_t ageing = 0;
  uint8_t locked = 0;
  uint8_t passwordChanged = 0;
  uint32_t id = 0;
  std::string name;
  uint32_t encoding = 0;
  PasswordBlock block{};
  Value* dynamicTag = nullptr;
  uint32_t dynamicTagId = 0;
  uint8_t language = 0;
  uint32_t ageingDay = 0;
  Group* group = nullptr;
  uint8_t badLogins = 0;

  uint16_t GetFlags() const;
  void SetFlags(uint16_t flags);

  void SetHistoryDepth(uint8_t depth);
  uint8_t GetHistoryDepth() const { return m_depth; }
  void PushHistory(uint32_t encoding, const PasswordBlock& block);
  void SetHistoryEntry(std::size_t j, uint32_t encoding, const PasswordBlock& block);
  // Beyond the depth: the unused encoding.
  HistoryEntry GetHistoryEntry(std::size_t j) const;
  // The current password moves into the history first.
  void SetPassword(uint32_t encoding, const PasswordBlock& block);

 private:
  std::vector<HistoryEntry> m_history;
  uint8_t m_depth = 0;
};

}  // namespace Usermanagement
