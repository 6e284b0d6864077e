/*
 * Takes a name and password to a logged-in user and decides whether a password change is due.
 * CheckLogin runs the user check, the password test and then LogIn, which makes the user current,
 * publishes the user tags and starts password ageing if it has not begun. AgeingStart is the step
 * that differs by process: the runtime writes the day to its file, a web process asks the runtime
 * by remote call. Failed passwords are counted through the group table.
 */
#include "users/LoginChecker.h"

#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "users/UserDataFile.h"
#include "users/rpc/Client.h"
#include "users/rpc/Server.h"
#include "users/rpc/ServiceHandlerKDX.h"
#include "users/rpc/ServiceHandlerKVB.h"

#include "platform/comm/DataModel/StoreHold.h"
#include "project/values/StringValue.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"

#include <boost/make_shared.hpp>

namespace Usermanagement {

namespace {

constexpr SystemMessage::Action kGoOn = SystemMessage::ActionContinue;

}  // namespace

// Sets user only once the name is not empty, and leaves it null for an unknown name. An unknown
// name raises the same message as a wrong password, so the answer does not tell which names exist.
bool LoginChecker::CheckUser(const std::string& name, User*& user) {
  if (name.empty()) {
    SystemMessage::UsernameEmpty(kGoOn);
    return false;
  }
  user = UserDataBase::Instance().FindUser(name);
  if (!user) {
    SystemMessage::AuthenticationFailed(kGoOn);
    return false;
  }
  if (user->locked) {
    SystemMessage::UserIsLocked(user->name, kGoOn);
    return false;
  }
  return true;
}

bool LoginChecker::CheckLogin(const std::string& name, const std::string& password) {
  User* user = nullptr;
  if (!CheckUser(name, user)) return false;
  Service& service = Service::Instance();
  // An empty password never logs anybody in, whatever was stored.
  if (!password.empty() && service.VerifyPassword(*user, password)) {
    EnvironmentAbs* env = service.GetEnvironment();
    if (LogIn(*user, env && env->ServesWebProcesses())) return true;
    SystemMessage::AuthenticationFailed(kGoOn);
    return false;
  }
  SystemMessage::AuthenticationFailed(kGoOn);
  // An empty password also arrives here and counts as a failed login, unlike in CheckCredentials,
  // which turns it away before counting.
  GroupTable::Instance().RegisterBadLogin(*user);
  return false;
}

// Tests the credentials without changing the current user, the tags or the timers.
User* LoginChecker::CheckCredentials(const std::string& name, const std::string& password) {
  if (name.empty()) {
    SystemMessage::UsernameEmpty(kGoOn);
    return nullptr;
  }
  if (password.empty()) {
    SystemMessage::PasswordEmpty(kGoOn);
    return nullptr;
  }
  User* user = UserDataBase::Instance().FindUser(name);
  if (!user) {
    SystemMessage::AuthenticationFailed(kGoOn);
    return nullptr;
  }
  if (Service::Instance().VerifyPassword(*user, password)) return user;
  SystemMessage::AuthenticationFailed(kGoOn);
  GroupTable::Instance().RegisterBadLogin(*user);
  return nullptr;
}

bool LoginChecker::LogIn(User& user, bool notify) {
  Service& service = Service::Instance();
  UserDataBase& users = UserDataBase::Instance();
  EnvironmentAbs* env = service.GetEnvironment();
  // The user has to be current before the logout time is fetched below, because that time comes
  // from the current group.
  users.SetCurrentUser(&user);
  {
    // The tags are set, then written one after the other: until their
    // writes end, a read of the PLC must not bring back the user before.
    DataModel::StoreHold hold;
    service.SetCurrentUserText(user.name);
    if (Value* group = service.GetCurrentGroupTag())
      group->Set(static_cast<unsigned short>(user.group ? user.group->number : 0));
    service.WriteUserTags();
  }
  // Day 0 means ageing has not started. The day is set before AgeingStart, which passes on the
  // value it finds in the user, and goes back to 0 on failure so that the next login tries again.
  if (user.ageingDay == 0) {
    user.ageingDay = env ? env->Today() : 0;
    if (!AgeingStart(user, notify)) {
      user.ageingDay = 0;
      return false;
    }
  }
  users.ApplyUserLanguage();
  users.ResetBadLogins(user, true);
  if (env) {
    // The group's time is in seconds and the timer takes milliseconds: 300 becomes 300000. Without
    // a time the result is 0, which turns the timer off.
    env->SetLogoutTimeout(int32_t(GroupTable::Instance().GetLogoutTime() * 1000));
    env->ResetInactivityTimers();
  }
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogUserLogin(user.name);
  return true;
}

LoginCheckerKDX::LoginCheckerKDX(const boost::shared_ptr<Q2Q::RpcClient>& rpc, bool serving) {
  // Without a link there is no server object, and AgeingStart then only writes the file.
  if (!rpc) return;
  m_server = boost::make_shared<Rpc::Server>(rpc);
  if (serving) m_registration.Bind(rpc, Rpc::ServiceId, boost::make_shared<Rpc::ServiceHandlerKDX>(m_server));
}

LoginCheckerKDX::~LoginCheckerKDX() = default;

bool LoginCheckerKDX::AgeingStart(User& user, bool notify) {
  const bool written = UserDataFile::Instance().WriteAgeingDay(user);
  // Web processes are told only after the day is in the file; the result reports the write alone.
  if (written && notify && m_server) m_server->AgeingStart(user.id, user.ageingDay);
  return written;
}

LoginCheckerKVB::LoginCheckerKVB(const boost::shared_ptr<Q2Q::RpcClient>& rpc)
    : m_client(boost::make_shared<Rpc::Client>(rpc)) {
  if (rpc) m_registration.Bind(rpc, Rpc::ServiceId, boost::make_shared<Rpc::ServiceHandlerKVB>());
}

LoginCheckerKVB::~LoginCheckerKVB() = default;

// The notify flag has no use here; any nonzero answer from the runtime counts as success.
bool LoginCheckerKVB::AgeingStart(User& user, bool) { return m_client->AgeingStart(user.id, user.ageingDay) != 0; }

bool IsPasswordChangeRequired(User* user) {
  if (!user) return false;
  Group* group = user->group;
  // The first-login rule comes before ageing and raises no message of its own.
  if (group && group->Has(Group::kFirstLogin) && !user->passwordChanged) return true;
  if (!group || !group->Has(Group::kAgeingPeriod)) return false;
  EnvironmentAbs* env = Service::Instance().GetEnvironment();
  const uint32_t today = env ? env->Today() : 0;
  if (user->ageingDay == 0) {
    user->ageingDay = today;
    return false;
  }
  // With day 9000 and a period of 90, day 9089 gives 89 and the password still holds; day 9090
  // gives 90 and it has expired.
  if (today - user->ageingDay < group->Get(Group::kAgeingPeriod)) return false;
  SystemMessage::PasswordExpired(kGoOn);
  return true;
}

}  // namespace Usermanagement
