// kdx with real clicks and keys on a private display: key buttons open the
// login keyboard for a user of the delivered user data file, the operator
// types the password. Three wrong passwords lock the user (the third says
// so), the next try is refused as locked; the right password logs the
// other user in (current-group and rights tags shown by indicators,
// "<User Login>" in the user action log); the logout key and the group's
// logout time log out to the logout screen. No password reaches the log.
#include "KdxPicture.h"
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/UserSectionWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

using AppTest::Box;
using AppTest::Share;
using Fixtures::Bytes;
using Fixtures::ItemSpec;

const uint32_t kGreen = 0x00C000, kRed = 0xC00000, kBlue = 0x0000C0, kGrey = 0x808080, kYellow = 0xE0E000;
const Box kBob{20, 20, 200, 80}, kAnn{20, 100, 200, 160}, kLogout{20, 180, 200, 240}, kGroup{400, 20, 560, 80},
    kRight0{400, 100, 560, 160}, kRight1{400, 180, 560, 240}, kFlush{20, 260, 200, 320}, kWholeScreen{0, 0, 800, 480},
    kDyn{600, 20, 780, 80}, kNewbie{600, 100, 780, 160}, kLoginDialog{600, 180, 780, 240};
const uint32_t kCyan = 0x00C0C0, kMagenta = 0xC000C0;
const char kWrong[] = "Authentication failed: Username and/or password wrong";
const char kTooMany[] = "Too many failed login attempts, the account is locked";

