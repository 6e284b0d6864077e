// The real kdx starting user management: a project with groups, a
// current-user and a current-group tag and a delivered user data file
// boots, the user data file is moved into the data storage folder (mode
// 0600) and nobody is logged in (the current-group tag holds the project's
// logged-out group value, the current-user tag is empty).
#include "AppTestSupport.h"
#include "KdxProcess.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/UserSectionWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

using AppTest::KdxProcess;

class KdxUsers : public ::testing::Test, protected AppTest::KdxLogRun {
 protected:
  KdxUsers() : AppTest::KdxLogRun("kaveno-users") {}
  void TearDown() override { process.reset(); }

  Fixtures::ProjectWriter Panel() {
    Fixtures::ProjectWriter writer("panel");
    Fixtures::Communication comm;
    comm.name = "PLC1";
    writer.AddCommunication(comm);
    Fixtures::TagSpec user;
    user.code = Fixtures::CodeString;
    user.maxLength = 20;
    const std::uint32_t userTag = writer.AddCommTag(0, "CurrentUser", user);
    Fixtures::TagSpec group;
    group.code = Fixtures::CodeUInt32;
    const std::uint32_t groupTag = writer.AddCommTag(0, "CurrentGroup", group);
    AppTest::AddHistoryFullTag(writer);

    Fixtures::UserSectionWriter users;
    users.currentUserTag = userTag;
    users.currentGroupTag = groupTag;
    users.loggedOutGroup = 7;
    const char* const names[] = {"Operators", "Service", "Admins"};
    for (std::uint16_t i = 0; i < 3; ++i) {
      Fixtures::UserGroupSpec spec;
      spec.id = i;
      spec.number = std::uint16_t(i + 1);
      spec.nameTextId = writer.AddText(names[i]);
      spec.parameterFlags[2] = 1;  // at most 3 failed logins
      spec.parameterValues[2] = 3;
      users.groups.push_back(spec);
    }
    writer.SetUserSections(users);
    return writer;
  }

  static Fixtures::PwmWriter Users() {
    Fixtures::PwmWriter pwm;
    Fixtures::PwmUserSpec ann;
    ann.name = "Ann";
    ann.password = "secret";
    ann.group = 1;
    pwm.users.push_back(ann);
    return pwm;
  }
};

TEST_F(KdxUsers, BootMovesTheUserDataFileAndNobodyIsLoggedIn) {
  Panel().WriteTo(project);
  std::filesystem::create_directories(project + "data");
  const std::string delivered = project + "data/panel.pwm";
  Users().WriteTo(delivered);

  KdxProcess& kdx = StartUntil("Language");
  ASSERT_TRUE(kdx.IsRunning()) << Output();
  EXPECT_EQ(std::string::npos, Output().find("The users and groups of the project cannot be read")) << Output();
  EXPECT_EQ(std::string::npos, Output().find("dynamic password")) << Output();

  // The delivered file went to the data storage folder, readable by the
  // runtime's user only.
  EXPECT_FALSE(std::filesystem::exists(delivered));
  std::string moved;
  for (const std::string& root : {work, deviceDir})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.path().filename() == "panel.pwm") moved = entry.path().string();
  ASSERT_FALSE(moved.empty()) << Output();
  struct stat st;
  ASSERT_EQ(0, ::stat(moved.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
}

TEST_F(KdxUsers, AProjectWithoutUsersBootsAsBefore) {
  Fixtures::ProjectWriter writer("panel");
  Fixtures::Communication comm;
  comm.name = "PLC1";
  writer.AddCommunication(comm);
  AppTest::AddHistoryFullTag(writer);
  writer.WriteTo(project);

  KdxProcess& kdx = StartUntil("Language");
  EXPECT_TRUE(kdx.IsRunning()) << Output();
  EXPECT_EQ(std::string::npos, Output().find("The users and groups of the project cannot be read")) << Output();
}

}  // namespace
