// kdx on a private display with real clicks and keys: the login dialog
// holds a user-name field. The field opens the text keyboard of the
// project's user-name style; the name typed there shows in the field and
// is the name the dialog logs in with, the password typed into the dialog
// logs that user in (the current-user tag reaches the PLC), and the field
// of the dialog opened again is empty. The change-group dialog picks its
// user and group from lists: a tap on its user field opens the user list,
// one on its group field the group list (the user's group marked and
// chosen); the rows tapped show in the fields, and the dialog gives the
// user the group chosen (a login after it has that group).
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/UserSectionWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using AppTest::Box;
using AppTest::Near;
using AppTest::Share;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kGreen = 0x00C000, kCyan = 0x00C0C0, kWhite = 0xFFFFFF, kGrey = 0x808080;
const uint32_t kMagenta = 0xC000C0, kYellow = 0xE0E000, kBlack = 0x000000;
const Box kOpen{20, 20, 200, 80}, kNameField{40, 100, 240, 160};
const Box kOpenGroups{220, 20, 400, 80}, kLogout{420, 20, 600, 80};
// The change-group dialog's user list and group fields, and its user-name
// field, which shows the user chosen.
const Box kUserField{40, 100, 240, 160}, kGroupField{40, 260, 240, 320}, kUserName{500, 100, 700, 160};
// The user and group lists: yellow panels of 200 x 150 px, their input
// field 10 px in from the edges.
const int kListWidth = 200, kListHeight = 150, kListInset = 10;
// A part of the dialog that neither the field nor the keyboard covers.
const Box kDialogArea{300, 300, 700, 460};
// The text keyboard (200 x 150) opens right of the field.
const Box kKeyboard{kNameField.right, kNameField.top, kNameField.right + 200, kNameField.top + 150};
// The key bit that makes a key button show a text.
const uint8_t kTextKey = 0x20;

using AppTest::DarkPixels;

class KdxUserFields : public AppTest::KdxOnDisplay {
 protected:
  KdxUserFields() : AppTest::KdxOnDisplay("KdxUserFields") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("userfields", {});
    Fixtures::TagSpec name = Fixtures::SpecOf(Fixtures::CodeString);
    name.maxLength = 20;
    Fixtures::UserSectionWriter users;
    users.currentUserTag = writer.AddCommTag(0, "CurrentUser", name);
    Fixtures::TagSpec group = Fixtures::SpecOf(Fixtures::CodeUInt32);
    users.currentGroupTag = writer.AddCommTag(0, "CurrentGroup", group);
    users.loggedOutGroup = 7;
    users.polarity = 0;
    for (uint16_t i = 0; i < 2; ++i) {
      Fixtures::UserGroupSpec spec;
      spec.id = i;
      spec.number = uint16_t(i + 1);
      spec.nameTextId = 90 + i;
      writer.AddHeaderText(spec.nameTextId, i == 0 ? "Operators" : "Admins");
      spec.rightsWords = {0xFFFFFFFFu};
      // Every user-management right, over both groups.
      spec.rights = 0x1F;
      spec.actsOn = {0, 1};
      users.groups.push_back(spec);
    }
    writer.SetUserSections(users);
    // The user-name style of the project is input settings 0: the text
    // keyboard 65200.
    writer.AddFontStyle(65200, 0x00, 0);
    writer.AddIdByte(0x0500, 0x03);
    writer.AddIdByte(0x0504, 0x03);
    writer.AddIdByte(0x0501, 0x01);
    for (uint16_t key : {0x04AC, 0x0483, 0x0484, 0x0485}) writer.AddIdByte(key, 0x01);

    Fixtures::ScreenSpec start;
    start.kind = 5;
    start.name = "Start";
    start.items.push_back(AppTest::ItemAt(2000, 1, kOpen, Fixtures::KeyButtonRecord(0x0500, 0, 1, 0, 0, 1),
                                          {AppTest::BackgroundStyle(kGrey)}));
    start.items.push_back(AppTest::ItemAt(2000, 2, kOpenGroups, Fixtures::KeyButtonRecord(0x0504, 0, 1, 0, 0, 1),
                                          {AppTest::BackgroundStyle(kGrey)}));
    start.items.push_back(AppTest::ItemAt(2000, 3, kLogout, Fixtures::KeyButtonRecord(0x0501, 0, 1, 0, 0, 1),
                                          {AppTest::BackgroundStyle(kGrey)}));