using AppTest::ItemAt;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class KdxLogin : public AppTest::KdxOnDisplay {
 protected:
  KdxLogin() : AppTest::KdxOnDisplay("KdxLogin") {}

  void WriteProject() override {
    // The PLC holds the dynamic password of "Dyn".
    Fixtures::ProjectWriter writer = plc.Project("login", {"Value.DynPw=Tiger5"});
    Fixtures::TagSpec name = Fixtures::SpecOf(Fixtures::CodeString);
    name.maxLength = 20;
    const uint32_t userTag = writer.AddCommTag(0, "CurrentUser", name);
    const uint32_t groupTag = writer.AddCommTag(0, "CurrentGroup", Fixtures::SpecOf(Fixtures::CodeUInt32));
    const uint32_t right0 = writer.AddCommTag(0, "Right0", Fixtures::SpecOf(Fixtures::CodeUInt16));
    const uint32_t right1 = writer.AddCommTag(0, "Right1", Fixtures::SpecOf(Fixtures::CodeUInt16));
    const uint32_t dynTag = writer.AddCommTag(0, "DynPw", name);

    Fixtures::UserSectionWriter users;
    users.currentUserTag = userTag;
    users.currentGroupTag = groupTag;
    users.loggedOutGroup = 0;
    users.logoutScreen = 2;
    users.rightsTags = {right0, right1};
    users.polarity = 0;  // bitmaps stored inverted
    const char* const groups[] = {"Operators", "Service", "Admins"};
    for (uint16_t i = 0; i < 3; ++i) {
      Fixtures::UserGroupSpec spec;
      spec.id = i;
      spec.number = uint16_t(i + 1);
      spec.nameTextId = 90 + i;
      writer.AddHeaderText(spec.nameTextId, groups[i]);
      spec.parameterFlags[2] = 1;  // at most 3 failed logins
      spec.parameterValues[2] = 3;
      spec.rightsWords = {i == 1 ? 0xFFFFFFFEu : 0xFFFFFFFFu};
      // Operators change their password at the first login.
      spec.parameterFlags[3] = i == 0 ? 1 : 0;
      if (i == 1) {
        // Logged out after 10 s without input: long enough for the
        // picture checks after a login on a loaded machine.
        spec.parameterFlags[0] = 1;
        spec.parameterValues[0] = 10;
      }
      users.groups.push_back(spec);
    }
    users.dynamicPasswords = {{2, dynTag}};
    writer.SetUserSections(users);

    // Buttons and scripts may log in and out.
    writer.AddIdByte(0x0507, 0x03);
    writer.AddIdByte(0x0501, 0x03);
    writer.AddIdByte(0x0500, 0x03);
    writer.AddIdByte(0x1001, 0x01);
    // The keyboard's keys run as special functions.
    for (uint16_t key : {0x04AC, 0x0483, 0x0484, 0x0485}) writer.AddIdByte(key, 0x01);
    const uint32_t bob = 80, ann = 81;
    writer.AddHeaderText(bob, "Bob");
    writer.AddHeaderText(ann, "Ann");
    const uint32_t dyn = 82, newbie = 83;
    writer.AddHeaderText(dyn, "Dyn");
    writer.AddHeaderText(newbie, "Newbie");

    Fixtures::ScreenSpec start;
    start.kind = 5;
    start.name = "Start";
    start.items.push_back(Fixtures::KeyItem(1, kBob, 0x0507, 0, 1, bob, 0));
    start.items.push_back(Fixtures::KeyItem(2, kAnn, 0x0507, 0, 1, ann, 0));
    start.items.push_back(Fixtures::KeyItem(3, kLogout, 0x0501, 0, 1, 0, 0));
    start.items.push_back(Fixtures::ColourIndicator(4, kGroup, groupTag, {kRed, kGrey, kBlue, kGrey}));
    start.items.push_back(Fixtures::ColourIndicator(5, kRight0, right0, {kRed, kGreen}));
    start.items.push_back(Fixtures::ColourIndicator(6, kRight1, right1, {kRed, kGreen}));
    // The user action log is written now and then; this key writes it.
    start.items.push_back(Fixtures::KeyItem(7, kFlush, 0x1001, 0, 1, 0, 0));
    start.items.push_back(Fixtures::KeyItem(8, kDyn, 0x0507, 0, 1, dyn, 0));
    start.items.push_back(Fixtures::KeyItem(9, kNewbie, 0x0507, 0, 1, newbie, 0));
    start.items.push_back(Fixtures::KeyItem(10, kLoginDialog, 0x0500, 0, 1, 0, 0));

    // The logout screen: yellow, with a login key for Ann.
    Fixtures::ScreenSpec out;
    out.kind = 5;
    out.name = "LoggedOut";
    ItemSpec area =
        ItemAt(3, 1, kWholeScreen, Fixtures::ShapeRecord(0xFF000000u | kYellow, 0xFF000000u | kYellow, 1), 0, {});
    area.touch = 0;
    out.items.push_back(area);
    out.items.push_back(Fixtures::KeyItem(2, kAnn, 0x0507, 0, 1, ann, 0));
    out.items.push_back(Fixtures::ColourIndicator(3, kRight0, right0, {kRed, kGreen}));
    out.items.push_back(Fixtures::KeyItem(4, kFlush, 0x1001, 0, 1, 0, 0));

    // The login keyboard: a green area.
    Fixtures::ScreenSpec keyboard;
    keyboard.kind = 14;
    keyboard.left = 0, keyboard.top = 0, keyboard.right = 200, keyboard.bottom = 150;
    keyboard.name = "Login";
    ItemSpec green =
        ItemAt(3, 1, {0, 0, 200, 150}, Fixtures::ShapeRecord(0xFF000000u | kGreen, 0xFF000000u | kGreen, 1), 0, {});
    green.touch = 0;
    keyboard.items.push_back(green);

    writer.AddScreenFile(1, "Start_1.kvs", Fixtures::BuildScreenFile(start), 0, 0);
    writer.AddScreenFile(2, "LoggedOut_2.kvs", Fixtures::BuildScreenFile(out), 0, 0);
    writer.AddScreenFile(0xFE58, "Login_65112.kvs", Fixtures::BuildScreenFile(keyboard), 0, 0);
    // The login dialog (cyan) and the change-password dialog (magenta).
    const std::pair<uint16_t, uint32_t> dialogs[] = {{0xFE50, kCyan}, {0xFE67, kMagenta}};
    for (const auto& dialog : dialogs) {
      Fixtures::ScreenSpec screen = keyboard;
      screen.kind = dialog.first == 0xFE50 ? 7 : 31;
      screen.name = "Dialog" + std::to_string(dialog.first);
      screen.items[0] =
          ItemAt(3, 1, {0, 0, 200, 150},
                 Fixtures::ShapeRecord(0xFF000000u | dialog.second, 0xFF000000u | dialog.second, 1), 0, {});
      screen.items[0].touch = 0;
      writer.AddScreenFile(dialog.first, screen.name + "_" + std::to_string(dialog.first) + ".kvs",
                           Fixtures::BuildScreenFile(screen), 0, 0);
    }
    writer.SetStartScreen(1);
    userLogDir = work + "/data/userlog";
    AppTest::AddUserLog(writer, work + "/data/", userLogDir);
    writer.WriteTo(project);

    // Name, password, encoding, flags, language, failed logins, ageing day, group.
    Fixtures::PwmWriter pwm;
    pwm.users = {{"Bob", "Bolt4", 1, 0, 0, 0, 0, 0, {}},
                 {"Ann", "Secret9", 1, 0, 0, 0, 0, 1, {}},
                 {"Dyn", "", 1, 0x0001, 0, 0, 0, 2, {}},
                 {"Newbie", "Start1", 1, 0, 0, 0, 0, 0, {}}};
    std::filesystem::create_directories(project + "data");
    pwm.WriteTo(project + "data/login.pwm");
  }

  // The login keyboard (a 200 x 150 green area) somewhere on the screen.
  bool KeyboardShown(const std::string& name, bool shown) {
    return Watch(name, 20000, [&](const Picture& p) { return (Share(p, kWholeScreen, kGreen, 0) > 0.05) == shown; });
  }
  // A dialog (a 200 x 150 area of its colour) somewhere on the screen.
  bool DialogShown(const std::string& name, uint32_t colour, bool shown) {
    return Watch(name, 20000, [&](const Picture& p) { return (Share(p, kWholeScreen, colour, 0) > 0.05) == shown; });
  }
  // The runtime wrote the text into the PLC's tag.
  bool PlcGetsText(const std::string& address, const std::string& text) {
    return AppTest::WaitFor(
        20000, [&] { return plc.Record().find("write " + address + "=" + text + "\n") != std::string::npos; });
  }
  // The key's login keyboard takes the password; the user's name and
  // group number reach the PLC.
  void LogInAndSeeTheTags(const Box& key, const std::string& keys, const std::string& user, long group) {
    Click(key);
    ASSERT_TRUE(KeyboardShown(user + "-keyboard", true)) << Log();
    Type(keys + " Return");
    ASSERT_TRUE(KeyboardShown(user + "-in", false)) << Log();
    EXPECT_TRUE(PlcGetsText("CurrentUser", user)) << plc.Record();
    EXPECT_TRUE(PlcGets("CurrentGroup", group)) << plc.Record();
  }
  bool Shows(const std::string& name, const Box& b, uint32_t colour) {
    return Watch(name, 20000, [&](const Picture& p) { return Share(p, b, colour) > 0.9; });
  }
  std::string UserLog() const {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(userLogDir))
      if (entry.is_regular_file())
        for (char c : AppTest::ReadFile(entry.path().string()))
          if (c != '\0') text += c;
    return text;
  }
  bool UserLogged(const std::string& text) {
    Click(kFlush);
    return AppTest::WaitFor(
        20000, [&] { return std::filesystem::exists(userLogDir) && UserLog().find(text) != std::string::npos; });
  }

  std::string userLogDir;
};

}  // namespace

