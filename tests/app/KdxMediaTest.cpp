// kdx on a private display with real clicks: the media controls of a
// screen. A webcam shows the pictures of a camera on loopback once its key
// starts it; an HTML viewer shows its page and the pages its keys name or
// choose; a video player plays clips made by a GStreamer pipeline, stops,
// pauses, plays the clip chosen from its folder, gets out of the way of a
// pop-up and of the system message band and comes back after them, and
// resumes where it was when its screen is shown again; help screens show a
// video, which a touch closes, and a page.
#include "KdxOnDisplay.h"
#include "KdxPicture.h"

#include "tests/fixtures/CameraServer.h"
#include "tests/fixtures/ImageFiles.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/StyleRecords.h"
#include "tests/fixtures/VideoClips.h"
#include "tests/fixtures/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <iostream>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using AppTest::Box;
using AppTest::Share;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kGrey = 0x808080, kCameraColour = 0xE02020, kDialogColour = 0x40C0C0, kOtherScreen = 0xC0C040;
const uint32_t kGreen = 0x00C000, kBlue = 0x0000C0, kMagenta = 0xC000C0, kListGreen = 0x20A020;
const uint32_t kYellowPage = 0xE0E000, kRedPage = 0xE00000, kBluePage = 0x2040E0, kHelpPage = 0x20C0A0;

// The keys on the left, the media on the right.
Box Key(int column, int row) { return Box{10 + 150 * column, 10 + 48 * row, 150 + 150 * column, 50 + 48 * row}; }
const Box kStartCamera = Key(0, 0), kPlay = Key(0, 1), kStop = Key(0, 2), kPause = Key(0, 3), kChooseVideo = Key(0, 4),
          kShowPage = Key(0, 5), kChoosePage = Key(0, 6), kOpenDialog = Key(0, 7), kOtherScreenKey = Key(0, 8),
          kHelpVideo = Key(1, 0), kHelpPageKey = Key(1, 1), kNoVideo = Key(1, 2);
const Box kWebcam{580, 10, 790, 150};
// 240 x 180: a 4:3 clip fills it; it reaches into the band in the middle of
// the screen where system messages show.
const Box kVideo{320, 120, 560, 300};
const Box kVideoUpper{330, 130, 550, 210};
const Box kViewer{580, 310, 790, 470};
const Box kDialog{320, 320, 560, 470};
const Box kCloseInDialog{20, 20, 140, 60};
const Box kBack{300, 200, 500, 280};
const Box kHelpArea{100, 60, 700, 420};

const uint32_t kWebcamIndex = 11, kVideoIndex = 12, kViewerIndex = 13;
const uint32_t kCameraUrlText = 200, kViewerUrlText = 201;
const uint32_t kClipText = 100, kVideoFolderText = 101, kRedPageText = 102, kPageFolderText = 103, kHelpClipText = 104,
               kHelpPageText = 202;
const uint16_t kFileSelection = 0xFE5B;
const int kListWidth = 300, kListHeight = 220;
const Box kFieldInList{10, 10, 290, 210};

class KdxMedia : public AppTest::KdxOnDisplay {
 protected:
  KdxMedia() : AppTest::KdxOnDisplay("KdxMedia") {}

  void WriteProject() override {
    Fixtures::CameraServer::Options options;
    options.stream = true;
    options.rate = 10;
    options.pictures = {Fixtures::JpegImage(64, 48, Fixtures::Plain(kCameraColour))};
    camera.reset(new Fixtures::CameraServer(options));

    // The clips and pages, made now.
    const std::string videos = project + "appl/vid/", chosen = work + "/clips/", pages = work + "/pages/";
    for (const std::string& d : {videos, chosen, pages}) std::filesystem::create_directories(d);
    ASSERT_TRUE(Fixtures::MakeVideoClip(videos + "colours.mp4", 320, 240, std::vector<uint32_t>{kGreen, kBlue}, 3));
    ASSERT_TRUE(Fixtures::MakeVideoClip(videos + "help.mp4", 320, 240, kMagenta, 2));
    ASSERT_TRUE(Fixtures::MakeVideoClip(chosen + "a-green.mp4", 320, 240, kGreen, 2));
    ASSERT_TRUE(Fixtures::MakeVideoClip(chosen + "b-magenta.mp4", 320, 240, kMagenta, 2));
    auto page = [&](const std::string& name, uint32_t colour) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%06X", colour);
      std::ofstream(pages + name) << "<html><body style='margin:0;background:#" << hex << "'></body></html>";
    };
    page("0-yellow.html", kYellowPage);
    page("1-red.html", kRedPage);
    page("2-blue.html", kBluePage);
    page("help.html", kHelpPage);

