#include "users/rpc/ServiceHandlerKVB.h"

#include "users/GroupTable.h"
#include "users/PasswordCipher.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserChecks.h"
#include "users/UserDataBase.h"

#include "rpc/Exception.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace Usermanagement {
namespace Rpc {

bool ReadNotification(Q2Q::detail::MarshallReader& reader, Notification& notification) {
  Q2Q::detail::FieldReader fields(reader);
  if (!NotificationFields(fields, notification)) return false;
  if (notification.operation == NotificationId::CreateUserKVB) notification.user = notification.record.id;
  return true;
}

bool ServiceHandlerKVB::Handle(int, Q2Q::Token, boost::asio::const_buffer payload) {
  Notification notification;
  Q2Q::detail::MarshallReader reader(payload);
  const char* refused = nullptr;
  try {
    reader.Read8(notification.operation);
    if (!ReadNotification(reader, notification)) refused = "is not taken by a web process";
  } catch (const Q2Q::detail::MarshallReadBufferUnderflow&) {
    refused = "ended early";
  }
  if (refused) {
    Wipe(notification.password);
    KPN_LOG(kq::Logger::Log::Warning, "Usermanagement")
        << "User management notification " << unsigned(notification.operation) << " " << refused << "; dropped\n";
    return true;
  }
  KPN::Utility::WorkQueue::Instance().Post([notification]() mutable { ApplyNotification(notification); });
  Wipe(notification.password);
  return true;
}

namespace {

void Renumber(UserDataBase& users, const std::vector<UserIdName>& remaining) {
  for (const UserIdName& entry : remaining)
    if (User* user = users.FindUser(entry.name)) user->id = entry.id;
}

void StorePassword(User& user, const std::string& password) {
  PasswordBlock block;
  if (!user.dynamicPassword && !PasswordCipher::Encipher(1, password, block)) return;
  if (Checks::SetNewPassword(user, block, password)) user.passwordChanged = 1;
}

std::string IdsOf(const UserDataBase& users) {
  std::string ids;
  for (const auto& entry : users.GetUsers()) ids += " " + std::to_string(entry.second->id);
  return ids;
}

}  // namespace

void ApplyNotification(Notification& n) {
  const ScopedWipe wipe(n.password);
  if (!Service::Exists() || !Service::Instance().IsInitialised()) return;
  using namespace NotificationId;
  UserDataBase& users = UserDataBase::Instance();
  User* user = n.operation == CreateUserKVB ? nullptr : users.FindUserById(n.user);
  switch (n.operation) {
    case ResetBadLoginsKVB:
      if (user) user->badLogins = 0;
      break;
    case ChangePasswordKVB:
      if (user) StorePassword(*user, n.password);
      break;
    case RegisterBadLoginsKVB:
      if (user) {
        user->badLogins = n.count;
        const bool lock = (n.flags & User::kLocked) != 0;
        user->SetFlags(n.flags & ~User::kLocked);
        users.RegisterBadLogin(*user, lock, false);
      }
      break;
    case AgeingStartKVB:
      if (user) user->ageingDay = n.day;
      break;
    case CreateUserKVB:
      if (!users.FindUser(n.record.name) && !users.FindUserById(n.record.id)) {
        if (std::unique_ptr<User> made = FromWireRecord(n.record, users.historyDepth)) {
          const std::string name = made->name;
          if (users.Insert(made.release())) {
            SystemMessage::UserCreateSucceeded(name);
            if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogNewUser(name);
          }
        }
      }
      break;
    case DeleteUserKVB:
      LogoutIfCurrent(user);
      if (user) users.DeleteUser(std::string(user->name), true, false);
      user = nullptr;
      Renumber(users, n.remaining);
      break;
    case LockUserKVB:
      LogoutIfCurrent(user);
      if (user) users.LockUser(user, true, false);
      break;
    case UnlockUserKVB:
      if (user) users.UnlockUser(user, true, false);
      break;
    case ChangeGroupKVB:
      if (Group* group = user ? GroupTable::Instance().GetGroup(n.group) : nullptr)
        users.ChangeGroup(*user, *group, true, false);
      break;
    case ChangeLanguageKVB:
      if (user) users.SetUserLanguage(*user, n.language, false, false);
      break;
    default: break;
  }
  KPN_LOG(kq::Logger::Log::Info, "Usermanagement")
      << "User management notification " << unsigned(n.operation) << " for user " << n.user
      << (user || n.operation == CreateUserKVB || n.operation == DeleteUserKVB ? "" : " (not in this process)") << ", "
      << users.GetUserCount() << " user(s) known with ids" << IdsOf(users)
      << (user && user->locked ? ", the user is locked" : "") << "\n";
}

}  // namespace Rpc
}  // namespace Usermanagement
