// What an operator reads off the demo plant's views, on a private display
// with real clicks: the alarm list's rows carry their time, state and text,
// an acknowledged alarm looks different from an open one and the history
// shows the alarm's coming, acknowledgement and going as rows of their own;
// the trend carries the numbers of its value scale, the times of its time
// axis and a legend with the curves' names, and its key scrolls it back; a
// product saved with a new setpoint loads it back; the process screen names
// its units and scales; the service screen's keys take a screenshot under
// its automatic name, print the screen, open a screen off the window's
// corner, show the screen's help (and a message, no empty pop-up, for a
// screen without help) and restart the runtime; the parameter list prints
// its rows by ID; the history key stays down while the history is shown.
#include "KdxOnDemoPlant.h"

#include "utility/ByteOrder.h"

#include "platform/guikit/CGUIImageDecoderPNG.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using AppTest::DarkPixels;
using AppTest::Near;
using Fixtures::Box;
using L = Fixtures::DemoPlantLayout;
using Picture = Fixtures::VirtualDisplay::Picture;

const std::uint32_t kWhite = 0xFFFFFF;
// The colour of a key that is down (a selected navigation key, a toggle that is on).
const std::uint32_t kSelectedKey = 0x7FA7CF;
const int kAlarmLine = 24;

class KdxDemoPlantViews : public AppTest::KdxOnDemoPlant {
 protected:
  KdxDemoPlantViews() : AppTest::KdxOnDemoPlant("KdxDemoPlantViews") {}

  Fixtures::DemoPlantOptions Options() const override {
    Fixtures::DemoPlantOptions options = KdxOnDemoPlant::Options();
    // A trend of ten seconds, which its samples outgrow soon.
    options.trendSpanSeconds = 10;
    return options;
  }

  // Row i of the alarm list (inside its frame).
  static Box AlarmRow(int i) {
    const int top = L::kAlarmList.top + 2 + i * kAlarmLine;
    return {L::kAlarmList.left + 2, top, L::kAlarmList.right - 2, top + kAlarmLine};
  }
  // The columns of a row: date and time, state, number, text, found as the
  // runs of ink along the row (the separators between the columns are
  // drawn over the whole list's height and are left out).
  static std::vector<Box> InkRuns(const Picture& p, const Box& row) {
    std::vector<Box> runs;
    int gap = 1000;
    for (int x = row.left + 1; x < row.right - 1; ++x) {
      bool ink = false, separator = true;
      for (int y = row.top + 2; y < row.bottom - 2; ++y) {
        const bool dark = Near(p.At(x, y), 0x000000, 90);
        ink = ink || dark;
        separator = separator && dark;
      }
      if (!ink || separator) {
        ++gap;
        continue;
      }
      if (!runs.empty() && gap < 7)
        runs.back().right = x + 1;
      else
        runs.push_back(Box{x, row.top, x + 1, row.bottom});
      gap = 0;
    }
    return runs;
  }
  // The pixels of a box as dark or not, to compare two boxes' texts.
  static std::vector<bool> Ink(const Picture& p, const Box& b) {
    std::vector<bool> ink;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) ink.push_back(Near(p.At(x, y), 0x000000, 90));
    return ink;
  }
  // The files under the folder (and its sub-folders) whose name starts so.
  static std::vector<std::string> FilesNamed(const std::string& folder, const std::string& start) {
    std::vector<std::string> found;
    boost::system::error_code error;
    for (boost::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
      if (it->path().filename().string().compare(0, start.size(), start) == 0) found.push_back(it->path().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  // A 24-bit BMP file as a picture of the screen (empty when it is none).
  static Picture ReadBmp(const std::string& path) {
    const std::string b = AppTest::ReadFile(path);
    Picture p;
    const auto u32 = [&](std::size_t at) {
      return KPN::Utility::U32At(reinterpret_cast<const std::uint8_t*>(b.data()), at);
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (std::uint8_t(b[28]) | std::uint8_t(b[29]) << 8) != 24) return p;
    const std::uint32_t offset = u32(10), width = u32(18);
    const std::int32_t height = std::int32_t(u32(22));
    const std::uint32_t rows = std::uint32_t(height < 0 ? -height : height), stride = (width * 3 + 3) / 4 * 4;
    if (b.size() < offset + std::size_t(stride) * rows) return p;
    p.width = int(width), p.height = int(rows);
    p.rgba.resize(std::size_t(width) * rows * 4);
    for (std::uint32_t y = 0; y < rows; ++y) {
      const std::size_t row = offset + std::size_t(stride) * (height < 0 ? y : rows - 1 - y);
      for (std::uint32_t x = 0; x < width; ++x) {
        std::uint8_t* q = &p.rgba[(std::size_t(y) * width + x) * 4];
        q[0] = std::uint8_t(b[row + x * 3 + 2]), q[1] = std::uint8_t(b[row + x * 3 + 1]);
        q[2] = std::uint8_t(b[row + x * 3]), q[3] = 0xFF;
      }
    }
    return p;
  }
  // The share of the pixels of the box that two pictures show alike.
  static double Alike(const Picture& a, const Picture& b, const Box& box) {
    int same = 0, all = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x, ++all) same += Near(a.At(x, y), b.At(x, y), 24);
    return all ? double(same) / all : 0.0;
  }
  static Picture ReadPng(const std::string& path) {
    const std::string bytes = AppTest::ReadFile(path);
    CGUIImageData image;
    Picture p;
    if (!CGUIImageDecoderPNG().Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) return p;
    p.width = int(image.width), p.height = int(image.height);
    p.rgba = image.rgba;
    return p;
  }

  // The pixels of a box as light or not (the text of a selected row).
  static std::vector<bool> Light(const Picture& p, const Box& b) {
    std::vector<bool> light;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) light.push_back(Near(p.At(x, y), 0xFFFFFF, 90));
    return light;
  }

  // From the leftmost to the rightmost pixel of the box that differs from
  // its ground (the colour of its top right corner), 0 for none: the
  // width of a text whatever its colours.
  static int InkWidth(const Picture& p, const Box& b) {
    const std::uint32_t ground = p.At(b.right - 1, b.top);
    int left = b.right, right = b.left - 1;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x)
        if (!Near(p.At(x, y), ground, 90)) left = std::min(left, x), right = std::max(right, x);
    return right < left ? 0 : right - left + 1;
  }

  // The recipe screen is drawn: its key of the navigation bar is down and
  // its setpoint field shows a value. The runtime logs a screen as shown
  // before its first picture reaches the display, so a picture taken just
  // after the log may still be the screen before.
  static bool RecipesShown(const Picture& p) {
    const Box key = L::NavigationButton(L::RecipeScreen);
    return Near(p.At(key.left + 8, key.top + 8), kSelectedKey) && DarkPixels(p, L::kRecipeSetpoint) > 20;
  }

  // The first row of the box with ink in it.
  static int InkTop(const Picture& p, const Box& b) {
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x)
        if (Near(p.At(x, y), 0x000000, 90)) return y;
    return -1;
  }
};

}  // namespace

