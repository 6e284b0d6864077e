// kdx on a private virtual display prints: a key prints the parameter list
// of the screen (with its header) and another the screen itself into the
// printer's spool folder; the PNG pages show the list's rows and the
// screen's pixels.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "tests/fixtures/ParameterListWriter.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using AppTest::Box;
using Fixtures::Bytes;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGreen = 0x00C000;
const uint32_t kListIndex = 5;
const Box kList{40, 40, 440, 200}, kArea{40, 300, 240, 440}, kPrintList{500, 40, 640, 100},
    kPrintScreen{500, 120, 640, 180};

Bytes Style(uint32_t text, uint32_t background) {
    struct Fixtures::TextStyleRecord style;
    style.textColor = 0xFF000000u | text;
    style.backgroundColor = 0xFF000000u | background;
    style.fontSize = 16;
    const auto bytes = style.Bytes();
    return Bytes(bytes.begin(), bytes.end());
}

struct Page {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Dark(uint32_t x, uint32_t y) const {
        const uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
        return p[0] < 96 && p[1] < 96 && p[2] < 96;
    }
    bool Green(uint32_t x, uint32_t y) const {
        const uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
        return p[0] < 60 && p[1] > 150 && p[2] < 60;
    }
    // Runs of rows that hold dark pixels: the lines of text.
    int InkLines() const {
        int lines = 0;
        bool inLine = false;
        for (uint32_t y = 0; y < height; ++y) {
            bool ink = false;
            for (uint32_t x = 0; x < width && !ink; ++x) ink = Dark(x, y);
            if (ink && !inLine) ++lines;
            inLine = ink;
        }
        return lines;
    }
};

class KdxPrint : public AppTest::KdxOnDisplay {
protected:
    KdxPrint() : AppTest::KdxOnDisplay("KdxPrint") {}

    void WriteProject() override {
        Fixtures::ProjectWriter writer = plc.Project("printing", {"Value.P1=11", "Value.P2=22", "Value.P3=33"});
        const Fixtures::TagSpec number = Fixtures::SpecOf(Fixtures::CodeInt32);
        std::vector<Fixtures::ParameterEntrySpec> entries(3);
        const char* texts[] = {"Pressure", "Temperature", "Speed"};
        for (uint32_t i = 0; i < 3; ++i) {
            entries[i].tagId = writer.AddCommTag(0, "P" + std::to_string(i + 1), number);
            entries[i].id = 100 + i;
            entries[i].descriptionText = 100 + i;
            entries[i].group = 1;
            writer.AddLanguageText(0, 100 + i, texts[i]);
        }
        Fixtures::AddParameterEntries(writer, entries);
        for (uint16_t id : {0x0321, 0x0314}) writer.AddIdByte(id, 0x01);

        Fixtures::ParameterListItemSpec list;
        list.idMask = "###";
        list.rowHeight = 30;
        list.groups = {1};
        list.normalStyle = Style(kBlack, kWhite);
        list.lockedStyle = Style(kBlack, kWhite);
        Fixtures::ItemSpec item = AppTest::ItemAt(1014, kListIndex, kList, Fixtures::ParameterListItemBytes(list), 3, {});
        item.frameKind = 0;

        Fixtures::ScreenSpec screen = AppTest::FilledScreen("Print", 5, 800, 480, kWhite);
        screen.items.push_back(item);
        Fixtures::ItemSpec area;
        area.typeId = 3;
        area.index = 2;
        area.left = int16_t(kArea.left), area.top = int16_t(kArea.top);
        area.right = int16_t(kArea.right), area.bottom = int16_t(kArea.bottom);
        area.record = Fixtures::ShapeRecord(0xFF000000u | kGreen, 0xFF000000u | kGreen, 1);
        screen.items.push_back(area);
        screen.items.push_back(AppTest::ItemAt(2000, 3, kPrintList, Fixtures::KeyButtonRecord(0x0321, 1, 1, kListIndex, 0, 1),
                                               {AppTest::BackgroundStyle(0xE0E0E0)}));
        screen.items.push_back(AppTest::ItemAt(2000, 4, kPrintScreen, Fixtures::KeyButtonRecord(0x0314, 1, 1, 0, 0, 1),
                                               {AppTest::BackgroundStyle(0xE0E0E0)}));
        writer.AddScreenFile(1, "Print_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
        writer.SetStartScreen(1);
        writer.WriteTo(project);
    }

    // The spool folder of the project's printer (its port, under the
    // project directory).
    std::vector<std::string> Spooled() const {
        std::vector<std::string> files;
        const std::string folder = project + "USB:";
        if (boost::filesystem::exists(folder))
            for (const auto& e : boost::filesystem::directory_iterator(folder)) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    static bool Read(const std::string& path, Page& page) {
        const std::string bytes = AppTest::ReadFile(path);
        CGUIImageData image;
        if (!CGUIImageDecoderPNG().Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image))
            return false;
        page.width = image.width, page.height = image.height;
        page.rgba = image.rgba;
        return page.width > 0 && page.height > 0;
    }
};

}  // namespace

TEST_F(KdxPrint, KeysPrintTheParameterListAndTheScreenIntoTheSpool) {
    Start();
    ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
    ASSERT_TRUE(Watch("screen", 30000, [&](const Picture& p) { return AppTest::Share(p, kArea, kGreen) > 0.9; }))
        << Log();

    Click(kPrintList);
    ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Spooled().size() == 1; })) << Log();
    Page list;
    ASSERT_TRUE(AppTest::WaitFor(10000, [&] { return Read(Spooled()[0], list); })) << Spooled()[0];
    // The header's three lines (stars, title line, stars) and a line per row.
    EXPECT_GE(list.InkLines(), 3 + 3) << Spooled()[0];

    Click(kPrintScreen);
    ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Spooled().size() == 2; })) << Log();
    Page shot;
    ASSERT_TRUE(AppTest::WaitFor(10000, [&] { return Read(Spooled()[1], shot); })) << Spooled()[1];
    // The screen's proportions, and its green area where it lies on it.
    EXPECT_NEAR(double(shot.width) / shot.height, 800.0 / 480.0, 0.02);
    const double sx = shot.width / 800.0, sy = shot.height / 480.0;
    EXPECT_TRUE(shot.Green(uint32_t(kArea.X() * sx), uint32_t(kArea.Y() * sy)));
    EXPECT_FALSE(shot.Green(uint32_t((kArea.right + 40) * sx), uint32_t(kArea.Y() * sy)));
    EXPECT_EQ(std::string::npos, Log().find("Printer: ")) << Log();
}
