#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "device/PrintJob.h"
#include "device/PrinterCE.h"
#include "device/PrinterListAdapter.h"
#include "device/PrinterNull.h"
#include "project/format/ValueFormatter.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tests/device/TouchTestSupport.h"

using namespace KPN::Print;
using touchtest::MessageRecorder;

namespace {

class FakeHost : public PrinterHostAbs {
 public:
  std::string GetProjectDirectory() override { return project; }
  std::string GetDefaultPrinterName() override { return defaultName; }
  std::string GetDocumentName() override { return "Line 1/Report"; }
  Value* GetSystemValue(uint32_t id) override {
    auto it = values.find(id);
    return it == values.end() ? nullptr : it->second.get();
  }
  void PostToGui(const boost::function<void()>& work) override {
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(work);
  }
  bool HasCurrentScreen() override { return screenShown; }
  bool ReadScreen(uint32_t& w, uint32_t& h, std::vector<uint8_t>& rgba) override {
    if (!screenReadable) return false;
    if (screenDelay) std::this_thread::sleep_for(std::chrono::milliseconds(screenDelay));
    if (throwOnRead) throw std::runtime_error("no screen");
    w = width;
    h = height;
    rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (uint32_t x = 0; x < w && h; ++x) {
      rgba[x * 4 + 2] = 255;                                        // bottom row blue
      rgba[((h - 1) * static_cast<std::size_t>(w) + x) * 4] = 255;  // top row red
    }
    return true;
  }
  bool RenderReportPage(uint16_t report, uint32_t index, uint32_t& w, uint32_t& h,
                        std::vector<uint8_t>& rgba) override {
    if (report != 7 || index >= reportPages) return false;
    w = 300;
    h = 400;
    rgba.assign(static_cast<std::size_t>(w) * h * 4, static_cast<uint8_t>(index * 100));
    return true;
  }
  void GetHistory(std::vector<HistoryLine>& lines) override { lines = history; }
  bool GetParameterList(int32_t listId, ParameterListData& data, std::vector<ParameterRow>& rows) override {
    if (listId != 3) return false;
    data.totalWidth = 400;
    data.columnWidth[0] = 40;
    data.columnWidth[1] = 60;
    data.columnWidth[2] = 200;
    data.columnWidth[3] = 100;
    data.showUnit = true;
    data.idFormat = "###-###";
    data.title = "Settings";
    rows = parameters;
    return true;
  }
  std::string GetProjectName() override { return "Demo"; }
  std::string GetPrintFontPath() override { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }
  uint32_t GetAverageTextLength() override { return 30; }
  // Runs what the job posted, as the GUI thread would; waits for the job's end.
  // Runs the job's GUI work until it ends; the deadline only guards against
  // a hang (a loaded machine can take seconds for a history).
  bool Drain(PrinterCE& printer) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (printer.IsBusy() && std::chrono::steady_clock::now() < deadline) {
      std::vector<boost::function<void()>> work;
      {
        std::lock_guard<std::mutex> lock(mutex);
        work.swap(queue);
      }
      for (auto& w : work) w();
      if (printer.IsBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !printer.IsBusy();
  }
  std::string project, defaultName;
  std::map<uint32_t, std::unique_ptr<Value>> values;
  std::mutex mutex;
  std::vector<boost::function<void()>> queue;
  uint32_t width = 200, height = 100;
  uint32_t reportPages = 2;
  std::vector<HistoryLine> history;
  std::vector<ParameterRow> parameters;
  int screenDelay = 0;
  bool throwOnRead = false;
  bool screenShown = true, screenReadable = true;
};

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-print-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("KAVENO_DEVICE_DIR", dir.c_str(), 1);
    host.project = dir + "/";
    boost::filesystem::create_directories(dir + "/appl");
    host.values[128].reset(new NumericValue<int>(0));
    host.values[135].reset(new StringValue(255, DataModel::StrEncoding::Utf8));
    host.values[136].reset(new StringValue(255, DataModel::StrEncoding::Utf8));
    messages = boost::make_shared<MessageRecorder>();
    SystemMessage::RegisterObserver(messages);
  }
  void TearDown() override {
    SystemMessage::DestroyService();
    unsetenv("KAVENO_DEVICE_DIR");
    boost::filesystem::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/appl/" + name) << text; }
  std::vector<std::string> Spooled() {
    std::vector<std::string> files;
    if (boost::filesystem::exists(dir + "/spool"))
      for (auto& e : boost::filesystem::directory_iterator(dir + "/spool")) files.push_back(e.path().string());
    return files;
  }
  std::string dir;
  FakeHost host;
  boost::shared_ptr<MessageRecorder> messages;
};

const char kLaser[] =
    "// a comment\n"
    "#D0#<0>\n#D1#<0>\n#D2#<10>\n#D3#<10>\n#D2#<99>\n#T1# < spool >\n#D7#\n";

bool ReadPng(const std::string& path, uint32_t& w, uint32_t& h, std::vector<uint8_t>& rgba) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(image));
  w = image.width;
  h = image.height;
  return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