    Fixtures::ProjectWriter writer = plc.Project("media", {});
    // Ascending by name in the file lists.
    writer.SetHeaderByte(150, 0x0C);
    writer.AddTableText(2, kCameraUrlText, camera->Url("/video.mjpg"));
    writer.AddTableText(2, kViewerUrlText, "file://" + pages + "0-yellow.html");
    writer.AddTableText(2, kHelpPageText, "file://" + pages + "help.html");
    writer.AddHeaderText(kClipText, "colours.mp4");
    writer.AddHeaderText(kHelpClipText, "help.mp4");
    writer.AddHeaderText(kVideoFolderText, chosen);
    writer.AddHeaderText(kRedPageText, "file://" + pages + "1-red.html");
    writer.AddHeaderText(kPageFolderText, pages);
    for (uint16_t key : {0x1300, 0x1400, 0x1401, 0x1402, 0x1405, 0x1700, 0x1702}) writer.AddIdByte(key, 0x01);
    // The screen information entry of the help keys: the help video (word
    // C) and page (word E).
    std::vector<uint8_t> info(44, 0);
    info[10] = kHelpClipText & 0xFF, info[11] = kHelpClipText >> 8;
    info[12] = 1;
    info[20] = kHelpPageText & 0xFF, info[21] = (kHelpPageText >> 8) & 0xFF;
    writer.AddScreenInfo(info);

    // The start screen's help shows the video, the other screen's the page.
    Fixtures::ScreenSpec start;
    start.kind = 5;
    start.name = "Start";
    start.helpScreen = 50;
    auto key = [&](uint32_t index, const Box& box, uint16_t function, uint32_t first, uint32_t secondText) {
      start.items.push_back(AppTest::ItemAt(2000, index, box,
                                            Fixtures::KeyButtonRecord(function, 1, 0, first, secondText, 1),
                                            {AppTest::BackgroundStyle(kGrey)}));
    };
    key(1, kStartCamera, 0x1300, kWebcamIndex, 0);
    key(2, kPlay, 0x1400, kVideoIndex, 0);
    key(3, kStop, 0x1401, kVideoIndex, 0);
    key(4, kPause, 0x1402, kVideoIndex, 0);
    key(5, kChooseVideo, 0x1405, kVideoIndex, kVideoFolderText);
    key(6, kShowPage, 0x1700, kViewerIndex, kRedPageText);
    key(7, kChoosePage, 0x1702, kViewerIndex, kPageFolderText);
    key(8, kNoVideo, 0x1400, 99, 0);
    start.items.push_back(AppTest::ItemAt(1025, 20, kOpenDialog,
                                          Fixtures::PopupButtonRecord(20, 0, 0, kDialog.left, kDialog.top, 0xFFFF),
                                          {AppTest::BackgroundStyle(kGrey), AppTest::BackgroundStyle(kGrey)}));
    start.items.push_back(AppTest::ItemAt(1000, 21, kOtherScreenKey, Fixtures::ScreenButtonRecord(2),
                                          {AppTest::BackgroundStyle(kGrey), AppTest::BackgroundStyle(kGrey)}));
    start.items.push_back(
        AppTest::ItemAt(1012, 22, kHelpVideo, Fixtures::HelpButtonRecord(0), 0, {AppTest::BackgroundStyle(kGrey)}));
    auto media = [&](uint16_t type, uint32_t index, const Box& box, Fixtures::Bytes record) {
      Fixtures::ItemSpec item = AppTest::ItemAt(type, index, box, std::move(record), 0, {});
      item.frameKind = 0;
      start.items.push_back(item);
    };
    // Stretched over the control, a picture every 50 ms.
    media(1015, kWebcamIndex, kWebcam, Fixtures::WebcamRecord(0, 1, kCameraUrlText, 0.05f));
    // A dark background, no menu, no loop, stopped until played.
    media(1021, kVideoIndex, kVideo, Fixtures::VideoPlayerRecord(kClipText, 0xFF303030u, 0));
    if (!std::getenv("NO_HTML")) media(1023, kViewerIndex, kViewer, Fixtures::HtmlViewerRecord(kViewerUrlText));