TEST_F(KdxDemoPlantViews, AnAcknowledgedAlarmLooksDifferentAndTheHistoryShowsEachOfItsEvents) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  Click(L::kPump);
  ASSERT_TRUE(PlcGets("Pump", 1)) << plc.Record();

  // The alarm comes: a red row with its date and time, its state, its
  // number and its text, all on one line.
  ASSERT_TRUE(Open(L::AlarmScreen, "Alarms")) << Log();
  Picture came;
  ASSERT_TRUE(Watch("came", 20000, [&](const Picture& p) {
    came = p;
    return Near(p.At(AlarmRow(0).right - 30, AlarmRow(0).Y()), L::kAlarmRow) && InkRuns(p, AlarmRow(0)).size() >= 4;
  })) << Log();
  const std::vector<Box> columns = InkRuns(came, AlarmRow(0));
  ASSERT_GE(columns.size(), 4u);
  // "DD.MM.YY hh:mm:ss" is the widest of the short columns.
  EXPECT_GT(columns[0].right - columns[0].left, 100);
  // The digits stand on the text's line: their tops level with the top of
  // the text's capital "T".
  const Box capital{columns.back().left, columns.back().top, columns.back().left + 6, columns.back().bottom};
  for (std::size_t i = 0; i + 1 < columns.size(); ++i)
    EXPECT_EQ(InkTop(came, capital), InkTop(came, columns[i])) << "column " << i;

  // Acknowledged while the level is still high: the row takes the
  // acknowledged look, its state changes, its time stays the same width.
  Click(L::kAcknowledge);
  Picture acknowledged;
  EXPECT_TRUE(Watch("acknowledged", 20000, [&](const Picture& p) {
    acknowledged = p;
    return Near(p.At(AlarmRow(0).right - 30, AlarmRow(0).Y()), L::kAcknowledgedRow);
  })) << Log();
  EXPECT_NE(Ink(came, AlarmRow(0)), Ink(acknowledged, AlarmRow(0)));

  // The pump off: the level falls, the alarm goes.
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  Click(L::kPump);
  ASSERT_TRUE(PlcGets("Pump", 0)) << plc.Record();
  EXPECT_TRUE(Watch("level-normal", 20000, [&](const Picture& p) {
    return Near(p.At(L::kLevelState.X(), L::kLevelState.top + 8), L::kPumpOn);
  })) << Log();

  // The history: came, acknowledged and went, each a row of its own with
  // its time, the three states each drawn differently.
  ASSERT_TRUE(Open(L::AlarmScreen, "Alarms")) << Log();
  // The history key says which list is shown: up for the current alarms,
  // down (the selected colour) for the history.
  const auto historyKeyDown = [](const Picture& p) {
    return AppTest::Share(
               p, Box{L::kHistory.left + 8, L::kHistory.top + 10, L::kHistory.left + 24, L::kHistory.bottom - 10},
               kSelectedKey, 0) > 0.9;
  };
  EXPECT_TRUE(Watch("current-list", 20000, [&](const Picture& p) { return !historyKeyDown(p); })) << Log();
  Click(L::kHistory);
  EXPECT_TRUE(Watch("history-key-down", 20000, historyKeyDown)) << Log();
  Picture history;
  EXPECT_TRUE(Watch("history", 20000, [&](const Picture& p) {
    history = p;
    for (int i = 0; i < 3; ++i)
      if (InkRuns(p, AlarmRow(i)).size() < 4) return false;
    return true;
  })) << Log();
  std::vector<std::vector<bool>> states;
  for (int i = 0; i < 3; ++i) {
    const std::vector<Box> runs = InkRuns(history, AlarmRow(i));
    ASSERT_GE(runs.size(), 4u) << "row " << i;
    EXPECT_GT(runs[0].right - runs[0].left, 100) << "row " << i;
    // The state column of the row (the same place in each row).
    states.push_back(Ink(history, Box{columns[1].left - 2, AlarmRow(i).top, columns[1].right + 2, AlarmRow(i).bottom}));
  }
  EXPECT_NE(states[0], states[1]);
  EXPECT_NE(states[1], states[2]);
  EXPECT_NE(states[0], states[2]);

  // Pressed again: the current list, without the history's rows, and the
  // key up again.
  Click(L::kHistory);
  EXPECT_TRUE(Watch("current-again", 20000, [&](const Picture& p) {
    return !historyKeyDown(p) && InkRuns(p, AlarmRow(0)).empty();
  })) << Log();
}

