// The login checks of a process: the user check, the password test, the
// login itself and the start of password ageing. The runtime's checker
// writes the ageing day into the user data file.
#pragma once

#include <string>

namespace Usermanagement {

class User;

class LoginChecker {
public:
    virtual ~LoginChecker() {}
    // True when the user is now logged in; every refusal raises one message.
    virtual bool CheckLogin(const std::string& name, const std::string& password);
    // The user when name and password are right.
    virtual User* CheckCredentials(const std::string& name, const std::string& password);
    virtual bool AgeingStart(User& user, bool notify) = 0;
    virtual bool CheckUser(const std::string& name, User*& user);
    virtual bool LogIn(User& user, bool notify);
};

class LoginCheckerKDX : public LoginChecker {
public:
    bool AgeingStart(User& user, bool notify) override;
};

// Whether the user must change the password before working on (first
// login, expired password: message 34).
bool IsPasswordChangeRequired(User* user);

} // namespace Usermanagement