    Fixtures::ScreenSpec dialog = AppTest::FilledScreen("Dialog", 5, int16_t(kDialog.right - kDialog.left),
                                                        int16_t(kDialog.bottom - kDialog.top), kDialogColour);
    dialog.items.push_back(AppTest::ItemAt(1000, 2, kCloseInDialog, Fixtures::ScreenButtonRecord(1),
                                           {AppTest::BackgroundStyle(kGrey), AppTest::BackgroundStyle(kGrey)}));
    Fixtures::ScreenSpec other = AppTest::FilledScreen("Other", 5, 800, 480, kOtherScreen);
    other.helpScreen = 51;
    other.items.push_back(AppTest::ItemAt(1000, 2, kBack, Fixtures::ScreenButtonRecord(1),
                                          {AppTest::BackgroundStyle(kGrey), AppTest::BackgroundStyle(kGrey)}));
    other.items.push_back(
        AppTest::ItemAt(1012, 3, kHelpPageKey, Fixtures::HelpButtonRecord(0), 0, {AppTest::BackgroundStyle(kGrey)}));
    auto help = [&](const std::string& name, uint16_t kind) {
      Fixtures::ScreenSpec screen;
      screen.kind = 33;
      screen.name = name;
      screen.left = 0, screen.top = 0, screen.right = 800, screen.bottom = 480;
      Fixtures::Bytes record = {uint8_t(kind), 0, 0, 0};
      const Fixtures::Bytes style = AppTest::BackgroundStyle(0xFFFFFF);
      record.insert(record.end(), style.begin(), style.end());
      Fixtures::ItemSpec control = AppTest::ItemAt(1013, 1, kHelpArea, record, 0, {});
      control.frameKind = 0;
      screen.items.push_back(control);
      return screen;
    };
    // The file selection list: a keyboard screen whose field lists files.
    Fixtures::ScreenSpec list = AppTest::FilledScreen("Files", 17, kListWidth, kListHeight, kListGreen);
    list.items[0].touch = 0;
    struct Fixtures::TextStyleRecord rows;
    rows.fontSize = 20;
    const auto rowBytes = rows.Bytes();
    list.items.push_back(AppTest::InputFieldItem(2, kFieldInList, Fixtures::Bytes(rowBytes.begin(), rowBytes.end())));

    writer.AddScreenFile(1, "Start_1.kvs", Fixtures::BuildScreenFile(start), 0, 0);
    writer.AddScreenFile(2, "Other_2.kvs", Fixtures::BuildScreenFile(other), 0, 0);
    writer.AddScreenFile(20, "Dialog_20.kvs", Fixtures::BuildScreenFile(dialog), 0, 0);
    writer.AddScreenFile(50, "HelpVideo_50.kvs", Fixtures::BuildScreenFile(help("HelpVideo", 4)), 0, 0);
    writer.AddScreenFile(51, "HelpPage_51.kvs", Fixtures::BuildScreenFile(help("HelpPage", 5)), 0, 0);
    writer.AddScreenFile(kFileSelection, "Files_65115.kvs", Fixtures::BuildScreenFile(list), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);
  }

  bool Shows(const std::string& name, const Box& box, uint32_t colour, int timeoutMs = 20000) const {
    return Watch(name, timeoutMs, [&](const Picture& p) { return Share(p, box, colour, 6) > 0.8; });
  }
  bool Lacks(const std::string& name, const Box& box, uint32_t colour, int timeoutMs = 20000) const {
    return Watch(name, timeoutMs, [&](const Picture& p) { return Share(p, box, colour, 6) < 0.1; });
  }
  // Picks the row of the open file list and takes it.
  bool Pick(const Box& key, std::size_t row, std::size_t rows) {
    Box list;
    if (!OpenPopup(key, kListGreen, kListWidth, kListHeight, list)) return false;
    const Box field = AppTest::Inside(list, kFieldInList);
    std::vector<Box> lines;
    if (!Watch("rows", 20000, [&](const Picture& p) {
          lines = AppTest::InkRows(p, field);
          return lines.size() == rows;
        }))
      return false;
    ClickAt(field.left + 40, (lines[row].top + lines[row].bottom) / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Type("Return");
    return true;
  }

  void TearDown() override {
    // What kdx said on the way, for a failure.
    if (HasFailure() && process) std::cerr << "kdx stderr:\n" << process->Stderr() << std::endl;
    AppTest::KdxOnDisplay::TearDown();
  }

  // The webcam's area without its status corner.
  static Box WebcamPicture() { return Box{kWebcam.left, kWebcam.top, kWebcam.right - 30, kWebcam.bottom - 30}; }

  std::unique_ptr<Fixtures::CameraServer> camera;
};

}  // namespace