TEST_F(KdxDemoPlantViews, TheTrendShowsItsScaleItsTimesAndItsCurvesNames) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::TrendScreen, "Trend")) << Log();
  // The value scale's numbers left of the plot, the times below it.
  const Box scale{L::kTrend.left, L::kTrend.top, L::kTrend.left + 44, L::kTrend.bottom - 20};
  const Box times{L::kTrend.left, L::kTrend.bottom - 22, L::kTrend.right, L::kTrend.bottom};
  Picture first;
  EXPECT_TRUE(Watch("scale", 20000, [&](const Picture& p) {
    first = p;
    return DarkPixels(p, scale) > 150 && DarkPixels(p, times) > 150;
  })) << Log();
  // Six numbers of the scale (0 to 100 by 20), one above the other.
  EXPECT_GE(AppTest::InkRows(first, scale).size(), 6u);
  // The times move on with the clock.
  EXPECT_TRUE(Watch("times-move", 20000, [&](const Picture& p) { return Ink(p, times) != Ink(first, times); }));
  // The legend: each curve's colour beside a name.
  const Box legend = L::kTrendLegend;
  EXPECT_TRUE(Watch("legend", 20000, [&](const Picture& p) {
    const Box level = AppTest::BoundsOf(p, legend, L::kLevelCurve, 30);
    const Box temperature = AppTest::BoundsOf(p, legend, L::kTemperatureCurve, 30);
    if (AppTest::IsEmpty(level) || AppTest::IsEmpty(temperature) || temperature.top < level.bottom) return false;
    // A name right of each colour's sample.
    const Box levelName{level.right, level.top - 8, legend.right, level.bottom + 8};
    const Box temperatureName{temperature.right, temperature.top - 8, legend.right, temperature.bottom + 8};
    return DarkPixels(p, levelName) > 40 && DarkPixels(p, temperatureName) > 40;
  })) << Log();
}

// Where the runtime's button image of the number stands whole in the box:
// its ink found there, and every pixel of the image's square (ink and
// ground) as the plant's file has it, but for 3 % (the edges of a key's
// frame may cut into the square's corners).
bool ShowsRuntimeButtonImage(const Picture& p, const Box& within, int number) {
  const int size = Fixtures::kRuntimeButtonImageSize;
  const Box ink = AppTest::BoundsOf(p, within, Fixtures::RuntimeButtonInk(number), 10);
  if (AppTest::IsEmpty(ink)) return false;
  int left = size, top = size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (Fixtures::RuntimeButtonPixel(number, x, y) != Fixtures::kRuntimeButtonGround) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
  const int x0 = ink.left - left, y0 = ink.top - top;
  int differing = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (!Near(p.At(x0 + x, y0 + y), Fixtures::RuntimeButtonPixel(number, x, y), 24)) ++differing;
  return differing <= size * size * 3 / 100;
}

