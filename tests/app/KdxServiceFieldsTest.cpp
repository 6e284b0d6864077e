// kdx on a private virtual display: value fields whose tag is shown through
// a unit conversion of the project carry the conversion's unit text (a
// project text) beside the value, the same field without conversion shows
// the value alone; the field of the start-up service (key 800) runs no
// special function, and the project's service, offering no value, opens no
// keyboard.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using AppTest::Box;
using AppTest::Near;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kWhite = 0xFFFFFF;
const Box kWithUnit{40, 40, 440, 100}, kPlain{40, 140, 440, 200}, kStartup{40, 240, 200, 300}, kKey{240, 240, 400, 300};
const uint32_t kGrey = 0x808080;
// Record byte 4 selector 1: the value text, a blank, the unit text.
const uint8_t kValueThenUnit = 1;

using AppTest::DarkPixels;

class KdxServiceFields : public AppTest::KdxOnDisplay {
 protected:
  KdxServiceFields() : AppTest::KdxOnDisplay("KdxServiceFields") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("units", {"Value.Level=7"});
    const uint32_t level = writer.AddCommTag(0, "Level", Fixtures::SpecOf(Fixtures::CodeInt32));
    writer.AddConversionEntry(0, 1, 1, 0, "MWh per WWW");
    writer.AddConversionGroup({0});

    Fixtures::ScreenSpec one;
    one.kind = 5;
    one.name = "Units";
    const auto style = AppTest::BackgroundStyle(kWhite);
    one.items.push_back(AppTest::ItemAt(
        1004, 1, kWithUnit, Fixtures::ValueFieldRecord(level, kValueThenUnit, 0xFFFF, 0), 0, {style, style, style}, 0));
    one.items.push_back(AppTest::ItemAt(1004, 2, kPlain,
                                        Fixtures::ValueFieldRecord(level, kValueThenUnit, 0xFFFF, 0xFFFF), 0,
                                        {style, style, style}, 0));
    const auto key = AppTest::BackgroundStyle(kGrey);
    one.items.push_back(AppTest::ItemAt(2000, 3, kStartup, Fixtures::KeyButtonRecord(800, 1, 1, 0, 0, 1), {key}));
    one.items.push_back(AppTest::ItemAt(2000, 4, kKey, Fixtures::KeyButtonRecord(600, 1, 1, 3, 4, 1), {key}));
    writer.AddScreenFile(1, "Units_1.kvs", Fixtures::BuildScreenFile(one), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }
};

}  // namespace

TEST_F(KdxServiceFields, AValueFieldShowsTheUnitTextOfItsConversion) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  // "7" alone against "7 MWh per WWW": the unit text adds many times the
  // ink of the single digit.
  EXPECT_TRUE(Watch("unit", 20000, [](const Picture& p) {
    const int plain = DarkPixels(p, kPlain), withUnit = DarkPixels(p, kWithUnit);
    return plain > 10 && withUnit > 5 * plain;
  })) << Log();
}

TEST_F(KdxServiceFields, TheStartupFieldOfTheProjectOpensNothingAndRunsNoFunction) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  Click(kStartup);
  // A key pressed after it: once its function has run, the field's touch
  // has long been handled.
  Click(kKey);
  ASSERT_TRUE(Logged("Special function 600 (3 \"\", 4 \"\")")) << Log();
  EXPECT_EQ(std::string::npos, Log().find("Special function 800")) << Log();
  EXPECT_EQ(std::string::npos, Log().find(" requested: size")) << Log();
  // No keyboard covers the fields.
  EXPECT_TRUE(Watch("no-keyboard", 20000, [](const Picture& p) {
    return AppTest::Share(p, kWithUnit, kWhite) > 0.8 && AppTest::Share(p, kPlain, kWhite) > 0.8;
  }));
  EXPECT_TRUE(process->IsRunning());
}