    // The login dialog fills the screen (cyan) and holds the user-name field.
    Fixtures::ScreenSpec dialog = AppTest::FilledScreen("Login", 7, 800, 480, kCyan);
    dialog.items[0].touch = 0;
    dialog.items.push_back(AppTest::ItemAt(2000, 2, kNameField, Fixtures::KeyButtonRecord(1176, 1, 1, 0, 0, 1), 0,
                                           {AppTest::BackgroundStyle(kWhite)}, uint8_t(1 | kTextKey)));

    writer.AddScreenFile(1, "Start_1.kvs", Fixtures::BuildScreenFile(start), 0, 0);
    writer.AddScreenFile(0xFE50, "Login_65104.kvs", Fixtures::BuildScreenFile(dialog), 0, 0);
    // The change-group dialog (magenta): a user field that picks from
    // the user list (it shows no text of its own), a group field that
    // picks from the group list and a user-name field.
    Fixtures::ScreenSpec groups = AppTest::FilledScreen("Group", 27, 800, 480, kMagenta);
    groups.items[0].touch = 0;
    groups.items.push_back(AppTest::ItemAt(2000, 2, kUserField, Fixtures::KeyButtonRecord(1200, 1, 1, 0, 0, 1), 0,
                                           {AppTest::BackgroundStyle(kWhite)}, uint8_t(1 | kTextKey)));
    groups.items.push_back(AppTest::ItemAt(2000, 3, kGroupField, Fixtures::KeyButtonRecord(1177, 1, 1, 0, 0, 1), 0,
                                           {AppTest::BackgroundStyle(kWhite)}, uint8_t(1 | kTextKey)));
    groups.items.push_back(AppTest::ItemAt(2000, 4, kUserName, Fixtures::KeyButtonRecord(1176, 1, 1, 0, 0, 1), 0,
                                           {AppTest::BackgroundStyle(kWhite)}, uint8_t(1 | kTextKey)));
    writer.AddScreenFile(0xFE65, "Group_65125.kvs", Fixtures::BuildScreenFile(groups), 0, 0);
    // The user list (kind 25) and the group list (kind 24).
    for (const auto& list :
         {std::make_pair(uint8_t(25), uint16_t(65126)), std::make_pair(uint8_t(24), uint16_t(65123))}) {
      Fixtures::ScreenSpec panel = AppTest::FilledScreen("List", list.first, kListWidth, kListHeight, kYellow);
      panel.items.push_back(
          AppTest::InputFieldItem(2, Box{kListInset, kListInset, kListWidth - kListInset, kListHeight - kListInset},
                                  AppTest::BackgroundStyle(kWhite)));
      writer.AddScreenFile(list.second, "List_" + std::to_string(list.second) + ".kvs",
                           Fixtures::BuildScreenFile(panel), 0, 0);
    }
    writer.AddScreenFile(65200, "Letters_65200.kvs",
                         Fixtures::BuildScreenFile(AppTest::FilledScreen("Letters", 22, 200, 150, kGreen)), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);

