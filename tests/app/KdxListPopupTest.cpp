// kdx on a private display with real clicks and keys: a key whose function
// selects a user opens the project's user list (a keyboard screen whose
// input field lists the users). A tap selects a row, the next-entry key
// moves the choice on, and Return writes the chosen name into the tag the
// key names; Escape leaves the tag alone.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/UserSectionWriter.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using AppTest::Box;
using AppTest::Near;
using AppTest::Share;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kGreen = 0x00C000, kWhite = 0xFFFFFF, kGrey = 0x808080;
const Box kSelect{20, 20, 200, 80};
// The user list: a green keyboard screen of 300 x 220 whose input field
// leaves a green margin on every side; the next-entry key lies below it.
const int kListWidth = 300, kListHeight = 220;
const Box kFieldInList{10, 10, 290, 160}, kNextInList{10, 170, 290, 210};
const uint16_t kSelectUser = 0x050C, kNextEntry = 0x0491;

// The open list (empty when none shows).
Box GreenArea(const Picture& p) { return AppTest::ColourArea(p, kGreen); }
using AppTest::IsEmpty;

class KdxListPopup : public AppTest::KdxOnDisplay {
 protected:
  KdxListPopup() : AppTest::KdxOnDisplay("KdxListPopup") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("listpopup", {});
    Fixtures::TagSpec name = Fixtures::SpecOf(Fixtures::CodeString);
    name.maxLength = 20;
    const uint32_t chosen = writer.AddCommTag(0, "Chosen", name);
    Fixtures::UserSectionWriter users;
    users.currentUserTag = writer.AddCommTag(0, "CurrentUser", name);
    users.polarity = 0;
    Fixtures::UserGroupSpec group;
    group.id = 0;
    group.number = 1;
    group.nameTextId = 90;
    writer.AddHeaderText(group.nameTextId, "Operators");
    group.rightsWords = {0xFFFFFFFFu};
    users.groups.push_back(group);
    writer.SetUserSections(users);
    for (uint16_t key : {kSelectUser, kNextEntry}) writer.AddIdByte(key, 0x01);

    Fixtures::ScreenSpec start;
    start.kind = 5;
    start.name = "Start";
    start.items.push_back(AppTest::ItemAt(2000, 1, kSelect, Fixtures::KeyButtonRecord(kSelectUser, 1, 1, chosen, 0, 1),
                                          {AppTest::BackgroundStyle(kGrey)}));

    // The list screen: kind 25 is the user list; its input field shows
    // the names on white.
    Fixtures::ScreenSpec list = AppTest::FilledScreen("Users", 25, kListWidth, kListHeight, kGreen);
    list.items[0].touch = 0;
    struct Fixtures::TextStyleRecord rows;
    rows.fontSize = 20;
    const auto rowBytes = rows.Bytes();
    list.items.push_back(AppTest::InputFieldItem(2, kFieldInList, Fixtures::Bytes(rowBytes.begin(), rowBytes.end())));
    list.items.push_back(AppTest::ItemAt(2000, 3, kNextInList, Fixtures::KeyButtonRecord(kNextEntry, 1, 1, 0, 0, 1),
                                         {AppTest::BackgroundStyle(kGrey)}));

    writer.AddScreenFile(1, "Start_1.kvs", Fixtures::BuildScreenFile(start), 0, 0);
    writer.AddScreenFile(65126, "Users_65126.kvs", Fixtures::BuildScreenFile(list), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);

    // Name, password, encoding, flags, language, failed logins, ageing day, group.
    Fixtures::PwmWriter pwm;
    pwm.users = {{"Cleo", "Crane3", 1, 0, 0, 0, 0, 0, {}},
                 {"Ann", "Secret9", 1, 0, 0, 0, 0, 0, {}},
                 {"Bob", "Bolt4", 1, 0, 0, 0, 0, 0, {}}};
    std::filesystem::create_directories(project + "data");
    pwm.WriteTo(project + "data/listpopup.pwm");
  }

  // The list once it shows, placed where the keyboard defaults put it.
  bool OpenList(Box& list) { return OpenPopup(kSelect, kGreen, kListWidth, kListHeight, list); }
  static Box In(const Box& list, const Box& part) { return AppTest::Inside(list, part); }
  bool WritesChosen(const std::string& name) {
    return AppTest::WaitFor(20000,
                            [&] { return plc.Record().find("write Chosen=" + name + "\n") != std::string::npos; });
  }
};

}  // namespace

TEST_F(KdxListPopup, ATappedUserWrittenOnReturnAndTheNextKeyMovesTheChoice) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();

  Box list;
  ASSERT_TRUE(OpenList(list)) << Log();
  const Box field = In(list, kFieldInList);
  // The three users show as three rows of text on white.
  ASSERT_TRUE(Watch("names", 20000, [&](const Picture& p) { return AppTest::InkRows(p, field).size() == 3; })) << Log();

  // A tap on the first row chooses it: the row turns to inverse video
  // (filled with the text colour), the others stay white.
  ClickAt(field.left + 40, field.top + 8);
  ASSERT_TRUE(Watch("first-chosen", 20000, [&](const Picture& p) {
    const Box first{field.left + 60, field.top + 6, field.right - 10, field.top + 16};
    return Share(p, first, 0x000000, 0) > 0.9 &&
           Share(p, Box{field.left + 4, field.bottom - 20, field.right - 4, field.bottom - 4}, kWhite, 0) > 0.9;
  })) << Log();

  // The next-entry key moves the choice to the second name in order: Ann,
  // Bob, Cleo. Return writes it and closes the list.
  Click(In(list, kNextInList));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Type("Return");
  EXPECT_TRUE(WritesChosen("Bob")) << plc.Record() << Log();
  EXPECT_TRUE(Watch("closed", 20000, [](const Picture& p) { return IsEmpty(GreenArea(p)); })) << Log();

  // Opened again, a tap on the first row and Escape: nothing is written.
  ASSERT_TRUE(OpenList(list)) << Log();
  ClickAt(In(list, kFieldInList).left + 40, In(list, kFieldInList).top + 8);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Type("Escape");
  EXPECT_TRUE(Watch("escaped", 20000, [](const Picture& p) { return IsEmpty(GreenArea(p)); })) << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(std::string::npos, plc.Record().find("write Chosen=Ann\n")) << plc.Record();
}