TEST_F(PrinterTest, DefinitionsAreFoundWithoutRegardToCase) {
  Write("Laser.PCL", kLaser);
  Write("office.pcl", "//\n");
  PrinterCE printer(host);
  ASSERT_TRUE(printer.LoadDefaultPrinterDefinition());
  EXPECT_EQ(printer.GetCurrentPrinterName(), "LASER");
  EXPECT_EQ(printer.GetSetting(2), 10);  // the first line of a number wins
  EXPECT_EQ(printer.GetSetting(7), 0);   // no brackets
  EXPECT_EQ(printer.GetText(1), "spool");
  EXPECT_EQ(host.values[135]->ToString(), "LASER");
  EXPECT_EQ(host.values[136]->ToString(), "LASER< spool >");
  ASSERT_TRUE(printer.LoadDefaultPrinterDefinition());
  ASSERT_EQ(printer.GetPrinterCount(), 2u);  // listed once, however often loaded
  EXPECT_EQ(printer.GetPrinterName(0), "Laser");
  EXPECT_EQ(printer.GetPrinterName(1), "office");
  EXPECT_EQ(printer.GetPrinterName(2), "");
  ASSERT_TRUE(printer.LoadPrinterDefinition("OFFICE"));
  EXPECT_EQ(printer.GetCurrentPrinterName(), "OFFICE");
  EXPECT_EQ(printer.GetText(1), "");
  EXPECT_TRUE(printer.LoadPrinterDefinition("missing"));
  EXPECT_EQ(printer.GetCurrentPrinterName(), "OFFICE");
  EXPECT_TRUE(messages->texts.empty());
}

// Margins from a hostile definition never give an area beyond the paper
// (nor a dot count that does not fit): A4 upright is 1240 x 1753 dots.
TEST_F(PrinterTest, OutOfRangeMarginsGiveAnAreaWithinThePaper) {
  struct Case {
    const char* margins;
    uint32_t width, height;
  } cases[] = {
      {"#D2#<-2147483648>\n#D3#<-2147483648>\n#D4#<-2147483647>\n#D5#<-2000000000>\n", 1240, 1753},
      {"#D2#<2147483647>\n#D3#<2147483647>\n#D4#<2147483647>\n#D5#<1>\n", 0, 0},
      {"#D2#<-5>\n#D3#<10>\n#D4#<0>\n#D5#<-1>\n", 1181, 1753},
      {"#D2#<10>\n#D3#<10>\n#D4#<10>\n#D5#<10>\n", 1122, 1635},
  };
  for (const Case& c : cases) {
    Write("hostile.pcl", std::string("#D0#<0>\n#D1#<0>\n") + c.margins);
    PrinterCE printer(host);
    ASSERT_TRUE(printer.LoadPrinterDefinition("hostile")) << c.margins;
    uint32_t width = 7, height = 7;
    printer.GetPrintableArea(width, height);
    EXPECT_EQ(c.width, width) << c.margins;
    EXPECT_EQ(c.height, height) << c.margins;
  }
}

