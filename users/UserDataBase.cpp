/*
 * Owns the process's users and carries out what the user dialogs ask for. Init chooses the store
 * by the kind of process, and the dialog methods resolve the name and group before handing the
 * change to that store, so a store must be set before they run. Setting or clearing the current
 * user also moves the current group in GroupTable. The dynamic-password section is resolved by
 * user id, so the users must be loaded before it is read.
 */
#include "users/UserDataBase.h"

#include "users/ByteReader.h"
#include "utility/ByteOrder.h"
#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserStoreKDX.h"
#include "users/UserStoreKVB.h"
#include "users/rpc/Client.h"
#include "users/rpc/Server.h"

#include "platform/wince/HostFile.h"
#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"

#include <boost/make_shared.hpp>
#include <openssl/crypto.h>

namespace Usermanagement {

using KPN::Utility::AppendLe32;
using KPN::Utility::ReadLe16;
using KPN::Utility::ReadLe32;

namespace {

// Holding the object in a slot lets Exists ask without creating it and Destroy end it early; a
// later Instance call makes a new one that needs Init again.
std::unique_ptr<UserDataBase>& Slot() {
  static std::unique_ptr<UserDataBase> base;
  return base;
}

// Bytes outside A to Z stay as they are, so names that differ in the case of a non-ASCII letter
// count as different.
int Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

bool NameLess::operator()(const std::string& a, const std::string& b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Neither of "Anna" and "ANNA" sorts before the other, so the map takes them for one name.
    const int x = Fold(static_cast<unsigned char>(a[i])), y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

UserDataBase& UserDataBase::Instance() {
  if (!Slot()) Slot().reset(new UserDataBase);
  return *Slot();
}

bool UserDataBase::Exists() { return Slot() != nullptr; }

void UserDataBase::Destroy() { Slot().reset(); }

UserDataBase::~UserDataBase() {
  WipeNewPasswords();
  DestroyUsers();
}

void UserDataBase::Init(EnvironmentAbs& environment) {
  m_environment = &environment;
  const boost::shared_ptr<Q2Q::RpcClient> rpc = environment.GetRpcClient();
  // Outside the web process the RPC connection is optional: without one the store gets a null
  // server.
  if (environment.IsWebProcess())
    m_store.reset(new UserStoreKVB(*this, boost::make_shared<Rpc::Client>(rpc)));
  else
    m_store.reset(
        new UserStoreKDX(*this, rpc ? boost::make_shared<Rpc::Server>(rpc) : boost::shared_ptr<Rpc::Server>()));
}

void UserDataBase::SetStore(std::unique_ptr<UserStore> store) { m_store = std::move(store); }

bool UserDataBase::LoadUsers() {
  // Having no groups or no store means nothing is loaded, and that counts as success.
  if (GroupTable::Instance().GetGroupCount() == 0 || !m_store) return true;
  return m_store->Load();
}

User* UserDataBase::FindUser(const std::string& name) const {
  const auto found = m_users.find(name);
  return found == m_users.end() ? nullptr : found->second;
}

User* UserDataBase::FindUserById(uint32_t id) const {
  // The map is ordered by name, so a search by id has to walk through it.
  for (const auto& entry : m_users)
    if (entry.second->id == id) return entry.second;
  return nullptr;
}

User* UserDataBase::GetUserAt(std::size_t index) const {
  // The index follows the name order of the map, so adding or removing a user can shift the users
  // behind it.
  if (index >= m_users.size()) return nullptr;
  auto it = m_users.begin();
  std::advance(it, std::ptrdiff_t(index));
  return it->second;
}

int64_t UserDataBase::GetUserIdAt(std::size_t index) const {
  const User* user = GetUserAt(index);
  // Every 32-bit id fits into the wider type as a positive number or zero, so -1 cannot be
  // mistaken for one.
  return user ? int64_t(user->id) : -1;
}

bool UserDataBase::Insert(User* user) {
  // The map keeps its own copy of the name as key; changing a user's name later would leave the
  // user filed under the old one.
  if (!m_users.emplace(user->name, user).second) {
    delete user;
    return false;
  }
  return true;
}

bool UserDataBase::RemoveUserByName(const std::string& name) {
  const auto found = m_users.find(name);
  if (found == m_users.end()) return false;
  // Cleared before the delete, so the current user never points to a destroyed object.
  if (found->second == m_current) m_current = nullptr;
  delete found->second;
  // Erasing by iterator avoids reading the name again, which may be a reference to the deleted
  // user's own string.
  m_users.erase(found);
  if (!m_store || m_store->KeepsUserFiles()) WriteDynamicPasswords();
  return true;
}

bool UserDataBase::SetCurrentUser(User* user) {
  if (!user) {
    // A null user amounts to a logout and is reported as false.
    ClearCurrentUser();
    return false;
  }
  m_current = user;
  GroupTable::Instance().SetCurrentGroup(user->group);
  return true;
}

void UserDataBase::ClearCurrentUser() {
  // The language goes back to the default only when the project ties it to the user; the user and
  // group are cleared in either case.
  if (Service::Exists() && Service::Instance().HasUserLanguage() && m_environment)
    m_environment->ChangeLanguage(m_environment->GetDefaultLanguage());
  m_current = nullptr;
  GroupTable::Instance().ClearCurrentGroup();
}

// The result tells whether somebody is logged in, not whether the language was changed.
bool UserDataBase::ApplyUserLanguage() {
  if (m_current && Service::Exists() && Service::Instance().HasUserLanguage() && m_environment)
    m_environment->ChangeLanguage(m_current->language);
  return m_current != nullptr;
}

void UserDataBase::CollectUserIdsOfGroup(uint16_t group, std::vector<uint32_t>& ids) const {
  for (const auto& entry : m_users)
    if (entry.second->group && entry.second->group->id == group) ids.push_back(entry.second->id);
}

void UserDataBase::CollectLockedUserIds(std::vector<uint32_t>& ids, uint8_t right) const {
  for (const auto& entry : m_users)
    if (entry.second->locked && GroupTable::Instance().MayActOnGroup(m_current, entry.second->group, right))
      ids.push_back(entry.second->id);
}

Group* UserDataBase::GetSelectedGroup() const {
  if (selectedGroup.empty()) {
    SystemMessage::NoGroupSelected(SystemMessage::ActionContinue);
    return nullptr;
  }
  Group* group = GroupTable::Instance().FindGroupByName(selectedGroup);
  if (!group) SystemMessage::Error("Group selection failed", SystemMessage::ActionContinue);
  return group;
}

void UserDataBase::DestroyUsers() {
  // The map holds plain pointers that this class owns, so the current user is dropped before they
  // are deleted.
  m_current = nullptr;
  for (auto& entry : m_users) delete entry.second;
  m_users.clear();
}

bool UserDataBase::ReadDynamicPasswords(std::istream& in, uint32_t offset) {
  m_dynamicCount = 0;
  // The offset is remembered before anything can fail, because WriteDynamicPasswords later writes
  // to the same place.
  m_dynamicOffset = offset;
  m_dynamicSectionRead = true;
  // An earlier read may have left the stream at its end or failed, and seeking would then not
  // work.
  in.clear();
  in.seekg(offset);
  std::vector<uint8_t> b;
  if (!in || !ReadBytes(in, b, 4)) return false;
  // The section is a four-byte head with the count in its first two bytes, then eight bytes per
  // user, the user id and the tag id: two users take 20 bytes.
  const uint16_t count = ReadLe16(&b[0]);
  for (uint16_t k = 0; k < count; ++k) {
    if (!ReadBytes(in, b, 8)) return false;
    User* user = FindUserById(ReadLe32(&b[0]));
    if (!user) {
      SystemMessage::Error("There is a problem resolving the dynamic password. The user login might not work.",
                           SystemMessage::ActionContinue);
      return false;
    }
    user->dynamicTagId = ReadLe32(&b[4]);
    // The tag id stays with the user even when no tag is found, since writing the section back
    // needs it.
    user->dynamicTag = ValueManager::Instance()->GetValue(user->dynamicTagId);
    if (user->dynamicTag) user->dynamicTag->SetUserLogged(false);
    ++m_dynamicCount;
  }
  return true;
}

bool UserDataBase::WriteDynamicPasswords() {
  // With no assignments, or before the section has been read, there is no known place to write to,
  // and doing nothing counts as success.
  if (m_dynamicCount == 0 || !m_dynamicSectionRead || !m_environment) return true;
  // The head is reserved here and the count filled in after the loop, low byte first: 258 users
  // give the bytes 2 and 1.
  std::vector<uint8_t> bytes(4, 0);
  uint16_t count = 0;
  for (const auto& entry : m_users) {
    if (!entry.second->dynamicPassword) continue;
    AppendLe32(bytes, entry.second->id);
    AppendLe32(bytes, entry.second->dynamicTagId);
    ++count;
  }
  bytes[0] = uint8_t(count);
  bytes[1] = uint8_t(count >> 8);
  m_dynamicCount = count;
  // In place, without truncation: the rest of the project file stays.
  wince::HostFile file(m_environment->GetProjectFilePath(), wince::HostFile::Write);
  if (!file.Ok()) return false;
  bool good = file.WriteAt(bytes.data(), bytes.size(), m_dynamicOffset);
  // Close comes first in the expression so that it runs even after a failed write, and its own
  // failure counts too.
  good = file.Close() && good;
  return good;
}

void UserDataBase::WipeNewPasswords() {
  Wipe(newPassword);
  Wipe(confirmation);
}

const std::string& UserDataBase::DialogText(int which) {
  // The argument must be 0 to 2, which select the built-in texts -8, -9 and -10. The returned
  // reference shows the new text after the next call with the same number.
  std::string& text = dialogTexts[which];
  text = m_environment ? m_environment->GetBuiltInText(-8 - which) : std::string();
  return text;
}

bool UserDataBase::CreateUserFromDialog() {
  // The comparison and the copy must come before the wipe, which empties both dialog values on
  // every path out.
  const bool same = newPassword == confirmation;
  const std::string password = newPassword;
  WipeNewPasswords();
  if (!same) {
    SystemMessage::PasswordConfirmationMismatch(SystemMessage::ActionContinue);
    return false;
  }
  Group* group = GetSelectedGroup();
  // GetSelectedGroup has already raised the message.
  if (!group) return false;
  return m_store->CreateUser(Service::Instance().userName, password, group, nullptr, true);
}

bool UserDataBase::ChangePasswordFromDialog(bool own) {
  const bool same = newPassword == confirmation;
  const std::string password = newPassword;
  WipeNewPasswords();
  // One's own password is the logged-in user's, never the one the dialog names.
  const std::string name = own && m_current ? m_current->name : Service::Instance().userName;
  if (own && !m_current) {
    // Each refusal in this method puts the pending script back to its initial -1; once the store
    // is called, this method leaves the value alone.
    pendingScript = -1;
    SystemMessage::NoActiveUser(SystemMessage::ActionContinue);
    return false;
  }
  if (name.empty()) {
    pendingScript = -1;
    SystemMessage::UsernameEmpty(SystemMessage::ActionContinue);
    return false;
  }
  User* user = FindUser(name);
  if (!user) {
    pendingScript = -1;
    SystemMessage::UserDoesNotExist(name, SystemMessage::ActionContinue);
    return false;
  }
  // Checked after the user lookup, so an unknown name is reported ahead of a mismatch.
  if (!same) {
    SystemMessage::PasswordConfirmationMismatch(SystemMessage::ActionContinue);
    pendingScript = -1;
    return false;
  }
  // For one's own password the last argument is true, which the store takes as its skip flag.
  return m_store->ChangePassword(*user, password, own);
}

// The dialogs pass false for skip and true for notify, here as for unlocking and changing the
// group.
bool UserDataBase::DeleteUserFromDialog() { return m_store->DeleteUser(Service::Instance().userName, false, true); }

bool UserDataBase::UnlockUserFromDialog() {
  const std::string& name = Service::Instance().userName;
  User* user = FindUser(name);
  if (!user) {
    SystemMessage::UserDoesNotExist(name, SystemMessage::ActionContinue);
    return false;
  }
  return m_store->UnlockUser(user, false, true);
}

bool UserDataBase::ChangeGroupFromDialog() {
  User* user = FindUser(Service::Instance().userName);
  if (!user) return false;
  Group* group = GetSelectedGroup();
  if (!group) return false;
  return m_store->ChangeGroup(*user, *group, false, true);
}

}  // namespace Usermanagement
