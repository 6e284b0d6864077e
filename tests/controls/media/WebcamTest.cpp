// The webcam control: its refresh time, its start and stop states with the
// worker's reports, its pictures from a camera on loopback, and its end,
// which never waits for a camera.
#include "controls/media/Webcam.h"

#include "controls/foundation/ControlRecord.h"
#include "controls/foundation/ImageLayer.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/CameraServer.h"
#include "tests/fixtures/ImageFiles.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <thread>

using namespace KPN::Controls::Webcam;
namespace fs = std::filesystem;

namespace {

const KPN::Controls::ControlRecord kHeader({10, 10, 210, 160}, 0, 0);

Webcam::Record CameraRecord(uint32_t urlText, float seconds, uint8_t flags = 0) {
  Webcam::Record record;
  record.flags = flags;
  record.scaleMode = 1;
  record.url = urlText;
  std::memcpy(&record.refresh, &seconds, sizeof seconds);
  record.user = record.password = 0xFFFFFFFFu;
  return record;
}

class WebcamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-webcamctl-XXXXXX";
    dir = mkdtemp(tmpl);
    settings.folder = dir + "/frames/";
    settings.timeoutMs = 30000;
  }
  void TearDown() override {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    SystemMessage::ClearObservers();
    fs::remove_all(dir);
  }
  std::unique_ptr<Webcam> Make(const Webcam::Record& record) {
    return std::unique_ptr<Webcam>(new Webcam(
        nullptr, kHeader.Data(), record, [this](uint32_t id) { return texts[id]; }, nullptr,
        KPN::Controls::TableColors(), settings));
  }
  // Runs the reports the worker sent until the condition holds.
  template <class F>
  bool Until(F condition, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      KPN::Utility::WorkQueue::Instance().ProcessPending();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::string dir;
  std::map<uint32_t, std::string> texts;
  WebcamAccess::Settings settings;
};

TEST(WebcamRefreshTest, RefreshTimesAndWaits) {
  EXPECT_EQ(Webcam::RefreshMsOf(0.099), 99u);
  EXPECT_EQ(Webcam::WaitFor(99), 50u);
  EXPECT_EQ(Webcam::WaitFor(100), 100u);
  EXPECT_EQ(Webcam::RefreshMsOf(2.5), 2500u);
  EXPECT_EQ(Webcam::RefreshMsOf(std::numeric_limits<double>::quiet_NaN()), 100u);
  EXPECT_EQ(Webcam::RefreshMsOf(-1.0), 100u);
  EXPECT_EQ(Webcam::RefreshMsOf(1e12), 100u);
}

TEST_F(WebcamTest, StartStopAndTheReportsThatEndThem) {
  texts[1] = "http://127.0.0.1:1/none";
  std::unique_ptr<Webcam> webcam = Make(CameraRecord(1, 0.1f));
  EXPECT_EQ(webcam->GetRefreshMs(), 100u);
  EXPECT_EQ(webcam->GetEffectiveUrl(), texts[1]);
  webcam->Start(Webcam::Plain);
  EXPECT_TRUE(webcam->IsStarted());
  EXPECT_TRUE(webcam->IsBusy());
  // A stop while starting does nothing for a special function, but a tag
  // change's restart is remembered and runs at the next report.
  webcam->Stop(Webcam::Plain);
  EXPECT_TRUE(webcam->IsStarted());
  webcam->Stop(Webcam::TagChange);
  webcam->OnAccessNotified(true, false, false, "");
  EXPECT_FALSE(webcam->IsStarted());
  EXPECT_TRUE(webcam->IsBusy());
  webcam->OnAccessNotified(false, false, true, "");
  EXPECT_FALSE(webcam->IsBusy());
  // A failure stops in any state.
  webcam->Start(Webcam::Plain);
  webcam->Stop(Webcam::Failure);
  EXPECT_FALSE(webcam->IsStarted());
}

TEST_F(WebcamTest, CredentialsGoIntoTheUrl) {
  texts[1] = "HTTP://cam.local/a.jpg";
  texts[2] = "op";
  texts[3] = "p@ss";
  Webcam::Record record = CameraRecord(1, 1.0f, 0x04);
  record.user = 2;
  record.password = 3;
  EXPECT_EQ(Make(record)->GetEffectiveUrl(), "HTTP://op:p%40ss@cam.local/a.jpg");
}

TEST_F(WebcamTest, AStartedCameraShowsItsPicturesInTheImageLayer) {
  Fixtures::CameraServer::Options options;
  options.stream = true;
  options.rate = 20;
  options.pictures = {Fixtures::JpegImage(32, 24, Fixtures::Plain(0xFF0000))};
  Fixtures::CameraServer camera(options);
  texts[1] = camera.Url("/s");
  std::unique_ptr<Webcam> webcam = Make(CameraRecord(1, 0.05f));
  webcam->OnScreenActivated();
  webcam->Start(Webcam::Plain);
  ASSERT_TRUE(Until([&] { return webcam->HasImage(); }));
  EXPECT_FALSE(webcam->IsBusy());
  EXPECT_NE(webcam->GetFrameImageId(), 0u);
  EXPECT_EQ(webcam->GetImageLayer()->GetImageId(), webcam->GetFrameImageId());
  // Leaving the screen closes the connection and deletes the frame file.
  webcam->OnScreenLeft();
  EXPECT_FALSE(webcam->HasImage());
  EXPECT_TRUE(Until([&] { return fs::is_empty(settings.folder); }));
}

TEST_F(WebcamTest, DestroyingReturnsAtOnceWhileAFetchWaits) {
  Fixtures::CameraServer::Options options;
  options.stream = true;
  options.trickle = true;
  options.pictures = {Fixtures::JpegImage(16, 16, Fixtures::Plain(0xFFFFFF))};
  Fixtures::CameraServer camera(options);
  texts[1] = camera.Url("/s");
  std::unique_ptr<Webcam> webcam = Make(CameraRecord(1, 0.1f));
  webcam->OnScreenActivated();
  webcam->Start(Webcam::Plain);
  // The worker is in the middle of the picture that never ends.
  ASSERT_TRUE(Until([&] { return camera.Requests() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  webcam.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

}  // namespace