TEST_F(KdxMedia, TheWebcamShowsTheCameraAndTheViewerItsPages) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  // The viewer's own page.
  EXPECT_TRUE(Shows("first-page", kViewer, kYellowPage, 30000)) << Log();
  EXPECT_EQ(camera->Requests(), 0);
  Click(kStartCamera);
  EXPECT_TRUE(Logged("Start Webcam")) << Log();
  EXPECT_TRUE(Shows("camera", WebcamPicture(), kCameraColour)) << Log();

  Click(kShowPage);
  EXPECT_TRUE(Shows("red-page", kViewer, kRedPage)) << Log();
  // Chosen from the folder: the third page.
  ASSERT_TRUE(Pick(kChoosePage, 2, 4)) << Log();
  EXPECT_TRUE(Shows("blue-page", kViewer, kBluePage)) << Log();
  EXPECT_TRUE(Shows("camera-still", WebcamPicture(), kCameraColour)) << Log();
  EXPECT_TRUE(process->IsRunning()) << process->Stderr() << Log();
}

TEST_F(KdxMedia, TheVideoPlaysGetsOutOfTheWayAndResumes) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  Click(kPlay);
  ASSERT_TRUE(Shows("green", kVideoUpper, kGreen)) << Log();
  // Pause and play, stop and play: from its start again.
  for (const auto& step : {std::make_pair(kPause, "5122()"), std::make_pair(kPlay, "5120()"),
                           std::make_pair(kStop, "5121()"), std::make_pair(kPlay, "5120()")}) {
    const std::size_t before = Log().size();
    Click(step.first);
    EXPECT_TRUE(AppTest::WaitFor(10000, [&] { return Log().find(step.second, before) != std::string::npos; }))
        << step.second << Log();
  }
  EXPECT_TRUE(Shows("from-start", kVideoUpper, kGreen)) << Log();
  // A pop-up over the video pauses and hides it; closed, the video is back.
  Click(kOpenDialog);
  ASSERT_TRUE(Shows("dialog", AppTest::Inside(kDialog, Box{150, 80, 230, 140}), kDialogColour)) << Log();
  EXPECT_TRUE(Lacks("hidden-by-dialog", kVideoUpper, kGreen)) << Log();
  Click(AppTest::Inside(kDialog, kCloseInDialog));
  EXPECT_TRUE(Shows("back-from-dialog", kVideoUpper, kGreen)) << Log();
  // The band of a raised message does the same.
  Click(kNoVideo);
  EXPECT_TRUE(Logged("Video Player control not found !")) << Log();
  EXPECT_TRUE(Lacks("hidden-by-band", kVideoUpper, kGreen)) << Log();
  ClickAt(700, 240);
  EXPECT_TRUE(Shows("back-from-band", kVideoUpper, kGreen, 30000)) << Log();
  // Into the clip's blue half, then another screen and back: it goes on
  // from where it was, blue, not from its green start.
  ASSERT_TRUE(Shows("blue", kVideoUpper, kBlue, 20000)) << Log();
  Click(kOtherScreenKey);
  ASSERT_TRUE(Shows("other-screen", kVideoUpper, kOtherScreen)) << Log();
  Click(kBack);
  bool greenSeen = false;
  EXPECT_TRUE(Watch("resumed", 20000, [&](const Picture& p) {
    greenSeen = greenSeen || Share(p, kVideoUpper, kGreen, 6) > 0.5;
    return Share(p, kVideoUpper, kBlue, 6) > 0.8;
  })) << Log();
  EXPECT_FALSE(greenSeen);

  // (The first touch after a change of screen reaches no key; the touch on
  // an empty place takes it.)
  ClickAt(250, 450);
  // The clip chosen from the folder: the second one.
  ASSERT_TRUE(Pick(kChooseVideo, 1, 2)) << Log();
  EXPECT_TRUE(Shows("chosen", kVideoUpper, kMagenta)) << Log();
  EXPECT_TRUE(process->IsRunning()) << process->Stderr() << Log();
}

TEST_F(KdxMedia, HelpScreensShowTheScreensVideoAndPage) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  Click(kHelpVideo);
  const Box inner{kHelpArea.left + 40, kHelpArea.top + 40, kHelpArea.right - 40, kHelpArea.bottom - 40};
  ASSERT_TRUE(Shows("help-video", inner, kMagenta)) << Log();
  // A touch closes it.
  ClickAt(inner.X(), inner.Y());
  EXPECT_TRUE(Lacks("help-closed", inner, kMagenta)) << Log();
  EXPECT_TRUE(Shows("screen-again", kPlay, kGrey)) << Log();
  Click(kOtherScreenKey);
  ASSERT_TRUE(Shows("other-screen", kHelpPageKey, kGrey)) << Log();
  Click(kHelpPageKey);
  EXPECT_TRUE(Shows("help-page", inner, kHelpPage, 30000)) << Log();
  EXPECT_TRUE(process->IsRunning()) << process->Stderr() << Log();
}
