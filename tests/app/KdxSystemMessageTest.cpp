// System messages in the real kdx on a private display: the simulated PLC
// loses its connection, the runtime raises "Communication disturbed" as an
// error, and the band across the middle of the screen shows it in red; the
// project keeps that message in the history, which a key button opens as
// the message list (special function 198) and its close button closes.
#include "KdxOnDisplay.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using AppTest::Box;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kRed = 0xFF0000, kListGrey = 0xA0A0A0;
// The band is 48 pixels high in the middle of the 480 rows; its ends carry
// no text.
const Box kBandEnd{8, 222, 120, 258};
const Box kBandMiddle{250, 226, 550, 254};
const Box kListKey{20, 20, 180, 70};
// The list window (5, 80)-(795, 400): its strip between table and buttons,
// its first row, and its close button.
const Box kListStrip{200, 345, 600, 361}, kFirstRow{20, 90, 200, 112}, kListClose{13, 364, 63, 394};

// 21 settings records; message 20 is an error kept in the history.
std::vector<std::uint8_t> MessageSettings(std::uint16_t displaySeconds) {
    std::vector<std::uint8_t> bytes = {std::uint8_t(displaySeconds), std::uint8_t(displaySeconds >> 8), 0, 0};
    for (int id = 0; id <= 20; ++id) {
        const std::uint8_t flags = id == 20 ? 0x04 : 0x00, kind = id == 20 ? 2 : 0;
        const std::vector<std::uint8_t> record = {0xFF, 0xFF, 0xFF, 0xFF, flags, kind, 0, 0};
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

class KdxSystemMessage : public AppTest::KdxOnDisplay {
protected:
    KdxSystemMessage() : AppTest::KdxOnDisplay("KdxSystemMessage") {}
    void WriteProject() override {
        Fixtures::ProjectWriter writer = plc.Project("messages", {"ConnectionLost=1", "ErrorInterval=500"});
        writer.AddSection(352, MessageSettings(3));
        writer.SetHeaderByte(356, 21);
        writer.AddIdByte(0x00C6, 0x01);
        Fixtures::ScreenSpec screen;
        screen.kind = 5;
        screen.name = "Main";
        Fixtures::ItemSpec key;
        key.typeId = 2000;
        key.index = 1;
        key.left = int16_t(kListKey.left), key.top = int16_t(kListKey.top);
        key.right = int16_t(kListKey.right), key.bottom = int16_t(kListKey.bottom);
        key.touch = 1;
        key.record = Fixtures::KeyButtonRecord(0x00C6, 1, 1, 0, 0, 0);
        screen.items.push_back(key);
        writer.AddScreenFile(1, "Main_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
        writer.SetStartScreen(1);
        writer.WriteTo(project);
    }
    bool Shows(const std::string& name, const Box& b, uint32_t colour, double share = 0.85, int timeoutMs = 30000) {
        return Watch(name, timeoutMs, [&](const Picture& p) { return AppTest::Share(p, b, colour, 0) > share; });
    }
};

}  // namespace

TEST_F(KdxSystemMessage, ALostConnectionShowsItsErrorInTheRedBandAndTheListKeepsIt) {
    Start();
    ASSERT_TRUE(WaitForFirstScreen()) << Log();
    ASSERT_TRUE(Shows("band", kBandEnd, kRed)) << Log();
    // Its text in black across the middle of the band.
    EXPECT_TRUE(Watch("band-text", 30000, [&](const Picture& p) {
        return AppTest::Share(p, kBandMiddle, kRed, 0) > 0.5 && AppTest::Share(p, kBandMiddle, 0x000000, 0) > 0.02;
    })) << Log();
    EXPECT_TRUE(Logged("Communication disturbed")) << Log();

    Click(kListKey);
    ASSERT_TRUE(Shows("list", kListStrip, kListGrey)) << Log();
    // The kept message is a row in its level's colour.
    EXPECT_TRUE(Shows("row", kFirstRow, kRed, 0.5)) << Log();

    Click(kListClose);
    EXPECT_TRUE(Watch("closed", 30000, [&](const Picture& p) { return AppTest::Share(p, kListStrip, kListGrey, 0) < 0.1; }))
        << Log();
}