TEST_F(KdxDemoPlantViews, TheTrendMenusKeysShowTheRuntimesButtonImages) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::TrendScreen, "Trend")) << Log();
  ASSERT_TRUE(Watch("trend", 20000, [&](const Picture& p) { return DarkPixels(p, L::kTrend) > 300; })) << Log();
  // A touch on the plot opens the menu: a key per function the graph
  // names, each with its image; start/stop and autoscroll show the second
  // of their two while their state is on (recording, scrolling).
  ClickAt(L::kTrend.X(), L::kTrend.Y());
  const std::vector<std::vector<int>> keys = {{14, 15}, {17}, {18}, {19}, {20}, {21, 22}};
  EXPECT_TRUE(Watch("menu-images", 20000, [&](const Picture& p) {
    for (const auto& images : keys) {
      bool shown = false;
      for (int number : images) shown = shown || ShowsRuntimeButtonImage(p, L::kTrend, number);
      if (!shown) return false;
    }
    return true;
  })) << Log();
}

TEST_F(KdxDemoPlantViews, AProductSavedWithTheNewSetpointLoadsItBack) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  // The setpoint typed on the numeric keyboard.
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  Click(L::kSetpointField);
  ASSERT_TRUE(Watch("keyboard", 20000, [&](const Picture& p) {
    int ground = 0;
    for (int y = 0; y < L::kHeight; y += 2)
      for (int x = 0; x < L::kWidth; x += 2)
        if (Near(p.At(x, y), L::kKeyboardGround, 8)) ++ground;
    return ground > 300;
  })) << Log();
  Type("5 5 Return");
  ASSERT_TRUE(PlcGets("Setpoint", 55)) << plc.Record() << Log();

  // The recipe screen shows it; "Butter" (the third product, 30) keeps it.
  ASSERT_TRUE(Open(L::RecipeScreen, "Recipes")) << Log();
  Picture at55;
  ASSERT_TRUE(Watch("setpoint-55", 20000, [&](const Picture& p) {
    at55 = p;
    return RecipesShown(p);
  }));
  const auto row = [](int i) { return L::kRecipes.top + i * L::kRecipeRow + L::kRecipeRow / 2; };
  ClickAt(L::kRecipes.X(), row(2));
  Click(L::kSaveRecipe);
  // Another product loaded: its setpoint reaches the PLC and the screen.
  ClickAt(L::kRecipes.X(), row(1));
  Click(L::kLoad);
  ASSERT_TRUE(PlcGets("Setpoint", 65)) << plc.Record() << Log();
  // Beside it the name of the product it came from ("Loaded: Cheese").
  Picture cheese;
  EXPECT_TRUE(Watch("setpoint-65", 20000, [&](const Picture& p) {
    cheese = p;
    return Ink(p, L::kRecipeSetpoint) != Ink(at55, L::kRecipeSetpoint) &&
           InkWidth(p, L::kLoadedRecipe) > InkWidth(at55, L::kLoadedRecipe) + 30;
  }));
  // "Butter" loads what it was saved with.
  const std::size_t writes = plc.Record().size();
  ClickAt(L::kRecipes.X(), row(2));
  Click(L::kLoad);
  EXPECT_TRUE(
      AppTest::WaitFor(20000, [&] { return plc.Record().find("write Setpoint=55\n", writes) != std::string::npos; }))
      << plc.Record() << Log();
  EXPECT_TRUE(Watch("setpoint-55-again", 20000, [&](const Picture& p) {
    return Ink(p, L::kRecipeSetpoint) == Ink(at55, L::kRecipeSetpoint) &&
           Ink(p, L::kLoadedRecipe) != Ink(cheese, L::kLoadedRecipe) && InkWidth(p, L::kLoadedRecipe) > 0;
  }));
}

TEST_F(KdxDemoPlantViews, TheProcessScreenNamesItsUnitsAndItsScales) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  EXPECT_TRUE(Watch("units", 20000, [&](const Picture& p) {
    if (DarkPixels(p, L::kGaugeTitle) < 60 || DarkPixels(p, L::kTemperatureUnit) < 15 ||
        DarkPixels(p, L::kLevelUnit) < 10)
      return false;
    // Five numbers under the slider, each at its place.
    for (int value = 0; value <= 100; value += 25) {
      const Box b = L::SliderScaleLabel(value);
      if (DarkPixels(p, Box{b.left - 4, b.top - 4, b.right + 4, b.bottom + 4}) < 8) return false;
    }
    return true;
  })) << Log();
}