TEST_F(KdxLogin, WrongPasswordsLockAndTheRightOneLogsIn) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Shows("logged-out-group", kGroup, kRed)) << Log();
  ASSERT_TRUE(Shows("right0-off", kRight0, kRed));

  // Bob: three wrong passwords, the third locks; then refused as locked.
  Click(kBob);
  ASSERT_TRUE(KeyboardShown("bob-keyboard", true)) << Log();
  for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
    Type("h u n t e r 7 Return");
    ASSERT_TRUE(AppTest::WaitFor(20000, [&] { return Count(Log(), kWrong) == attempt; })) << attempt << "\n" << Log();
  }
  EXPECT_TRUE(Logged(kTooMany)) << Log();
  EXPECT_EQ(1u, Count(Log(), kTooMany));
  Type("B o l t 4 Return");
  EXPECT_TRUE(Logged("User 'Bob' is locked")) << Log();
  EXPECT_EQ(3u, Count(Log(), kWrong));
  // A refused login keeps the keyboard open; Escape closes it.
  EXPECT_TRUE(KeyboardShown("still-open", true));
  Type("Escape");
  ASSERT_TRUE(KeyboardShown("escaped", false)) << Log();

  // Ann logs in: group number 2, right 0 on, right 1 off.
  Click(kAnn);
  ASSERT_TRUE(KeyboardShown("ann-keyboard", true)) << Log();
  Type("S e c r e t 9 Return");
  ASSERT_TRUE(KeyboardShown("logged-in", false)) << Log();
  // One picture for the three, so that the checks stay well inside the
  // group's logout time.
  EXPECT_TRUE(Watch("logged-in-tags", 20000, [&](const Picture& p) {
    return Share(p, kGroup, kBlue) > 0.9 && Share(p, kRight0, kGreen) > 0.9 && Share(p, kRight1, kRed) > 0.9;
  })) << Log();
  EXPECT_TRUE(UserLogged("<User Login>")) << UserLog();
  EXPECT_NE(std::string::npos, UserLog().find("Ann")) << UserLog();

  // The logout key: the logout screen.
  Click(kLogout);
  EXPECT_TRUE(Shows("logout-screen", kBob, kYellow)) << Log();
  EXPECT_TRUE(UserLogged("<User Logout>")) << UserLog();

  // Logged in again, and out after the group's logout time without input.
  Click(kAnn);
  ASSERT_TRUE(KeyboardShown("again", true)) << Log();
  Type("S e c r e t 9 Return");
  ASSERT_TRUE(KeyboardShown("again-in", false)) << Log();
  EXPECT_TRUE(Shows("in-again", kRight0, kGreen)) << Log();
  EXPECT_TRUE(Shows("auto-logout", kRight0, kRed)) << Log();
  EXPECT_TRUE(UserLogged("<Auto Logout>")) << UserLog();

  // Neither the passwords nor their typed keys reach the log.
  const std::string log = Log();
  for (const char* secret : {"hunter7", "Bolt4", "Secret9"}) EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
  EXPECT_NE(std::string::npos, log.find("1196()")) << log;
  for (std::size_t at = log.find("1196("); at != std::string::npos; at = log.find("1196(", at + 1))
    EXPECT_EQ(')', log[at + 5]) << log.substr(at, 20);
}