    // Name, password, encoding, flags, language, failed logins, ageing day, group.
    Fixtures::PwmWriter pwm;
    pwm.users = {{"Bob", "Bolt4", 1, 0, 0, 0, 0, 0, {}}, {"Ann", "Secret9", 1, 0, 0, 0, 0, 1, {}}};
    std::filesystem::create_directories(project + "data");
    pwm.WriteTo(project + "data/userfields.pwm");
  }

  // Ann logs in through the login dialog.
  void LogInAnn() {
    Click(kOpen);
    ASSERT_TRUE(Shows("login-dialog", kDialogArea, kCyan)) << Log();
    Click(kNameField);
    ASSERT_TRUE(Shows("login-keyboard", kKeyboard, kGreen)) << Log();
    Type("A n n Return");
    ASSERT_TRUE(Shows("login-keyboard-closed", kKeyboard, kGreen, false)) << Log();
    Type("S e c r e t 9 Return");
    ASSERT_TRUE(Shows("login-dialog-closed", kDialogArea, kCyan, false)) << Log();
  }
  // A list opened: the yellow panel's input field and its text lines
  // (one per entry).
  bool ListShown(const std::string& name, size_t lines, Box& field, std::vector<Box>& rows) {
    return Watch(name, 20000, [&](const Picture& p) {
      const Box panel = AppTest::BoundsOf(p, Box{0, 0, 800, 480}, kYellow);
      // (Its area's edges are drawn inclusive: one pixel more.)
      if (std::abs(panel.right - panel.left - kListWidth) > 1 || std::abs(panel.bottom - panel.top - kListHeight) > 1)
        return false;
      field = Box{panel.left + kListInset, panel.top + kListInset, panel.right - kListInset, panel.bottom - kListInset};
      rows = AppTest::InkRows(p, field);
      return rows.size() == lines;
    });
  }
  bool ListClosed(const std::string& name) {
    return Watch(name, 20000, [](const Picture& p) {
      return AppTest::BoundsOf(p, Box{0, 0, 800, 480}, kYellow).right < 0;
    });
  }
  // A row is the choice: filled with the text colour.
  static bool Chosen(const Picture& p, const Box& field, const Box& row) {
    return Share(p, Box{field.left + 10, row.top, field.right - 10, row.bottom}, kBlack, 0) > 0.6;
  }
  // The dark pixels of a row's mark column (the group lists mark the
  // group the user has), inside the field's frame.
  static int MarkInk(const Picture& p, const Box& field, const Box& row) {
    return DarkPixels(p, Box{field.left - 2, row.top - 4, field.left + 26, row.bottom + 4});
  }
  // The pixels of a field, row by row.
  static std::vector<uint32_t> PixelsOf(const Picture& p, const Box& field) {
    std::vector<uint32_t> pixels;
    for (int y = field.top; y < field.bottom; ++y)
      for (int x = field.left; x < field.right; ++x) pixels.push_back(p.At(x, y));
    return pixels;
  }
  bool Shows(const std::string& name, const Box& b, uint32_t colour, bool shown = true) {
    return Watch(name, 20000, [&](const Picture& p) { return (Share(p, b, colour) > 0.9) == shown; });
  }
};

}  // namespace

TEST_F(KdxUserFields, TheNameTypedIntoTheLoginDialogsFieldLogsThatUserIn) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  Click(kOpen);
  ASSERT_TRUE(Shows("dialog", kDialogArea, kCyan)) << Log();
  // Nobody chose a name yet: the field is empty.
  ASSERT_TRUE(Watch("empty-field", 20000, [](const Picture& p) {
    return Share(p, kNameField, kWhite) > 0.9 && DarkPixels(p, kNameField) == 0;
  })) << Log();

  Click(kNameField);
  ASSERT_TRUE(Shows("keyboard", kKeyboard, kGreen)) << Log();
  Type("A n n Return");
  ASSERT_TRUE(Shows("keyboard-closed", kKeyboard, kGreen, false)) << Log();
  EXPECT_TRUE(Watch("name-shown", 20000, [](const Picture& p) { return DarkPixels(p, kNameField) > 10; })) << Log();

  // The dialog's own input is the password of the name in the field.
  Type("S e c r e t 9 Return");
  EXPECT_TRUE(
      AppTest::WaitFor(20000, [&] { return plc.Record().find("write CurrentUser=Ann\n") != std::string::npos; }))
      << plc.Record() << Log();
  ASSERT_TRUE(Shows("dialog-closed", kDialogArea, kCyan, false)) << Log();

  // The dialog's texts were cleared with the login: opened again, the
  // field is empty once more.
  Click(kOpen);
  ASSERT_TRUE(Shows("dialog-again", kDialogArea, kCyan)) << Log();
  EXPECT_TRUE(Watch("empty-again", 20000, [](const Picture& p) { return DarkPixels(p, kNameField) == 0; })) << Log();
}

