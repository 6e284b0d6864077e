#include "users/UserStoreKDX.h"

#include "users/ByteReader.h"
#include "users/EnvironmentAbs.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "users/User.h"
#include "users/UserChecks.h"
#include "users/UserDataBase.h"
#include "users/UserDataFile.h"

#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "utility/Charset.h"

#include <openssl/crypto.h>

#include <boost/regex.hpp>

#include <memory>

namespace Usermanagement {

namespace {

constexpr SystemMessage::Action kGoOn = SystemMessage::ActionContinue;
constexpr std::size_t kMaxNameUnits = 20;

UL::UserLogger* Log() { return UL::UserLogger::Instance(); }

UserDataFile& File() { return UserDataFile::Instance(); }

void CannotWrite() { SystemMessage::Error("Cannot write to user data file", kGoOn); }

uint32_t Today(UserDataBase& users) { return users.GetEnvironment() ? users.GetEnvironment()->Today() : 0; }

// Erases a typed password when the operation is done with it.
struct WipeOnExit {
    std::string& text;
    ~WipeOnExit() { Wipe(text); }
};

} // namespace

bool UserStoreKDX::Load()
{
    EnvironmentAbs* env = users_.GetEnvironment();
    if (!env || !File().Open(*env))
        return true;
    users_.maxUsers = File().GetMaxUsers();
    users_.historyDepth = File().GetHistoryDepth();
    std::vector<uint8_t> fixed, words;
    for (uint32_t k = 0; k < File().GetCount(); ++k) {
        if (!File().ReadEntry(k, fixed, words))
            break;
        std::unique_ptr<User> user(new User);
        user->id = Le32(&fixed[0]);
        user->SetFlags(Le16(&fixed[4]));
        user->language = fixed[6];
        user->badLogins = fixed[7];
        std::u16string name;
        for (std::size_t i = 0; i < kMaxNameUnits; ++i) {
            const char16_t unit = char16_t(Le16(&fixed[8 + 2 * i]));
            if (unit == 0)
                break;
            name.push_back(unit);
        }
        user->name = KPN::Utility::ToUtf8(name);
        user->ageingDay = Le32(&fixed[48]);
        user->encoding = user->dynamicPassword ? 1 : Le32(&fixed[52]);
        std::copy(fixed.begin() + 56, fixed.begin() + 76, user->block.begin());
        user->SetHistoryDepth(File().GetHistoryDepth());
        uint32_t groupId = 32u * File().GetGroupWords();
        for (std::size_t w = 0; w < File().GetGroupWords() && groupId == 32u * File().GetGroupWords(); ++w) {
            const uint32_t word = Le32(&words[4 * w]);
            for (uint32_t bit = 0; bit < 32; ++bit)
                if (word & (1u << bit)) {
                    groupId = uint32_t(32 * w + bit);
                    break;
                }
        }
        user->group = GroupTable::Instance().GetGroup(groupId);
        if (user->group)
            users_.Insert(user.release());
    }
    return true;
}

void UserStoreKDX::RegisterBadLogin(User& user, bool lock, bool notify)
{
    File().WriteBadLogins(user);
    if (lock) {
        if (&user == users_.GetCurrentUser())
            Service::Instance().Logout(true, false);
        LockUser(&user, true, notify);
        SystemMessage::AccountLockedAfterFailedLogins(kGoOn);
    }
}

bool UserStoreKDX::ResetBadLogins(User& user, bool)
{
    const uint8_t before = user.badLogins;
    user.badLogins = 0;
    if (!File().WriteBadLogins(user)) {
        user.badLogins = before;
        return false;
    }
    return true;
}

bool UserStoreKDX::UnlockUser(User* user, bool skipChecks, bool notify)
{
    if (!user)
        return false;
    if (!skipChecks && !Checks::MayUnlockUser(*user))
        return false;
    if (!ResetBadLogins(*user, notify))
        return false;
    user->locked = 0;
    if (!File().WriteFlags(*user)) {
        user->locked = 1;
        CannotWrite();
        return false;
    }
    SystemMessage::UserUnlockSucceeded(user->name);
    if (UL::UserLogger* log = Log())
        log->LogUnlockUser(user->name);
    return true;
}

bool UserStoreKDX::LockUser(User* user, bool skipChecks, bool)
{
    if (!user)
        return false;
    if (!skipChecks && (Checks::IsActiveUser(*user) || !Checks::MayLockUser(*user)))
        return false;
    const uint8_t before = user->locked;
    user->locked = 1;
    if (!File().WriteFlags(*user)) {
        user->locked = before;
        CannotWrite();
        return false;
    }
    if (!skipChecks)
        SystemMessage::UserLockSucceeded(user->name);
    if (UL::UserLogger* log = Log())
        log->LogLockUser(user->name);
    return true;
}

bool UserStoreKDX::ChangePassword(User& user, std::string password, bool skipChecks)
{
    WipeOnExit wipe{password};
    const int16_t script = users_.pendingScript;
    users_.pendingScript = -1;
    if (!Checks::MayChangePassword(user, skipChecks) || !Checks::IsPasswordLongEnough(password) ||
        !Checks::FitsCipher(password))
        return false;
    PasswordBlock block;
    if (!PasswordCipher::Encipher(user.encoding, password, block) &&
        !(user.dynamicPassword && PasswordCipher::Encipher(1, password, block))) {
        SystemMessage::Error("Failure: Cannot encipher password", kGoOn);
        return false;
    }
    if (!Checks::IsNewPasswordDifferent(user, block, password) || !CheckPasswordHistory(user, block, password))
        return false;
    const User before = user;
    if (!Checks::SetNewPassword(user, block, password))
        return false;
    user.passwordChanged = 1;
    user.ageingDay = Today(users_);
    if (!File().WritePassword(user) || !File().WriteFlags(user) || !File().WriteAgeingDay(user)) {
        // Memory keeps what the file holds: the old password stays valid.
        user = before;
        File().WritePassword(user);
        File().WriteFlags(user);
        File().WriteAgeingDay(user);
        CannotWrite();
        return false;
    }
    SystemMessage::PasswordChangeSucceeded(user.name);
    if (UL::UserLogger* log = Log())
        log->LogChangePassword(user.name);
    if (script >= 0 && users_.GetEnvironment())
        users_.GetEnvironment()->RunScript(script);
    return true;
}

bool UserStoreKDX::CreateUser(const std::string& name, const std::string& password, Group* group, User*, bool)
{
    if (name.empty()) {
        SystemMessage::UsernameEmpty(kGoOn);
        return false;
    }
    if (password.empty()) {
        SystemMessage::PasswordEmpty(kGoOn);
        return false;
    }
    if (!group || !GroupTable::Instance().MayActOnGroup(users_.GetCurrentUser(), group, GroupTable::kCreate)) {
        SystemMessage::NoPermissionToCreateUserInGroup(group ? group->name : std::string(), kGoOn);
        return false;
    }
    if (File().GetCount() >= File().GetMaxUsers()) {
        SystemMessage::UserLimitReached(kGoOn);
        return false;
    }
    if (users_.FindUser(name)) {
        SystemMessage::UserAlreadyExists(name, kGoOn);
        return false;
    }
    static const boost::regex pattern("^[a-zA-Z_][A-Za-z0-9_]*$");
    if (!boost::regex_match(name, pattern)) {
        SystemMessage::Error("The username has to start with '_' or letter and contain only '_' and letters [a-zA-Z] "
                             "and numbers [0-9]",
                             kGoOn);
        return false;
    }
    // The file keeps 20 UTF-16 units: a longer name would be stored cut.
    if (name.size() > kMaxNameUnits) {
        SystemMessage::Error("The username is too long. Type at most 20 characters", kGoOn);
        return false;
    }
    if (!Checks::IsPasswordLongEnough(password) || !Checks::FitsCipher(password))
        return false;
    std::unique_ptr<User> user(new User);
    if (!PasswordCipher::Encipher(1, password, user->block)) {
        SystemMessage::Error("Failure: Cannot encipher password", kGoOn);
        return false;
    }
    user->id = File().GetNextId();
    user->name = name;
    user->encoding = 1;
    user->group = group;
    user->SetHistoryDepth(File().GetHistoryDepth());
    for (std::size_t j = 0; j < File().GetHistoryDepth(); ++j)
        user->SetHistoryEntry(j, PasswordCipher::kUnusedEncoding, PasswordBlock{});
    user->ageing = group->Has(Group::kAgeingPeriod) ? 1 : 0;
    user->language = users_.GetEnvironment() ? users_.GetEnvironment()->GetCurrentLanguage() : 0;
    if (!File().WriteEntry(*user)) {
        CannotWrite();
        return false;
    }
    users_.Insert(user.release());
    SystemMessage::UserCreateSucceeded(name);
    if (UL::UserLogger* log = Log())
        log->LogNewUser(name);
    return true;
}

bool UserStoreKDX::DeleteUser(const std::string& name, bool skipChecks, bool)
{
    User* user = nullptr;
    if (!Checks::FindExistingUser(name, user) || !Checks::MayDeleteUser(*user, skipChecks))
        return false;
    std::vector<std::pair<uint32_t, uint32_t>> renumbered;
    if (!File().RemoveEntry(*user, renumbered)) {
        SystemMessage::Error("Cannot remove user entry from file", kGoOn);
        return false;
    }
    // Ids change in memory only now that the file holds the new ones.
    std::vector<User*> moved;
    for (const auto& change : renumbered)
        moved.push_back(users_.FindUserById(change.first));
    for (std::size_t i = 0; i < moved.size(); ++i)
        if (moved[i] && moved[i] != user)
            moved[i]->id = renumbered[i].second;
    const std::string deleted = user->name;
    if (!users_.RemoveUserByName(deleted))
        return false;
    SystemMessage::UserDeleteSucceeded(deleted);
    if (UL::UserLogger* log = Log())
        log->LogDeleteUser(deleted);
    return true;
}

bool UserStoreKDX::SetUserLanguage(User& user, uint8_t language, bool, bool)
{
    user.language = language;
    return File().WriteLanguage(user);
}

bool UserStoreKDX::SetCurrentUserLanguage(uint8_t language, bool ignored, bool notify)
{
    User* user = users_.GetCurrentUser();
    return user && SetUserLanguage(*user, language, ignored, notify);
}

bool UserStoreKDX::ChangeGroup(User& user, Group& group, bool skipChecks, bool)
{
    if (!skipChecks && !Checks::MayChangeGroup(user, group))
        return false;
    Group* before = user.group;
    user.group = &group;
    if (!File().WriteGroup(user)) {
        user.group = before;
        CannotWrite();
        return false;
    }
    if (&user == users_.GetCurrentUser())
        GroupTable::Instance().SetCurrentGroup(&group);
    SystemMessage::GroupChangeSucceeded(user.name);
    if (UL::UserLogger* log = Log())
        log->LogChangeGroup(user.name, group.id);
    return true;
}

bool UserStoreKDX::CheckPasswordHistory(User& user, const PasswordBlock& block, const std::string& password)
{
    if (users_.historyDepth == 0)
        return true;
    File().LoadHistory(user);
    bool result = true;
    for (std::size_t j = 0; j < user.GetHistoryDepth(); ++j) {
        const HistoryEntry entry = user.GetHistoryEntry(j);
        if (entry.encoding == PasswordCipher::kUnusedEncoding)
            break;
        PasswordBlock compare = block;
        if (entry.encoding != user.encoding && !PasswordCipher::Encipher(entry.encoding, password, compare))
            continue;
        if (PasswordCipher::CompareBlocks(entry.block, compare)) {
            SystemMessage::NewPasswordInHistory(kGoOn);
            result = false;
        }
    }
    return result;
}

} // namespace Usermanagement
