#pragma once
// A generated project section and user data file with three groups and
// four users, started over a test environment that records the screens
// and the logout time it is given and the system messages raised.

#include "tests/users/UsersProject.h"
#include "users/EnvironmentAbs.h"
#include "users/PasswordCipher.h"
#include "users/Service.h"
#include "users/UserDataFile.h"
#include "users/UserManagement.h"

#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/UserSectionWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace UsersTest {

class Users : public ::testing::Test {
 protected:
  void SetUp() override {
    env.dir = tmp.Path();
    ::mkdir((env.dir + "appl").c_str(), 0700);
    ::mkdir((env.dir + "data").c_str(), 0700);
    ::mkdir((env.dir + "store").c_str(), 0700);
    env.texts = {{1, "Admin"}, {2, "Operator"}, {3, "Guest"}};
    AddUserTags();
    messages.reset(new Messages);
    SystemMessage::RegisterObserver(messages);
    PasswordCipher::SetTexts(PasswordTexts());

    section = ThreeGroups();
    pwm = FourUsers();
  }
  void TearDown() override {
    Service::Shutdown();
    UserDataFile::Instance().Reset();
    SystemMessage::ClearObservers();
    ValueManager::Destroy();
  }
  void Start() {
    Write(env.GetProjectFilePath(), section.BuildStandalone());
    pwm.WriteTo(env.dir + "data/plant.pwm");
    ASSERT_TRUE(StartUserManagement(env));
    messages->ids.clear();
  }
  Value* Tag(uint32_t id) { return ValueManager::Instance()->GetValue(id); }
  std::string Stored() { return env.dir + "store/plant.pwm"; }

  Fixtures::TempDir tmp;
  TestEnvironment env;
  boost::shared_ptr<Messages> messages;
  Fixtures::UserSectionWriter section;
  Fixtures::PwmWriter pwm;
};

}  // namespace UsersTest
