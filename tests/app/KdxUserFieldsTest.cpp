// kdx on a private display with real clicks and keys: the login dialog
// holds a user-name field. The field opens the text keyboard of the
// project's user-name style; the name typed there shows in the field and
// is the name the dialog logs in with, the password typed into the dialog
// logs that user in (the current-user tag reaches the PLC), and the field
// of the dialog opened again is empty.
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

namespace {

using AppTest::Box;
using AppTest::Near;
using AppTest::Share;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kGreen = 0x00C000, kCyan = 0x00C0C0, kWhite = 0xFFFFFF, kGrey = 0x808080;
const Box kOpen{20, 20, 200, 80}, kNameField{40, 100, 240, 160};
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
        users.polarity = 0;
        for (uint16_t i = 0; i < 2; ++i) {
            Fixtures::UserGroupSpec spec;
            spec.id = i;
            spec.number = uint16_t(i + 1);
            spec.nameTextId = 90 + i;
            writer.AddHeaderText(spec.nameTextId, i == 0 ? "Operators" : "Admins");
            spec.rightsWords = {0xFFFFFFFFu};
            users.groups.push_back(spec);
        }
        writer.SetUserSections(users);
        // The user-name style of the project is input settings 0: the text
        // keyboard 65200.
        writer.AddFontStyle(65200, 0x00, 0);
        writer.AddIdByte(0x0500, 0x03);
        for (uint16_t key : {0x04AC, 0x0483, 0x0484, 0x0485}) writer.AddIdByte(key, 0x01);

        Fixtures::ScreenSpec start;
        start.kind = 5;
        start.name = "Start";
        start.items.push_back(AppTest::ItemAt(2000, 1, kOpen, Fixtures::KeyButtonRecord(0x0500, 0, 1, 0, 0, 1),
                                              {AppTest::BackgroundStyle(kGrey)}));

        // The login dialog fills the screen (cyan) and holds the user-name field.
        Fixtures::ScreenSpec dialog = AppTest::FilledScreen("Login", 7, 800, 480, kCyan);
        dialog.items[0].touch = 0;
        dialog.items.push_back(AppTest::ItemAt(2000, 2, kNameField, Fixtures::KeyButtonRecord(1176, 1, 1, 0, 0, 1), 0,
                                               {AppTest::BackgroundStyle(kWhite)}, uint8_t(1 | kTextKey)));

        writer.AddScreenFile(1, "Start_1.kvs", Fixtures::BuildScreenFile(start), 0, 0);
        writer.AddScreenFile(0xFE50, "Login_65104.kvs", Fixtures::BuildScreenFile(dialog), 0, 0);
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

    void Type(const std::string& keys) { ASSERT_EQ(0, Xdotool("key --delay 60 " + keys)); }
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
    EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.Record().find("write CurrentUser=Ann\n") != std::string::npos; }))
        << plc.Record() << Log();
    ASSERT_TRUE(Shows("dialog-closed", kDialogArea, kCyan, false)) << Log();

    // The dialog's texts were cleared with the login: opened again, the
    // field is empty once more.
    Click(kOpen);
    ASSERT_TRUE(Shows("dialog-again", kDialogArea, kCyan)) << Log();
    EXPECT_TRUE(Watch("empty-again", 20000, [](const Picture& p) { return DarkPixels(p, kNameField) == 0; })) << Log();
}