TEST_F(KdxUserFields, TheChangeGroupDialogPicksItsUserAndGroupFromLists) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  LogInAnn();
  // Ann is an admin (group number 2).
  ASSERT_TRUE(PlcGets("CurrentGroup", 2)) << plc.Record() << Log();

  Click(kOpenGroups);
  ASSERT_TRUE(Shows("group-dialog", kDialogArea, kMagenta)) << Log();
  ASSERT_TRUE(Watch("fields-empty", 20000, [](const Picture& p) {
    return DarkPixels(p, kUserName) == 0 && DarkPixels(p, kGroupField) == 0;
  })) << Log();

  // The user list: Ann and Bob, by name; nobody is chosen yet.
  Click(kUserField);
  Box field{};
  std::vector<Box> rows;
  ASSERT_TRUE(ListShown("user-list", 2, field, rows)) << rows.size() << Log();
  {
    const Picture p = display->Capture(0, 0, 800, 480);
    EXPECT_FALSE(Chosen(p, field, rows[0]) || Chosen(p, field, rows[1]));
  }
  const Box ann = rows[0];
  ClickAt(ann.X(), ann.Y());
  ASSERT_TRUE(Watch("ann-chosen", 20000, [&](const Picture& p) { return Chosen(p, field, ann); })) << Log();
  Type("Return");
  ASSERT_TRUE(ListClosed("user-list-closed")) << Log();
  ASSERT_TRUE(Watch("user-shown", 20000, [](const Picture& p) { return DarkPixels(p, kUserName) > 10; })) << Log();

  // The group list: Admins (Ann's group: marked and chosen), Operators.
  Click(kGroupField);
  ASSERT_TRUE(ListShown("group-list", 2, field, rows)) << rows.size() << Log();
  const Box admins = rows[0], operators = rows[1];
  ASSERT_TRUE(Watch("admins-chosen", 20000, [&](const Picture& p) {
    return Chosen(p, field, admins) && !Chosen(p, field, operators) && MarkInk(p, field, operators) == 0;
  })) << Log();
  ASSERT_TRUE(Watch("admins-in-field", 20000, [](const Picture& p) { return DarkPixels(p, kGroupField) > 10; }))
      << Log();
  const std::vector<uint32_t> before = PixelsOf(display->Capture(0, 0, 800, 480), kGroupField);
  ClickAt(operators.X(), operators.Y());
  // The mark stays with the group Ann has.
  ASSERT_TRUE(Watch("operators-chosen", 20000, [&](const Picture& p) {
    return Chosen(p, field, operators) && !Chosen(p, field, admins) && MarkInk(p, field, admins) > 3;
  })) << Log();
  Type("Return");
  ASSERT_TRUE(ListClosed("group-list-closed")) << Log();
  // The field shows the group chosen now.
  EXPECT_TRUE(Watch("operators-in-field", 20000, [&](const Picture& p) {
    return DarkPixels(p, kGroupField) > 10 && PixelsOf(p, kGroupField) != before;
  })) << Log();

  // The dialog's Return gives Ann that group: logged in again, she is an
  // operator (group number 1).
  Type("Return");
  ASSERT_TRUE(Shows("group-dialog-closed", kDialogArea, kMagenta, false)) << Log();
  // On a loaded machine a press right after the dialog closed was seen to
  // get lost: the logout key is pressed until the logout reaches the PLC.
  bool loggedOut = false;
  for (int attempt = 0; attempt < 8 && !loggedOut; ++attempt) {
    Click(kLogout);
    loggedOut = PlcGets("CurrentGroup", 7, 3000);
  }
  ASSERT_TRUE(loggedOut) << plc.Record() << Log();
  LogInAnn();
  EXPECT_TRUE(PlcGets("CurrentGroup", 1)) << plc.Record() << Log();
}