TEST_F(KdxDemoPlantViews, TheServiceScreensKeysDoWhatTheirFunctionsSay) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  const auto serviceShown = [&] {
    return Watch("service", 20000, [&](const Picture& p) { return DarkPixels(p, L::kOpenPlaced) > 100; });
  };
  Click(L::kServiceKey);
  ASSERT_TRUE(Logged("Service\t")) << Log();
  ASSERT_TRUE(serviceShown()) << Log();

  // The screenshot: "Screenshot_" with the date and the time, a BMP of
  // what the screen showed (the key itself may show pressed).
  Picture before;
  ASSERT_TRUE(Watch("before-shot", 20000, [&](const Picture& p) { return before = p, true; }));
  Click(L::kScreenshot);
  std::vector<std::string> shots;
  ASSERT_TRUE(AppTest::WaitFor(20000, [&] {
    shots = FilesNamed(work, "Screenshot_");
    shots.erase(
        std::remove_if(shots.begin(), shots.end(),
                       [](const std::string& f) { return f.size() < 4 || f.compare(f.size() - 4, 4, ".bmp") != 0; }),
        shots.end());
    return !shots.empty();
  })) << Log();
  ASSERT_EQ(1u, shots.size());
  const std::string name = boost::filesystem::path(shots[0]).filename().string();
  // Screenshot_dd.MM.yyyy_HH.mm.ss.bmp
  ASSERT_EQ(std::string("Screenshot_00.00.0000_00.00.00.bmp").size(), name.size()) << name;
  for (std::size_t i : {13u, 16u, 24u, 27u}) EXPECT_EQ('.', name[i]) << name;
  EXPECT_EQ('_', name[21]) << name;
  EXPECT_EQ(".bmp", name.substr(name.size() - 4)) << name;
  Picture shot;
  ASSERT_TRUE(AppTest::WaitFor(10000, [&] { return (shot = ReadBmp(shots[0])).width > 0; })) << shots[0];
  EXPECT_EQ(L::kWidth, shot.width);
  EXPECT_EQ(L::kHeight, shot.height);
  EXPECT_GT(Alike(shot, before, Box{0, 0, L::kWidth, L::kScreenshot.top}), 0.99);
  EXPECT_GT(Alike(shot, before, Box{0, L::kScreenshot.bottom, L::kWidth, L::kHeight}), 0.99);

  // The screen on the printer: one page of the screen's proportions with
  // its title bar on top.
  const std::string spool = project + "USB:";
  Click(L::kPrintScreen);
  std::vector<std::string> pages;
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return !(pages = FilesNamed(spool, "")).empty(); })) << Log();
  Picture page;
  ASSERT_TRUE(AppTest::WaitFor(10000, [&] { return (page = ReadPng(pages[0])).width > 0; })) << pages[0];
  EXPECT_NEAR(double(page.width) / page.height, double(L::kWidth) / L::kHeight, 0.02);
  EXPECT_TRUE(Near(page.At(page.width / 10, page.height / 40), 0x23415F))
      << std::hex << page.At(page.width / 10, page.height / 40);

  // The screen's help: its text on white over the screen; a touch closes it.
  const Box helpLower{L::kHelpText.left + 10, L::kHelpText.bottom - 60, L::kHelpText.right - 10,
                      L::kHelpText.bottom - 10};
  // (White told apart from the panel's light ground.)
  const auto white = [](const Picture& p, const Box& b) {
    int n = 0, all = 0;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x, ++all) n += Near(p.At(x, y), kWhite, 6);
    return all ? double(n) / all : 0.0;
  };
  Click(L::kHelp);
  Picture help;
  EXPECT_TRUE(Watch("help", 20000, [&](const Picture& p) {
    return help = p, white(p, helpLower) > 0.95 && DarkPixels(p, L::kHelpText) > 200;
  })) << Log();
  // The text, wider than the pop-up, is wrapped onto several lines, none
  // cut at the pop-up's sides.
  const Box helpInside{L::kHelpText.left + 4, L::kHelpText.top + 4, L::kHelpText.right - 4, L::kHelpText.bottom - 4};
  // (More than two lines of 18 pixels high; lines that close together
  // count as one run of ink rows.)
  const std::vector<Box> lines = AppTest::InkRows(help, helpInside);
  ASSERT_FALSE(lines.empty());
  EXPECT_GT(lines.back().bottom - lines.front().top, 40);
  EXPECT_EQ(0, DarkPixels(help, Box{helpInside.left, helpInside.top, helpInside.left + 3, helpInside.bottom}));
  EXPECT_EQ(0, DarkPixels(help, Box{helpInside.right - 3, helpInside.top, helpInside.right, helpInside.bottom}));
  Click(helpLower);
  ASSERT_TRUE(Watch("help-closed", 20000, [&](const Picture& p) {
    return white(p, helpLower) < 0.5 && DarkPixels(p, L::kOpenPlaced) > 100;
  })) << Log();

  // The help of a screen without help text: the message says so on the
  // screen, and no empty help pop-up opens (it would take the next touch:
  // the screen off the window's corner opens below on the next tap).
  Picture beforeHelp;
  ASSERT_TRUE(Watch("before-help", 20000, [&](const Picture& p) { return beforeHelp = p, true; }));
  Click(L::kHelpWithoutText);
  EXPECT_TRUE(Watch("help-without-text", 20000, [&](const Picture& p) {
    // The message band (red) below the keys.
    const Box below{0, L::kOpenPlaced.bottom + 10, L::kWidth, L::kServiceKey.top - 10};
    return Alike(p, beforeHelp, below) < 0.9 && AppTest::Share(p, below, 0xFF0000, 0) > 0.15;
  })) << Log();

  // A recipe load as a PLC asks for it: the product's setpoint reaches the
  // PLC, the request's echo (entry 1 of recipe 0: 16) shows in status word
  // 5 while the acknowledge is set; the withdrawal clears the acknowledge.
  Picture beforeEcho;
  ASSERT_TRUE(Watch("before-echo", 20000,
                    [&](const Picture& p) { return beforeEcho = p, DarkPixels(p, L::kRecipeEcho) > 20; }));
  Click(L::kPlcRecipeLoad);
  EXPECT_TRUE(PlcGets("Setpoint", 65)) << plc.Record() << Log();
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return plc.LastWrite("SW5") == 16 && (plc.LastWrite("SW2") & 0xC0) != 0; }))
      << plc.Record();
  EXPECT_TRUE(Watch("echo", 20000, [&](const Picture& p) {
    return InkWidth(p, L::kRecipeEcho) > InkWidth(beforeEcho, L::kRecipeEcho);
  })) << Log();
  Click(L::kPlcWithdraw);
  EXPECT_TRUE(AppTest::WaitFor(20000, [&] { return (plc.LastWrite("SW2") & 0xC0) == 0; })) << plc.Record();

  // A screen off the window's corner: its ground fills its rectangle and
  // nothing of it shows left of or above it; its key leads back.
  Click(L::kOpenPlaced);
  EXPECT_TRUE(Watch("placed", 20000, [&](const Picture& p) {
    const Box& r = L::kPlaced;
    return AppTest::Share(p, Box{r.left, r.top + 70, r.left + 200, r.bottom - 70}, L::kPlacedGround, 2) > 0.95 &&
           AppTest::Share(p, Box{0, 0, r.left, L::kHeight}, L::kPlacedGround, 0) < 0.01 &&
           AppTest::Share(p, Box{0, 0, L::kWidth, r.top}, L::kPlacedGround, 0) < 0.01;
  })) << Log();
  Click(L::kPlacedBack);
  ASSERT_TRUE(serviceShown()) << Log();

  // The restart: the runtime ends and comes up again on its start screen.
  const std::size_t starts = Count("CommandLine: ");
  Click(L::kRestart);
  EXPECT_TRUE(AppTest::WaitFor(60000, [&] { return Count("CommandLine: ") > starts; })) << Log();
  EXPECT_TRUE(Watch("restarted", 60000, [&](const Picture& p) {
    const Box b = L::NavigationButton(L::StartScreen);
    return Near(p.At(b.left + 8, b.top + 8), 0x7FA7CF) && DarkPixels(p, L::kServiceKey) > 30;
  })) << Log();
}