TEST_F(PrinterTest, BadDefinitionLineAndNoDefinition) {
  PrinterCE printer(host);
  ASSERT_TRUE(printer.LoadDefaultPrinterDefinition());
  printer.PrintScreen();
  Write("bad.pcl", "#D1#<1>\nhello\n");
  EXPECT_FALSE(printer.LoadPrinterDefinition("bad"));
  EXPECT_EQ(messages->texts,
            (std::vector<std::string>{"No matching file found (*.pcl) !", "Printer <  > not detected !",
                                      "Can not interpret data in file BAD.PCL !"}));
}

TEST_F(PrinterTest, ScreenPrintKeepsProportionsAndASecondRequestIsBusy) {
  Write("laser.pcl", kLaser);
  PrinterCE printer(host);
  printer.LoadDefaultPrinterDefinition();
  host.screenDelay = 30;
  printer.PrintScreen();
  EXPECT_TRUE(printer.IsBusy());
  EXPECT_EQ(host.values[128]->GetInt32(), 1);
  printer.PrintScreen();
  EXPECT_EQ(messages->ids, std::vector<int>{24});
  ASSERT_TRUE(host.Drain(printer));
  EXPECT_EQ(host.values[128]->GetInt32(), 0);
  const auto files = Spooled();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(boost::filesystem::path(files[0]).filename().string(), "Line_1_Report-1.png");
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(ReadPng(files[0], w, h, rgba));
  EXPECT_EQ(w, static_cast<uint32_t>((210 - 20) / 25.4 * 150));
  EXPECT_NEAR(static_cast<double>(w) / h, 2.0, 0.01);
  EXPECT_EQ(rgba[0], 255);  // the screen's top row is the page's top row
  EXPECT_EQ(rgba[(static_cast<std::size_t>(h) - 1) * w * 4 + 2], 255);
}

TEST_F(PrinterTest, FailingJobStillEndsAndZeroSizePageMakesNoDocument) {
  Write("laser.pcl", kLaser);
  PrinterCE printer(host);
  printer.LoadDefaultPrinterDefinition();
  host.throwOnRead = true;
  printer.PrintScreen();
  ASSERT_TRUE(host.Drain(printer));
  EXPECT_EQ(messages->texts, std::vector<std::string>{"Printing failed: no screen"});
  host.throwOnRead = false;
  host.width = 0;
  printer.PrintScreen();
  ASSERT_TRUE(host.Drain(printer));
  EXPECT_TRUE(Spooled().empty());
  EXPECT_EQ(messages->texts.size(), 1u);
}

TEST_F(PrinterTest, ShutdownCompletesAPendingPrintout) {
  Write("laser.pcl", kLaser);
  {
    PrinterCE printer(host);
    printer.LoadDefaultPrinterDefinition();
    host.screenDelay = 30;
    printer.PrintScreen();
  }
  EXPECT_EQ(Spooled().size(), 1u);
}

TEST_F(PrinterTest, FitPageTable) {
  const struct {
    uint32_t sw, sh, aw, ah, pw, ph;
  } cases[] = {{800, 480, 1000, 1000, 1000, 600},
               {480, 800, 1000, 1000, 600, 1000},
               {0, 480, 1000, 1000, 0, 0},
               {800, 480, 0, 1000, 0, 0}};
  for (auto c : cases) {
    uint32_t w = 1, h = 1;
    ScreenPrintJob::FitPage(c.sw, c.sh, c.aw, c.ah, w, h);
    EXPECT_EQ(w, c.pw);
    EXPECT_EQ(h, c.ph);
  }
}

TEST_F(PrinterTest, ScreenPrintFailuresAreNamed) {
  Write("laser.pcl", kLaser);
  PrinterCE printer(host);
  printer.LoadDefaultPrinterDefinition();
  host.screenShown = false;
  printer.PrintScreen();
  ASSERT_TRUE(host.Drain(printer));
  host.screenShown = true;
  host.screenReadable = false;
  printer.PrintScreen();
  ASSERT_TRUE(host.Drain(printer));
  EXPECT_EQ(messages->texts, (std::vector<std::string>{"Print screen failed! Screen is not available.",
                                                       "Printer: Read pixel in printing failed! "}));
  EXPECT_TRUE(Spooled().empty());
}

