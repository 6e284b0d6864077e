#pragma once
// The user-management test project without the test framework: a test
// environment that records what it is given, the tags the user section
// names, and a section with three groups and a user data file with four
// users. The tests and the fuzz target of the user data file share it.

#include "users/EnvironmentAbs.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"
#include "tests/fixtures/UserSectionWriter.h"

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace UsersTest {

using namespace Usermanagement;

inline void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Records the numbers of the messages raised.
class Messages : public SystemMessage::Observer {
 public:
  std::vector<int> ids;
  void Notify(SystemMessage::ID id, const std::string&, SystemMessage::Level, SystemMessage::Action) override {
    ids.push_back(id);
  }
};

class TestEnvironment : public EnvironmentAbs {
 public:
  std::string dir;
  uint32_t today = 10000;
  std::map<uint32_t, std::string> texts;
  int32_t logoutMs = -1;
  std::vector<uint16_t> screens;
  std::string GetProjectText(uint32_t id) override { return texts[id]; }
  std::string GetBuiltInText(int32_t) override { return std::string(); }
  std::string GetProjectFilePath() override { return dir + "appl/plant.kvp"; }
  std::string GetProjectFolder() override { return dir; }
  std::string GetStorageFolder() override { return dir + "store/"; }
  std::string GetProjectName() override { return "plant"; }
  uint32_t Today() override { return today; }
  uint8_t GetCurrentLanguage() override { return 0; }
  uint8_t GetDefaultLanguage() override { return 0; }
  void ChangeLanguage(uint8_t) override {}
  void SetLogoutTimeout(int32_t ms) override { logoutMs = ms; }
  void ResetInactivityTimers() override {}
  bool ReadTagSync(Value*) override { return true; }
  // The values written to the PLC, in order.
  std::vector<Value*> written;
  // Runs at each write before it is recorded: what the PLC does meanwhile.
  std::function<void(Value*)> duringWrite;
  bool WriteTagSync(Value* value) override {
    if (duringWrite) duringWrite(value);
    written.push_back(value);
    return true;
  }
  void ChangeScreen(uint16_t screen) override { screens.push_back(screen); }
  void RunScript(int16_t) override {}
  // A serving runtime or a web process, over the link to the other side.
  bool serving = false;
  bool web = false;
  boost::shared_ptr<Q2Q::RpcClient> rpc;
  bool ServesWebProcesses() override { return serving; }
  bool IsWebProcess() override { return web; }
  boost::shared_ptr<Q2Q::RpcClient> GetRpcClient() override { return rpc; }
  int32_t GetListSortMode() override { return 1; }
};

// Tag ids of the test project's user tags.
constexpr uint32_t kUserTag = 0, kGroupTag = 1, kRightsTag = 2, kDynamicTag = 34;

// The tags of the section: user and group, 32 rights, a dynamic password.
inline void AddUserTags() {
  ValueManager* values = ValueManager::Instance();
  values->AddBucket(0, 40);
  values->SetValue(kUserTag,
                   KPN::Utility::OptionalOwner<Value>::Own(new StringValue(40, DataModel::StrEncoding::Type(0))));
  values->SetValue(kGroupTag, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<unsigned int>(0)));
  for (uint32_t i = 0; i < 32; ++i)
    values->SetValue(kRightsTag + i, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<bool>(false)));
  values->SetValue(kDynamicTag,
                   KPN::Utility::OptionalOwner<Value>::Own(new StringValue(40, DataModel::StrEncoding::Type(0))));
}

// Admin (acts on every group), Operator and Guest, with the user and group
// tags, a logout screen and a dynamic password for group 2.
inline Fixtures::UserSectionWriter ThreeGroups() {
  Fixtures::UserSectionWriter section;
  section.currentUserTag = kUserTag;
  section.currentGroupTag = kGroupTag;
  section.loggedOutGroup = 99;
  section.logoutScreen = 7;
  section.minPasswordLength = 3;
  for (uint32_t i = 0; i < 32; ++i) section.rightsTags.push_back(kRightsTag + i);
  section.polarity = 0;
  Fixtures::UserGroupSpec admin;
  admin.id = 0;
  admin.number = 10;
  admin.nameTextId = 1;
  admin.rights = 0x1F;
  admin.actsOn = {0, 1, 2};
  admin.rightsWords = {0xFFFFFFFEu};
  admin.parameterFlags[0] = 1;
  admin.parameterValues[0] = 300;
  Fixtures::UserGroupSpec oper;
  oper.id = 1;
  oper.number = 20;
  oper.nameTextId = 2;
  oper.parameterFlags[1] = 1;
  oper.parameterValues[1] = 30;
  oper.parameterFlags[2] = 1;
  oper.parameterValues[2] = 3;
  oper.rightsWords = {0xFFFFFFFFu};
  Fixtures::UserGroupSpec guest;
  guest.id = 2;
  guest.number = 30;
  guest.nameTextId = 3;
  guest.parameterFlags[3] = 1;
  section.groups = {admin, oper, guest};
  section.dynamicPasswords = {{2, kDynamicTag}};
  return section;
}

// boss (Admin), anna (Operator, one old password), dyn (dynamic password)
// and newbie (Guest).
inline Fixtures::PwmWriter FourUsers() {
  Fixtures::PwmWriter pwm;
  pwm.users = {{"boss", "secret", 1, 0, 0, 0, 500, 0, {}},
               {"anna", "anna1", 1, 0, 0, 0, 0, 1, {"old1"}},
               {"dyn", "", 1, 0x0001, 0, 0, 500, 1, {}},
               {"newbie", "start", 1, 0, 0, 0, 0, 2, {}}};
  return pwm;
}

}  // namespace UsersTest
