// kdx on a private virtual display saves the screen as a bitmap: a key of
// the screen writes "Screenshot_<date>_<time>.bmp" into the project's data
// folder, named by the clock when it was pressed, so that two shots taken
// seconds apart are two files.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

using AppTest::Box;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kGreen = 0x20A040;
const Box kShoot{500, 40, 640, 100};

class KdxScreenshot : public AppTest::KdxOnDisplay {
 protected:
  KdxScreenshot() : AppTest::KdxOnDisplay("KdxScreenshot") {}

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("shots", {});
    const uint32_t dataText = 7001;
    writer.AddHeaderText(dataText, DataDir());
    for (int i = 0; i < 4; ++i) writer.SetHeaderByte(180 + i, uint8_t(dataText >> (8 * i)));
    writer.AddIdByte(0x00FF, 0x01);
    Fixtures::ScreenSpec screen = AppTest::FilledScreen("Shots", 5, 800, 480, kGreen);
    screen.items.push_back(AppTest::ItemAt(2000, 2, kShoot, Fixtures::KeyButtonRecord(0x00FF, 1, 1, 0, 0, 1),
                                           {AppTest::BackgroundStyle(0xE0E0E0)}));
    writer.AddScreenFile(1, "Shots_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  std::string DataDir() const { return work + "/data/"; }
  std::vector<std::string> Shots() const {
    std::vector<std::string> names;
    if (boost::filesystem::exists(DataDir()))
      for (const auto& e : boost::filesystem::directory_iterator(DataDir()))
        if (e.path().extension() == ".bmp") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// "HH.mm.ss" of the local clock now.
std::string TimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H.%M.%S", &local);
  return text;
}

}  // namespace

TEST_F(KdxScreenshot, TwoShotsSecondsApartAreTwoFilesNamedByTheirTime) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Watch("screen", 30000, [&](const Picture& p) {
    return AppTest::Share(p, Box{40, 200, 400, 400}, kGreen) > 0.9;
  })) << Log();
  const std::string before = TimeNow();
  Click(kShoot);
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return Shots().size() == 1; })) << Log();
  const std::string after = TimeNow();
  // Named by the time of the press (between the clock read before and after it).
  const std::string first = Shots()[0];
  ASSERT_EQ(0u, first.find("Screenshot_")) << first;
  const std::string time = first.substr(first.size() - std::string("HH.mm.ss.bmp").size(), 8);
  EXPECT_TRUE(before <= time && time <= after) << first << " taken between " << before << " and " << after;
  // Another shot a second later is another file.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  Click(kShoot);
  EXPECT_TRUE(AppTest::WaitFor(30000, [&] { return Shots().size() == 2; })) << Log();
}