TEST_F(PrinterTest, PageThatCannotBeWrittenEndsTheDocument) {
  // The spool folder is a file: no page can be written into it.
  Write("laser.pcl", kLaser);
  std::ofstream(dir + "/spool") << "not a folder";
  PrinterCE printer(host);
  printer.LoadDefaultPrinterDefinition();
  printer.PrintScreen();
  ASSERT_TRUE(host.Drain(printer));
  EXPECT_EQ(messages->texts, std::vector<std::string>{"Printer: StretchBlt failed"});
}

TEST_F(PrinterTest, DefinitionFilesInUtf16AndUtf8WithMark) {
  // A comment with U+00E4, "#D2#<12>", "#T1#<spool>", Windows line ends,
  // as UTF-16LE with its mark.
  std::string wide = "\xFF\xFE";
  for (char c : std::string("// \xE4\r\n#D2#<12>\r\n#T1#<spool>\r\n")) wide += std::string(1, c) + '\0';
  Write("wide.pcl", wide);
  Write("marked.pcl", "\xEF\xBB\xBF#D2#<7>\n#T1#<lpt>\n");
  PrinterCE printer(host);
  ASSERT_TRUE(printer.LoadPrinterDefinition("wide"));
  EXPECT_EQ(printer.GetCurrentPrinterName(), "WIDE");
  EXPECT_EQ(printer.GetSetting(2), 12);
  EXPECT_EQ(printer.GetText(1), "spool");
  ASSERT_TRUE(printer.LoadPrinterDefinition("marked"));
  EXPECT_EQ(printer.GetSetting(2), 7);
  EXPECT_EQ(printer.GetText(1), "lpt");
  EXPECT_TRUE(messages->texts.empty());
}

TEST_F(PrinterTest, PrinterNameFormatterAndSelectionList) {
  Write("laser.pcl", kLaser);
  Write("OFFICE.pcl", "//\n");
  PrinterCE printer(host);
  ASSERT_NE(printer.GetPrinterNameValue(), nullptr);
  printer.LoadDefaultPrinterDefinition();
  // Listed in name order: "OFFICE" before "laser"; only the upper-case file
  // matches the upper-cased name of the loaded printer.
  EXPECT_EQ(printer.GetPrinterNameValue()->GetText(), "OFFICE");
  PrinterListAdapter list(printer);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetName(0), "OFFICE");
  EXPECT_EQ(list.GetName(1), "laser");
  EXPECT_EQ(list.GetName(2), "");
  EXPECT_EQ(list.GetSelectedIndex(), 0u);
  ASSERT_TRUE(printer.LoadPrinterDefinition("laser"));
  EXPECT_EQ(printer.GetPrinterNameValue()->GetText(), "LASER");
  EXPECT_EQ(list.GetSelectedIndex(), 0u);  // "LASER" is not "laser": nothing matches
  Write("PLOT.pcl", "//\n");
  ASSERT_TRUE(printer.LoadPrinterDefinition("PLOT"));
  EXPECT_EQ(printer.GetPrinterNameValue()->GetText(), "PLOT");
  // The printer lists its definitions when it loads the default one only.
  EXPECT_EQ(PrinterListAdapter(printer).GetCount(), 2u);
}

TEST_F(PrinterTest, NullPrinter) {
  PrinterNull printer;
  ASSERT_NE(printer.GetPrinterNameValue(), nullptr);
  EXPECT_EQ(printer.GetPrinterNameValue()->GetText(), "");
  printer.PrintScreen();
  printer.PrintHistory();
  EXPECT_FALSE(printer.IsBusy());
  EXPECT_TRUE(printer.LoadDefaultPrinterDefinition());
  EXPECT_EQ(printer.GetPrinterCount(), 0u);
  EXPECT_EQ(printer.GetPrinterName(0), "");
  EXPECT_EQ(messages->texts, (std::vector<std::string>{"Printing not supported", "Printing not supported"}));
}

