// kdx on a private virtual display prints: a key prints the parameter list
// of the screen (with its header) and another the screen itself into the
// printer's spool folder; the PNG pages show the list's rows and the
// screen's pixels. The PLC asks for a report (two screen files drawn
// off-screen, one page each, with the values the PLC holds) and for the
// parameter list.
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
#include <fstream>
#include <sstream>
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
// The report's two pages: a blue area and the PLC's count on the first, a
// red area on the second.
const uint16_t kReport = 7;
const uint32_t kBlue = 0x0000E0, kRed = 0xE00000;
const Box kBlueArea{100, 60, 300, 200}, kCount{420, 60, 700, 120}, kRedArea{500, 280, 760, 440};
const uint16_t kPrintReport = 0x030D, kPrintListFunction = 0x0321;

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
  bool Is(uint32_t x, uint32_t y, uint32_t colour) const {
    const uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
    return AppTest::Near((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2], colour);
  }
  // A box of the 800 x 480 screen on the page, which the screen fills.
  Box Scaled(const Box& b) const {
    const double sx = width / 800.0, sy = height / 480.0;
    return {int(b.left * sx), int(b.top * sy), int(b.right * sx), int(b.bottom * sy)};
  }
  // The share of the box's pixels (a margin in) near the colour.
  double Share(const Box& screenBox, uint32_t colour) const {
    const Box b = Scaled(screenBox);
    int n = 0, all = 0;
    for (int y = b.top + 6; y < b.bottom - 6; ++y)
      for (int x = b.left + 6; x < b.right - 6; ++x, ++all) n += Is(uint32_t(x), uint32_t(y), colour);
    return all ? double(n) / all : 0.0;
  }
  // The width in screen pixels over which the box holds dark pixels.
  int InkWidth(const Box& screenBox) const {
    const Box b = Scaled(screenBox);
    int first = -1, last = -1;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x)
        if (Dark(uint32_t(x), uint32_t(y))) {
          if (first < 0 || x < first) first = x;
          if (x > last) last = x;
        }
    return first < 0 ? 0 : int((last - first + 1) * 800.0 / width);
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
    Fixtures::ProjectWriter writer =
        plc.Project("printing", {"Value.P1=11", "Value.P2=22", "Value.P3=33", "Value.Count=1234567"});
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
    writer.AddIdByte(kPrintListFunction, 0x05);
    writer.AddIdByte(0x0314, 0x01);
    writer.AddIdByte(kPrintReport, 0x04);
    // The PLC's function request (control words 3 to 5) and its echo.
    Fixtures::TagSpec word;
    word.code = Fixtures::CodeSysUInt16;
    for (std::uint8_t id : {AppTest::PlcFiles::ControlWordId, AppTest::PlcFiles::StatusWordId})
      for (int i = 3; i < 6; ++i) {
        word.functionId = id;
        writer.AddCommTag(0, (id == AppTest::PlcFiles::ControlWordId ? "CW" : "SW") + std::to_string(i), word);
      }
    const uint32_t count = writer.AddCommTag(0, "Count", Fixtures::SpecOf(Fixtures::CodeUInt32));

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
    screen.items.push_back(AppTest::ItemAt(2000, 3, kPrintList,
                                           Fixtures::KeyButtonRecord(0x0321, 1, 1, kListIndex, 0, 1),
                                           {AppTest::BackgroundStyle(0xE0E0E0)}));
    screen.items.push_back(AppTest::ItemAt(2000, 4, kPrintScreen, Fixtures::KeyButtonRecord(0x0314, 1, 1, 0, 0, 1),
                                           {AppTest::BackgroundStyle(0xE0E0E0)}));
    writer.AddScreenFile(1, "Print_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);

    // The report: its first page is the screen file the screen table
    // names, the second the same name with "%1" before the extension.
    Fixtures::ScreenSpec first = AppTest::FilledScreen("Report", 5, 800, 480, kWhite);
    first.items.push_back(Area(2, kBlueArea, kBlue));
    Fixtures::ItemSpec shown =
        AppTest::ItemAt(1004, 3, kCount, Fixtures::ValueFieldRecord(count, 0, 0), 0,
                        {Style(kBlack, kWhite), Style(kBlack, kWhite), Style(kBlack, kWhite)}, 0);
    shown.frameKind = 0;
    first.items.push_back(shown);
    writer.AddScreenFile(kReport, "Report_7.kvs", Fixtures::BuildScreenFile(first), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
    Fixtures::ScreenSpec second = AppTest::FilledScreen("Report", 5, 800, 480, kWhite);
    second.items.push_back(Area(2, kRedArea, kRed));
    const std::vector<uint8_t> bytes = Fixtures::BuildScreenFile(second);
    std::ofstream(project + "appl/mgf/Local/Report_7%1.kvs", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  static Fixtures::ItemSpec Area(uint32_t index, const Box& box, uint32_t colour) {
    Fixtures::ItemSpec area;
    area.typeId = 3;
    area.index = index;
    area.left = int16_t(box.left), area.top = int16_t(box.top);
    area.right = int16_t(box.right), area.bottom = int16_t(box.bottom);
    area.record = Fixtures::ShapeRecord(0xFF000000u | colour, 0xFF000000u | colour, 1);
    return area;
  }

  // The PLC asks for a function as a PLC program does: request, wait for
  // the acknowledge, withdraw, wait until it is gone.
  void Request(uint16_t id, uint16_t first) {
    std::ostringstream words;
    words << "CW3=" << id << "\nCW4=" << first << "\nCW5=0\nCW2=32768\n";
    ASSERT_TRUE(plc.Writes(words.str()));
    ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Acknowledged(); })) << plc.Record() << Log();
    ASSERT_TRUE(plc.Writes("CW2=0\n"));
    ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return !Acknowledged(); })) << plc.Record() << Log();
  }
  bool Acknowledged() const {
    const long word = plc.LastWrite("SW2");
    return word >= 0 && (word & 0x8000) != 0;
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

TEST_F(KdxPrint, ThePlcPrintsAReportOfTwoScreenFilesAndTheParameterList) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Watch("screen", 30000, [&](const Picture& p) { return AppTest::Share(p, kArea, kGreen) > 0.9; }))
      << Log();

  Request(kPrintReport, kReport);
  // Two pages, and no third: the report ends at the first file missing.
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Spooled().size() == 2; })) << Log();
  Page first, second;
  ASSERT_TRUE(AppTest::WaitFor(10000, [&] { return Read(Spooled()[0], first) && Read(Spooled()[1], second); }));
  for (const Page* page : {&first, &second}) EXPECT_NEAR(double(page->width) / page->height, 800.0 / 480.0, 0.02);
  EXPECT_GT(first.Share(kBlueArea, kBlue), 0.95) << Spooled()[0];
  EXPECT_LT(first.Share(kRedArea, kRed), 0.01);
  EXPECT_GT(first.Share(kRedArea, kWhite), 0.95);
  // Seven digits of the PLC's count, read for the page that is never shown.
  EXPECT_GT(first.InkWidth(kCount), 40) << Spooled()[0];
  EXPECT_GT(second.Share(kRedArea, kRed), 0.95) << Spooled()[1];
  EXPECT_GT(second.Share(kBlueArea, kWhite), 0.95);
  // The screen shown stays as it was.
  EXPECT_TRUE(Watch("after report", 10000, [&](const Picture& p) { return AppTest::Share(p, kArea, kGreen) > 0.9; }));

  Request(kPrintListFunction, kListIndex);
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Spooled().size() == 3; })) << Log();
  Page list;
  ASSERT_TRUE(AppTest::WaitFor(10000, [&] { return Read(Spooled()[2], list); })) << Spooled()[2];
  EXPECT_GE(list.InkLines(), 3 + 3) << Spooled()[2];
  EXPECT_EQ(std::string::npos, Log().find("Printer: ")) << Log();
  EXPECT_EQ(std::string::npos, Log().find("Can't find or read")) << Log();
}