TEST_F(KdxDemoPlantViews, TheTrendsKeyScrollsItBackAndTheParameterListPrints) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::TrendScreen, "Trend")) << Log();
  // The newest samples near the right end of the time axis.
  // The samples outgrow the span: the oldest have left on the left, the
  // newest stand at the right end.
  Picture shown;
  ASSERT_TRUE(Watch("shown", 30000, [&](const Picture& p) {
    shown = p;
    const Box b = AppTest::BoundsOf(p, L::kTrend, L::kTemperatureCurve, 30);
    return !AppTest::IsEmpty(b) && b.left < L::kTrend.left + 60 && b.right > L::kTrend.right - 40;
  })) << Log();
  const Box times{L::kTrend.left, L::kTrend.bottom - 22, L::kTrend.right, L::kTrend.bottom};
  // While it follows the newest sample its times move on.
  EXPECT_TRUE(Watch("following", 20000, [&](const Picture& p) { return Ink(p, times) != Ink(shown, times); }));
  // Half the span back: other times, which stay where the key put them.
  ASSERT_TRUE(Watch("before-back", 20000, [&](const Picture& p) { return shown = p, true; }));
  Click(L::kTrendBack);
  Picture back;
  EXPECT_TRUE(Watch("scrolled", 20000, [&](const Picture& p) {
    back = p;
    return Ink(p, times) != Ink(shown, times) && AppTest::Share(p, L::kTrend, L::kTemperatureCurve, 0) > 0;
  })) << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_TRUE(Watch("stays", 20000, [&](const Picture& p) { return Ink(p, times) == Ink(back, times); }));

  ASSERT_TRUE(Open(L::ParameterScreen, "Parameters")) << Log();
  // The rows by ID: "Setpoint" (1), "Tank level %" (2), "Temperature" (3),
  // told apart by the widths of their descriptions.
  std::vector<int> widths;
  EXPECT_TRUE(Watch("parameters-by-id", 20000, [&](const Picture& p) {
    widths.clear();
    for (int row = 0; row < 3; ++row) {
      const int top = L::kParameters.top + row * 30;
      widths.push_back(InkWidth(p, Box{L::kParameters.left + 62, top + 4, L::kParameters.left + 318, top + 26}));
    }
    return widths[0] > 0 && widths[0] + 20 < widths[1] && widths[0] + 20 < widths[2];
  })) << ::testing::PrintToString(widths);
  Click(L::kPrintList);
  std::vector<std::string> pages;
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return !(pages = FilesNamed(project + "USB:", "")).empty(); })) << Log();
  Picture page;
  ASSERT_TRUE(AppTest::WaitFor(10000, [&] { return (page = ReadPng(pages[0])).width > 0; })) << pages[0];
  // The header's three lines and a line per parameter.
  EXPECT_GE(AppTest::InkRows(page, Box{0, 0, page.width, page.height}).size(), 6u) << pages[0];
}