namespace {
// Dark pixels of a page: text was drawn.
size_t DarkPixels(const std::vector<uint8_t>& rgba) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) n += rgba[i] < 128;
  return n;
}
}  // namespace

TEST_F(PrinterTest, HistoryPrintsLaidOutPagesWithAHeader) {
  if (!boost::filesystem::exists(host.GetPrintFontPath())) GTEST_SKIP() << "no print font";
  Write("laser.pcl", kLaser);
  for (uint32_t i = 0; i < 120; ++i) host.history.push_back({'K', i, 1700000000 + i, "Tank level high"});
  PrinterCE printer(host);
  printer.LoadDefaultPrinterDefinition();
  printer.PrintHistory();
  ASSERT_TRUE(host.Drain(printer));
  const auto files = Spooled();
  ASSERT_GE(files.size(), 2u);  // 120 rows do not fit one page
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(ReadPng(files[0], w, h, rgba));
  uint32_t aw = 0, ah = 0;
  printer.GetPrintableArea(aw, ah);
  EXPECT_NEAR(static_cast<double>(w) / h, static_cast<double>(aw) / ah, 0.02);
  EXPECT_GT(DarkPixels(rgba), 1000u);
  EXPECT_TRUE(messages->texts.empty());
}

TEST_F(PrinterTest, ParameterListAndReport) {
  if (!boost::filesystem::exists(host.GetPrintFontPath())) GTEST_SKIP() << "no print font";
  Write("laser.pcl", kLaser);
  host.parameters = {
      {true, 1234, "Speed", "12", "rpm"}, {false, 5, "Hidden", "0", ""}, {true, 7, "Two\nlines\nhigh", "3", ""}};
  PrinterCE printer(host);
  printer.LoadDefaultPrinterDefinition();
  printer.PrintParameterList(true, 99);  // no such list: nothing at all
  EXPECT_FALSE(printer.IsBusy());
  printer.PrintParameterList(true, 3);
  ASSERT_TRUE(host.Drain(printer));
  EXPECT_EQ(Spooled().size(), 1u);
  printer.PrintReport(7);
  ASSERT_TRUE(host.Drain(printer));
  EXPECT_EQ(Spooled().size(), 3u);  // two report pages
  printer.PrintReport(8);           // a report without pages makes no document
  ASSERT_TRUE(host.Drain(printer));
  EXPECT_EQ(Spooled().size(), 3u);
  EXPECT_TRUE(messages->texts.empty());
}

TEST(PrintScreenTest, PixelsAreReadOnlyFromInsideTheScreen) {
  // A screen of 3 x 2 pixels, pixel i holding i in every byte.
  std::vector<uint8_t> screen;
  for (uint8_t i = 0; i < 6; ++i) screen.insert(screen.end(), 4, i);
  std::vector<uint8_t> out(16, 0xEE);
  ScreenPrintJob::ReadPixels(screen, 3, 2, 1, 0, 2, 2, out.data());
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 5, 5, 5, 5}), out);
  struct Case {
    int32_t x, y, w, h;
    const char* text;
  } cases[] = {{-1, 0, 1, 1, "negative coordinates or size is not supported"},
               {0, 0, -2, 1, "negative coordinates or size is not supported"},
               {2, 0, 2, 1, "clipping is too big"},
               {0, 1, 1, 2, "clipping is too big"}};
  for (const Case& c : cases) {
    try {
      ScreenPrintJob::ReadPixels(screen, 3, 2, c.x, c.y, c.w, c.h, out.data());
      ADD_FAILURE() << c.x << " " << c.y << " " << c.w << " " << c.h;
    } catch (const std::exception& e) {
      EXPECT_EQ(c.text, std::string(e.what()));
    }
  }
}

TEST(PrintTextTest, IdAndNumberTexts) {
  EXPECT_EQ(ParameterListPrintJob::FormatId(1234, "###-###"), "001-234");
  EXPECT_EQ(ParameterListPrintJob::FormatId(1234567, "##"), "67");
  EXPECT_EQ(ParameterListPrintJob::FormatId(5, ""), "");
  EXPECT_EQ(HistoryPrintJob::NumberText(42), "00000000042");
}
