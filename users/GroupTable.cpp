/*
 * Loads the groups from the project file and answers what the logged-in group may do. Read fills
 * parallel vectors: the rights byte, the act-on row and the rights bitmap are stored under the
 * group's id, while the groups themselves are appended in file order. Setting the current group
 * pushes its bitmap into the rights tags, and the permission checks combine the rights byte with
 * the act-on row. One table exists per process, created by the first Instance call.
 */
#include "users/GroupTable.h"

#include "users/ByteReader.h"
#include "utility/ByteOrder.h"
#include "users/EnvironmentAbs.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"

#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"

#include <memory>

namespace Usermanagement {

using KPN::Utility::ReadLe16;
using KPN::Utility::ReadLe32;

namespace {

std::unique_ptr<GroupTable>& Slot() {
  static std::unique_ptr<GroupTable> table;
  return table;
}

Value* LookUpTag(uint32_t id) { return ValueManager::Instance()->GetValue(id); }

}  // namespace

// A tag parameter whose tag was not found yields 0 here, yet IsPresent still reports it as
// present.
uint32_t GroupParameter::Get() const {
  if (kind == kConstant) return constant;
  if (kind == kTag && tag) return tag->GetUInt32();
  return 0;
}

GroupTable& GroupTable::Instance() {
  if (!Slot()) Slot().reset(new GroupTable);
  return *Slot();
}

bool GroupTable::Exists() { return Slot() != nullptr; }

void GroupTable::Destroy() { Slot().reset(); }

GroupTable::~GroupTable() { Clear(); }

// Deletes the groups, which the table owns; the tag values are only forgotten. Group pointers
// handed out earlier dangle afterwards, those held by users included.
void GroupTable::Clear() {
  for (Group* group : m_groups) delete group;
  m_groups.clear();
  m_rightsTags.clear();
  m_bitmaps.clear();
  m_rights.clear();
  m_actOn.clear();
  m_current = nullptr;
}

bool GroupTable::Read(std::istream& in, uint32_t offset) {
  Clear();
  in.clear();
  in.seekg(offset);
  std::vector<uint8_t> b;
  if (!in || !ReadBytes(in, b, 8)) return false;
  const uint32_t n = ReadLe16(&b[0]);
  const uint32_t g = b[4];
  // With bit 0 clear the bitmaps are stored complemented: a stored word 0xFFFFFFFE then means that
  // only right 0 is on.
  const bool inverted = (b[5] & 1) == 0;
  // Rounds up to whole 32-bit words: 32 groups need one word per row, 33 need two.
  const std::size_t rightWords = (n + 31) / 32, groupWords = (g + 31) / 32;
  if (!ReadBytes(in, b, 4 * std::size_t(n))) return false;
  for (uint32_t i = 0; i < n; ++i) m_rightsTags.push_back(LookUpTag(ReadLe32(&b[4 * i])));
  m_rights.assign(g, 0);
  m_actOn.assign(g, std::vector<uint8_t>());
  m_bitmaps.assign(g, std::vector<uint32_t>());
  for (uint32_t k = 0; k < g; ++k) {
    if (!ReadBytes(in, b, 32)) return false;
    // The unique_ptr frees the group when the id check returns early; after release the table owns
    // it and Clear deletes it.
    std::unique_ptr<Group> group(new Group);
    group->id = ReadLe16(&b[0]);
    // A group is found by using its id as the index: an id outside the
    // table would name no group, so the table is damaged.
    if (group->id >= g) return false;
    group->number = ReadLe16(&b[2]);
    if (Service::Exists() && Service::Instance().GetEnvironment())
      group->name = Service::Instance().GetEnvironment()->GetProjectText(ReadLe32(&b[4]));
    // Four flag bytes start at offset 8 and their four values at offset 12, so parameter 2 uses
    // byte 10 and the value at 20. Flag 1 means a constant, 3 a tag; with bit 0 clear the
    // parameter stays absent.
    for (int p = 0; p < Group::kParameterCount; ++p) {
      const uint8_t flag = b[8 + p];
      const uint32_t value = ReadLe32(&b[12 + 4 * p]);
      GroupParameter& parameter = group->parameters[p];
      if (!(flag & 1)) continue;
      if (flag & 2) {
        parameter.kind = GroupParameter::kTag;
        parameter.tag = LookUpTag(value);
      } else {
        parameter.kind = GroupParameter::kConstant;
        parameter.constant = value;
      }
    }
    m_rights[group->id] = b[28];
    m_groups.push_back(group.release());
    if (!ReadBytes(in, b, 4 * groupWords)) return false;
    std::vector<uint8_t> row(g, 0);
    for (uint32_t j = 0; j < g; ++j) row[j] = (ReadLe32(&b[4 * (j / 32)]) >> (j % 32)) & 1;
    m_actOn[m_groups.back()->id] = row;
    if (!ReadBytes(in, b, 4 * rightWords)) return false;
    std::vector<uint32_t> bitmap(rightWords);
    for (std::size_t w = 0; w < rightWords; ++w) bitmap[w] = inverted ? ~ReadLe32(&b[4 * w]) : ReadLe32(&b[4 * w]);
    m_bitmaps[m_groups.back()->id] = bitmap;
  }
  return true;
}

Group* GroupTable::GetGroup(std::size_t index) const { return index < m_groups.size() ? m_groups[index] : nullptr; }

uint16_t GroupTable::FindGroupIdByName(const std::string& name) const {
  for (const Group* group : m_groups)
    if (group->name == name) return group->id;
  // No index reaches 0xFFFF, since the group count is read from a single byte; FindGroupByName
  // therefore gets null from GetGroup for an unknown name.
  return 0xFFFF;
}

Group* GroupTable::FindGroupByName(const std::string& name) const { return GetGroup(FindGroupIdByName(name)); }

uint8_t GroupTable::GetRights(const Group& group) const { return group.id < m_rights.size() ? m_rights[group.id] : 0; }

void GroupTable::SetCurrentGroup(Group* group) {
  m_current = group;
  ApplyRightsTags();
}

// Sets every rights tag, so without a current group all of them go off. Tags that were not found
// keep their null place in the vector, because the position is the right's number: right 35 is bit
// 3 of word 1.
void GroupTable::ApplyRightsTags() {
  const bool known = m_current && m_current->id < m_bitmaps.size() && !m_bitmaps[m_current->id].empty();
  for (std::size_t i = 0; i < m_rightsTags.size(); ++i) {
    if (!m_rightsTags[i]) continue;
    const bool on = known && ((m_bitmaps[m_current->id][i / 32] >> (i % 32)) & 1);
    m_rightsTags[i]->Set(on);
  }
}

bool GroupTable::MayActOnGroup(const User* acting, const Group* target, uint8_t rights) const {
  if (rights == 0) return true;
  if (!acting || !acting->group || !target) return false;
  return MayGroupActOn(acting->group->id, target->id, rights);
}

// One shared bit is enough: asking for 0x03 passes for a group that holds only 0x01. The act-on
// row must allow the target as well.
bool GroupTable::MayGroupActOn(uint16_t from, uint16_t to, uint8_t rights) const {
  if (rights == 0) return true;
  if (from >= m_groups.size() || (GetRights(*m_groups[from]) & rights) == 0) return false;
  return from < m_actOn.size() && to < m_actOn[from].size() && m_actOn[from][to] != 0;
}

bool GroupTable::MayActOnAnyGroup(const User* acting, uint8_t rights) const {
  if (rights == 0) return true;
  if (!acting || !acting->group || (GetRights(*acting->group) & rights) == 0) return false;
  const uint16_t from = acting->group->id;
  if (from >= m_actOn.size()) return false;
  for (uint8_t allowed : m_actOn[from])
    if (allowed) return true;
  return false;
}

uint32_t GroupTable::GetLogoutTime() const { return m_current ? m_current->Get(Group::kLogoutTime) : 0; }

bool GroupTable::RefreshLogoutTime(const std::string& name) {
  Group* group = FindGroupByName(name);
  if (!group) {
    SystemMessage::Error("Refresh logout time failed", SystemMessage::ActionContinue);
    return false;
  }
  // Only the tag's value is refreshed; the running logout timer is not touched here.
  const GroupParameter& time = group->parameters[Group::kLogoutTime];
  if (time.kind != GroupParameter::kTag || !time.tag || !Service::Instance().GetEnvironment()) return false;
  return Service::Instance().GetEnvironment()->ReadTagSync(time.tag);
}

void GroupTable::RegisterBadLogin(User& user) {
  // A maximum of 0, or a user without a group, means failures are not counted. With a maximum of
  // 3, the third failure in a row is the first to be reported as having reached the limit.
  const uint32_t maximum = user.group ? user.group->Get(Group::kMaxFailedLogins) : 0;
  if (maximum == 0) return;
  user.badLogins = uint8_t(user.badLogins + 1);
  UserDataBase::Instance().RegisterBadLogin(user, user.badLogins >= maximum, true);
}

}  // namespace Usermanagement
