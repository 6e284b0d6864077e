// The login checks of a process: the user check, the password test, the
// login itself and the start of password ageing. The runtime's checker
// writes the ageing day into the user data file.
#pragma once

#include "rpc/ServiceRegistration.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Usermanagement {

class User;
namespace Rpc {
class Client;
class Server;
}  // namespace Rpc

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

// The runtime's checker writes the ageing day into the user data file and,
// asked to, tells the web processes. In a runtime that serves web
// processes it keeps the user management service bound.
class LoginCheckerKDX : public LoginChecker {
 public:
  explicit LoginCheckerKDX(const boost::shared_ptr<Q2Q::RpcClient>& rpc = {}, bool serving = false);
  ~LoginCheckerKDX() override;
  bool AgeingStart(User& user, bool notify) override;

 private:
  boost::shared_ptr<Rpc::Server> m_server;
  Q2Q::ServiceRegistration m_registration;
};

// A web process's checker asks the runtime to start the ageing, and keeps
// the handler of the runtime's notifications bound.
class LoginCheckerKVB : public LoginChecker {
 public:
  explicit LoginCheckerKVB(const boost::shared_ptr<Q2Q::RpcClient>& rpc);
  ~LoginCheckerKVB() override;
  bool AgeingStart(User& user, bool notify) override;

 private:
  boost::shared_ptr<Rpc::Client> m_client;
  Q2Q::ServiceRegistration m_registration;
};

// Whether the user must change the password before working on (first
// login, expired password: message 34).
bool IsPasswordChangeRequired(User* user);

}  // namespace Usermanagement
