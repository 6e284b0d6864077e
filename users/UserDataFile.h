// The project's user data file (".pwm"): a 48-byte header and one
// fixed-size entry per user, the entry's number being the user's id. Single
// fields are rewritten in place, a new user is appended, a removed user is
// cut out by rewriting the file through a temporary one. The file is
// private (mode 0600) and its bytes are never logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Usermanagement {

class EnvironmentAbs;
class User;

class UserDataFile {
 public:
  static constexpr std::size_t kHeaderSize = 48;
  static constexpr std::size_t kFixedEntrySize = 76;

  static UserDataFile& Instance();

  // Moves the delivered file from the project's "data/" folder into the
  // storage folder, then reads and checks the header. False without a
  // file, with a short header or an entry size that does not match. An
  // entry count and next id that disagree are set from the entries.
  bool Open(EnvironmentAbs& environment);
  bool IsOpen() const { return !m_path.empty() && m_opened; }
  void Reset();

  // Entry k's fixed 76 bytes and its group words.
  bool ReadEntry(uint32_t k, std::vector<uint8_t>& fixed, std::vector<uint8_t>& groupWords);
  bool WriteEntry(const User& user);
  // Cuts the user's entry out and renumbers the entries behind it; the
  // file is replaced only as a whole. The new ids are given in renumbered
  // (old id -> new id, in entry order) for the caller to apply.
  bool RemoveEntry(const User& user, std::vector<std::pair<uint32_t, uint32_t>>& renumbered);
  bool WriteFlags(const User& user);
  bool WriteLanguage(const User& user);
  bool WriteBadLogins(const User& user);
  bool WriteAgeingDay(const User& user);
  bool WritePassword(const User& user);
  bool WriteGroup(const User& user);
  bool LoadHistory(User& user);

  const std::string& GetPath() const { return m_path; }
  uint32_t GetDataOffset() const { return m_dataOffset; }
  uint16_t GetCount() const { return m_count; }
  uint16_t GetMaxUsers() const { return m_maxUsers; }
  uint8_t GetHistoryDepth() const { return m_depth; }
  uint8_t GetGroupWords() const { return m_groupWords; }
  uint16_t GetEntrySize() const { return m_entrySize; }
  uint32_t GetNextId() const { return m_nextId; }

  // The whole entry of a user as it is stored.
  std::vector<uint8_t> BuildEntry(const User& user) const;

 private:
  UserDataFile() = default;
  bool WriteAt(const User* user, const std::vector<uint8_t>& bytes, uint32_t position);
  bool ReadAt(uint8_t* buffer, std::size_t count, uint64_t position);
  bool WriteField(const User& user, uint32_t offset, const std::vector<uint8_t>& bytes, bool marks);
  bool WriteCounters(uint16_t count, uint32_t nextId);
  bool RepairCounters();
  void Mark();

  std::string m_path;
  std::string m_markerPath;
  bool m_opened = false;
  uint32_t m_dataOffset = 0;
  uint16_t m_count = 0;
  uint16_t m_maxUsers = 0;
  uint8_t m_depth = 0;
  uint8_t m_groupWords = 0;
  uint16_t m_entrySize = 0;
  uint32_t m_nextId = 0;
};

}  // namespace Usermanagement