TEST_F(KdxLogin, DialogsOpenTheUserTagsReachThePlcAndADynamicPasswordLogsIn) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();

  // The login dialog key opens the built-in login dialog; Escape closes it.
  Click(kLoginDialog);
  ASSERT_TRUE(DialogShown("login-dialog", kCyan, true)) << Log();
  Type("Escape");
  ASSERT_TRUE(DialogShown("login-dialog-closed", kCyan, false)) << Log();

  // Ann's name and group number go to the PLC, which reads them back.
  LogInAndSeeTheTags(kAnn, "S e c r e t 9", "Ann", 2);
  EXPECT_TRUE(Shows("ann-group", kGroup, kBlue)) << Log();

  // The password of "Dyn" is the one the PLC holds.
  LogInAndSeeTheTags(kDyn, "T i g e r 5", "Dyn", 3);
  EXPECT_TRUE(UserLogged("<User Login>")) << UserLog();

  // A first login of an operator asks for a new password at once;
  // leaving that dialog logs the operator out.
  Click(kNewbie);
  ASSERT_TRUE(KeyboardShown("newbie-keyboard", true)) << Log();
  Type("S t a r t 1 Return");
  ASSERT_TRUE(DialogShown("change-password", kMagenta, true)) << Log();
  EXPECT_TRUE(PlcGetsText("CurrentUser", "Newbie")) << plc.Record();
  Type("Escape");
  EXPECT_TRUE(Shows("logged-out", kBob, kYellow)) << Log();
  EXPECT_TRUE(PlcGets("CurrentGroup", 0)) << plc.Record();

  const std::string log = Log();
  for (const char* secret : {"Tiger5", "Start1", "Secret9"}) EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
}