TEST_F(KdxDemoPlantViews, AProductSavedUnderANewNameIsListedAndLoadsItsSetpointBack) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  const auto keyboardShown = [](const Picture& p) {
    int ground = 0;
    for (int y = 0; y < L::kHeight; y += 2)
      for (int x = 0; x < L::kWidth; x += 2)
        if (Near(p.At(x, y), L::kKeyboardGround, 8)) ++ground;
    return ground > 300;
  };
  ASSERT_TRUE(Open(L::ProcessScreen, "Process")) << Log();
  Click(L::kSetpointField);
  ASSERT_TRUE(Watch("numbers", 20000, keyboardShown)) << Log();
  Type("4 8 Return");
  ASSERT_TRUE(PlcGets("Setpoint", 48)) << plc.Record() << Log();

  ASSERT_TRUE(Open(L::RecipeScreen, "Recipes")) << Log();
  const auto row = [](int i) {
    return Box{L::kRecipes.left, L::kRecipes.top + i * L::kRecipeRow, L::kRecipes.right,
               L::kRecipes.top + (i + 1) * L::kRecipeRow};
  };
  Picture at48;
  ASSERT_TRUE(Watch("setpoint-48", 20000, [&](const Picture& p) {
    at48 = p;
    return RecipesShown(p) && !keyboardShown(p);
  }));
  // The fourth slot is free: only its number in its row.
  const int free = DarkPixels(at48, row(3));
  // The letter keyboard: its green OK key.
  const auto lettersShown = [](const Picture& p) {
    const Box ok = AppTest::BoundsOf(p, Box{0, 0, L::kWidth, L::kHeight}, 0x30B040, 8);
    return ok.right - ok.left > L::kLetterKeyboardWidth / 3 && ok.bottom - ok.top > 20;
  };
  Click(L::kNewRecipe);
  ASSERT_TRUE(Watch("letters", 20000, lettersShown)) << Log();
  // The name field starts with the selected product's name.
  Type("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace m i l k Return");
  EXPECT_TRUE(Watch("listed", 20000, [&](const Picture& p) {
    return !lettersShown(p) && DarkPixels(p, row(3)) > free + 40;
  })) << Log();

  // Another product loaded, then the new one: its setpoint comes back.
  ClickAt(L::kRecipes.X(), row(1).Y());
  Click(L::kLoad);
  ASSERT_TRUE(PlcGets("Setpoint", 65)) << plc.Record() << Log();
  EXPECT_TRUE(Watch("setpoint-65", 20000,
                    [&](const Picture& p) { return Ink(p, L::kRecipeSetpoint) != Ink(at48, L::kRecipeSetpoint); }));
  const std::size_t writes = plc.Record().size();
  ClickAt(L::kRecipes.X(), row(3).Y());
  Click(L::kLoad);
  EXPECT_TRUE(
      AppTest::WaitFor(20000, [&] { return plc.Record().find("write Setpoint=48\n", writes) != std::string::npos; }))
      << plc.Record() << Log();
  EXPECT_TRUE(Watch("setpoint-48-again", 20000,
                    [&](const Picture& p) { return Ink(p, L::kRecipeSetpoint) == Ink(at48, L::kRecipeSetpoint); }));

  // "Butter" renamed: its row shows the new name.
  ClickAt(L::kRecipes.X(), row(2).Y());
  Picture named;
  // Selected: drawn inverse, a dark row.
  const auto selected = [&](const Picture& p) { return Near(p.At(row(2).right - 20, row(2).Y()), 0x000000); };
  ASSERT_TRUE(Watch("butter-selected", 20000, [&](const Picture& p) { return named = p, selected(p); }));
  Click(L::kRenameRecipe);
  ASSERT_TRUE(Watch("letters-rename", 20000, lettersShown)) << Log();
  Type("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace c r e a m Return");
  EXPECT_TRUE(Watch("renamed", 20000, [&](const Picture& p) {
    return !lettersShown(p) && selected(p) && Light(p, row(2)) != Light(named, row(2));
  })) << Log();
}

