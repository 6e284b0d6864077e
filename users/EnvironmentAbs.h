// What user management needs of the running program: project texts and
// paths, the clock that drives password ageing, the inactivity timers, the
// PLC transfers of the user tags, the screen and language changes and the
// event scripts. The application implements it over its facade; tests give
// their own.
#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class Value;

namespace Q2Q {
class RpcClient;
}

namespace Usermanagement {

class EnvironmentAbs {
 public:
  virtual ~EnvironmentAbs() {}
  // The project text of an id; empty when there is none.
  virtual std::string GetProjectText(uint32_t id) = 0;
  // A built-in text by its negative id; empty when there is none.
  virtual std::string GetBuiltInText(int32_t id) = 0;
  virtual std::string GetProjectFilePath() = 0;
  // The project folder and the data storage folder, each ending with "/".
  virtual std::string GetProjectFolder() = 0;
  virtual std::string GetStorageFolder() = 0;
  virtual std::string GetProjectName() = 0;
  // Days counted from 31 December 1996.
  virtual uint32_t Today() = 0;
  virtual uint8_t GetCurrentLanguage() = 0;
  virtual uint8_t GetDefaultLanguage() = 0;
  virtual void ChangeLanguage(uint8_t language) = 0;
  // The logout timer (0 = off), then every timer restarted.
  virtual void SetLogoutTimeout(int32_t milliseconds) = 0;
  virtual void ResetInactivityTimers() = 0;
  virtual bool ReadTagSync(Value* value) = 0;
  virtual bool WriteTagSync(Value* value) = 0;
  virtual void ChangeScreen(uint16_t screen) = 0;
  virtual void RunScript(int16_t number) = 0;
  // A runtime mode that serves web visualisation processes.
  virtual bool ServesWebProcesses() = 0;
  // A web visualisation process: its users are a copy of its runtime's.
  virtual bool IsWebProcess() { return false; }
  // The process's link to its serving runtime or its web processes; null
  // without one.
  virtual boost::shared_ptr<Q2Q::RpcClient> GetRpcClient() { return {}; }
  // 1 or more ascending, 0 descending, negative unsorted.
  virtual int32_t GetListSortMode() = 0;
};

}  // namespace Usermanagement
