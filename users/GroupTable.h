// The project's user groups with their rights, login parameters and the
// act-on matrix, the rights tags of the logged-in group and that group.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class Value;

namespace Usermanagement {

class User;

// A login parameter of a group: absent, a constant or a tag's value.
struct GroupParameter {
  enum Kind : uint8_t { kAbsent, kConstant, kTag };
  Kind kind = kAbsent;
  uint32_t constant = 0;
  Value* tag = nullptr;

  bool IsPresent() const { return kind != kAbsent; }
  // 0 when absent (or when the tag has no value).
  uint32_t Get() const;
};

class Group {
 public:
  enum Parameter { kLogoutTime, kAgeingPeriod, kMaxFailedLogins, kFirstLogin, kParameterCount };

  uint16_t id = 0;
  uint16_t number = 0;
  std::string name;
  GroupParameter parameters[kParameterCount];

  uint32_t Get(Parameter p) const { return parameters[p].Get(); }
  bool Has(Parameter p) const { return parameters[p].IsPresent(); }
};

class GroupTable {
 public:
  // Right bits of a group.
  enum Right : uint8_t { kCreate = 0x01, kDelete = 0x02, kLockUnlock = 0x04, kChangeGroup = 0x08, kPassword = 0x10 };

  static GroupTable& Instance();
  static bool Exists();
  static void Destroy();

  // Reads the groups and rights at the offset; tag ids are looked up in
  // the process's tag value store. False when the table ends early.
  bool Read(std::istream& in, uint32_t offset);
  void Clear();

  std::size_t GetGroupCount() const { return m_groups.size(); }
  Group* GetGroup(std::size_t index) const;
  uint16_t FindGroupIdByName(const std::string& name) const;
  Group* FindGroupByName(const std::string& name) const;
  uint8_t GetRights(const Group& group) const;

  void SetCurrentGroup(Group* group);
  void ClearCurrentGroup() { SetCurrentGroup(nullptr); }
  Group* GetCurrentGroup() const { return m_current; }

  bool MayActOnGroup(const User* acting, const Group* target, uint8_t rights) const;
  bool MayActOnAnyGroup(const User* acting, uint8_t rights) const;
  // The same by group ids: the acting group's rights and its act-on row.
  bool MayGroupActOn(uint16_t acting, uint16_t target, uint8_t rights) const;
  // Seconds; 0 without a logged-in group or parameter.
  uint32_t GetLogoutTime() const;
  // Reads the group's logout time tag from the PLC; false for a constant.
  bool RefreshLogoutTime(const std::string& name);
  void RegisterBadLogin(User& user);

  // The rights tag values, for tests and diagnostics.
  const std::vector<Value*>& GetRightsTags() const { return m_rightsTags; }

  ~GroupTable();

 private:
  GroupTable() = default;
  void ApplyRightsTags();

  std::vector<Value*> m_rightsTags;
  std::vector<std::vector<uint32_t>> m_bitmaps;
  std::vector<Group*> m_groups;
  Group* m_current = nullptr;
  std::vector<uint8_t> m_rights;
  std::vector<std::vector<uint8_t>> m_actOn;
};

}  // namespace Usermanagement