// The recipe screen shows the product's own value, and takes one: a
// setpoint typed in its field, saved as a new product whose name is typed
// after the letter keyboard's clear key emptied it, is listed and comes
// back into the field when that product is loaded after another.
TEST_F(KdxDemoPlantViews, ASetpointTypedOnTheRecipeScreenIsSavedUnderANewNameAndLoadsBack) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ASSERT_TRUE(Open(L::RecipeScreen, "Recipes")) << Log();
  const auto row = [](int i) {
    return Box{L::kRecipes.left, L::kRecipes.top + i * L::kRecipeRow, L::kRecipes.right,
               L::kRecipes.top + (i + 1) * L::kRecipeRow};
  };
  ASSERT_TRUE(Watch("recipes", 20000, RecipesShown));
  Click(L::kRecipeSetpoint);
  ASSERT_TRUE(Watch("numbers", 20000, AppTest::KeyboardShown)) << Log();
  Type("7 7 Return");
  ASSERT_TRUE(PlcGets("Setpoint", 77)) << plc.Record() << Log();
  Picture at77;
  ASSERT_TRUE(Watch("setpoint-77", 20000, [&](const Picture& p) {
    at77 = p;
    return !AppTest::KeyboardShown(p) && DarkPixels(p, L::kRecipeSetpoint) > 20;
  }));
  const int free = DarkPixels(at77, row(3));

  // The letter keyboard, placed beside the key: found by its green OK key
  // (the right half of its last row).
  Box ok{};
  const auto lettersShown = [&](const Picture& p) {
    ok = AppTest::BoundsOf(p, Box{0, 0, L::kWidth, L::kHeight}, 0x30B040, 8);
    return ok.right - ok.left > L::kLetterKeyboardWidth / 3 && ok.bottom - ok.top > 20;
  };
  Click(L::kNewRecipe);
  ASSERT_TRUE(Watch("letters", 20000, lettersShown)) << Log();
  const int left = ok.right - L::kLetterKeyboardWidth, top = ok.bottom - L::kLetterKeyboardHeight;
  ClickAt(left + L::kLetterClear.X(), top + L::kLetterClear.Y());
  Type("t e a Return");
  EXPECT_TRUE(Watch("listed", 20000, [&](const Picture& p) {
    return !lettersShown(p) && DarkPixels(p, row(3)) > free + 30;
  })) << Log();

  // Yoghurt (42) loaded shows its value; then the new product its 77.
  ClickAt(L::kRecipes.X(), row(0).Y());
  Click(L::kLoad);
  ASSERT_TRUE(PlcGets("Setpoint", 42)) << plc.Record() << Log();
  EXPECT_TRUE(Watch("setpoint-42", 20000,
                    [&](const Picture& p) { return Ink(p, L::kRecipeSetpoint) != Ink(at77, L::kRecipeSetpoint); }));
  const std::size_t writes = plc.Record().size();
  ClickAt(L::kRecipes.X(), row(3).Y());
  Click(L::kLoad);
  EXPECT_TRUE(
      AppTest::WaitFor(20000, [&] { return plc.Record().find("write Setpoint=77\n", writes) != std::string::npos; }))
      << plc.Record() << Log();
  EXPECT_TRUE(Watch("setpoint-77-again", 20000,
                    [&](const Picture& p) { return Ink(p, L::kRecipeSetpoint) == Ink(at77, L::kRecipeSetpoint); }));
}
