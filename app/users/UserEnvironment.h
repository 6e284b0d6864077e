// User management in a runtime process: its view of the running program
// (the facade's texts, paths and tags, the GUI runner's language and
// inactivity timers, the screen changes) and the product that starts it
// at boot and ends it at shutdown.
#pragma once

#include "users/EnvironmentAbs.h"
#include "users/PasswordCipher.h"
#include "users/UserManagement.h"

#include <memory>
#include <string>

class ProjectAbs;
class RunnerGUI;
class RuntimeSettings;
class ScreenChangerAbs;

namespace App {

// The kdx.ini keys of the two texts that passwords are enciphered with;
// the first has no default, the second defaults to the built-in text.
extern const char* const kPasswordText1Key;
extern const char* const kPasswordText2Key;
Usermanagement::PasswordTexts ReadPasswordTexts(const RuntimeSettings& settings);

class UserEnvironment : public Usermanagement::EnvironmentAbs {
 public:
  // runner and screens may be null: no language change, timers or screen
  // change then. rpc: the process's link to its runtime (web process) or
  // to its web processes; null in a plain runtime.
  UserEnvironment(ProjectAbs& project, RunnerGUI* runner, std::shared_ptr<ScreenChangerAbs> screens,
                  const boost::shared_ptr<Q2Q::RpcClient>& rpc = {}, bool webProcess = false);

  std::string GetProjectText(uint32_t id) override;
  std::string GetBuiltInText(int32_t id) override;
  std::string GetProjectFilePath() override;
  std::string GetProjectFolder() override;
  std::string GetStorageFolder() override;
  std::string GetProjectName() override;
  uint32_t Today() override;
  uint8_t GetCurrentLanguage() override;
  uint8_t GetDefaultLanguage() override;
  void ChangeLanguage(uint8_t language) override;
  void SetLogoutTimeout(int32_t milliseconds) override;
  void ResetInactivityTimers() override;
  bool ReadTagSync(Value* value) override;
  bool WriteTagSync(Value* value) override;
  void ChangeScreen(uint16_t screen) override;
  // The script a password change asks for, through the process's script manager.
  void RunScript(int16_t number) override;
  bool ServesWebProcesses() override;
  bool IsWebProcess() override { return m_webProcess; }
  boost::shared_ptr<Q2Q::RpcClient> GetRpcClient() override { return m_rpc; }
  int32_t GetListSortMode() override { return 1; }

 private:
  ProjectAbs& m_project;
  RunnerGUI* m_runner;
  std::shared_ptr<ScreenChangerAbs> m_screens;
  boost::shared_ptr<Q2Q::RpcClient> m_rpc;
  bool m_webProcess;
};

// The user management of a process: reads the project's user sections,
// loads the users (from the user data file in a runtime, from the serving
// runtime in a web process) and resolves the dynamic passwords; destroying
// it logs out, writes the user tags and ends user management.
class UserManagementRuntime : public Usermanagement::UserManagementAbs {
 public:
  UserManagementRuntime(RunnerGUI* runner, std::shared_ptr<ScreenChangerAbs> screens,
                        const boost::shared_ptr<Q2Q::RpcClient>& rpc = {}, bool webProcess = false);
  ~UserManagementRuntime() override;
  bool Initialize(ProjectAbs& project, uint32_t userTable) override;

 private:
  RunnerGUI* m_runner;
  std::shared_ptr<ScreenChangerAbs> m_screens;
  boost::shared_ptr<Q2Q::RpcClient> m_rpc;
  bool m_webProcess;
  std::unique_ptr<UserEnvironment> m_environment;
};

}  // namespace App
