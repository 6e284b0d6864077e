// The video player and its media back-end, headless (the picture goes to a
// sink that shows nothing): clips made now by a GStreamer pipeline play and
// end or loop, a too large picture and a missing decoder are reported, the
// activation counts, the per-screen state, the volume, the fitting of the
// picture and the menu's arithmetic.
#include "controls/media/MediaPlayer.h"
#include "controls/media/VideoControlWindow.h"
#include "controls/media/VideoPlayer.h"

#include "MediaTestSupport.h"
#include "controls/foundation/ControlRecord.h"
#include "platform/nativewin/NativeWindows.h"
#include "tests/fixtures/VideoClips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using KPN::Controls::MediaPlayer;
using KPN::Controls::VideoControlWindow;
using KPN::Controls::VideoPlayer;
using KPN::Utility::GuiRequestList;
namespace fs = std::filesystem;

namespace {

const KPN::Controls::ControlRecord kHeader({0, 0, 400, 400}, 0, 0);
const uint32_t kClipText = 5;

TEST(MediaPlayerTest, VolumeInHundredthsOfADecibel) {
  const std::pair<int, int> cases[] = {{100, 0}, {50, -2500}, {1, -4950}, {0, -10000}};
  for (const auto& c : cases) EXPECT_EQ(MediaPlayer::VolumeHundredthsDb(c.first), c.second) << c.first;
  EXPECT_DOUBLE_EQ(MediaPlayer::LinearVolume(0), 1.0);
  EXPECT_DOUBLE_EQ(MediaPlayer::LinearVolume(-10000), 0.0);
  EXPECT_NEAR(MediaPlayer::LinearVolume(-2000), 0.1, 1e-9);
}

TEST(MediaPlayerTest, ThePictureKeepsItsAspectInTheArea) {
  struct Case {
    int w, h;
    MediaPlayer::Area expected;
  } cases[] = {{400, 400, {0, 50, 400, 300}}, {400, 200, {67, 0, 266, 200}}};
  for (const Case& c : cases) {
    const MediaPlayer::Area a = MediaPlayer::Fit(480.0f / 640.0f, 0, 0, c.w, c.h);
    EXPECT_EQ(a.x, c.expected.x);
    EXPECT_EQ(a.y, c.expected.y);
    EXPECT_EQ(a.w, c.expected.w);
    EXPECT_EQ(a.h, c.expected.h);
  }
}

TEST(VideoMenuTest, TimesBarAndSeeking) {
  EXPECT_EQ(VideoControlWindow::TimeText(59, 3599), "00:59");
  EXPECT_EQ(VideoControlWindow::TimeText(3599, 3599), "59:59");
  EXPECT_EQ(VideoControlWindow::TimeText(61, 3600), "00:01:01");
  const int width = 3 * 70 + 10;
  EXPECT_EQ(VideoControlWindow::SeekTarget(100, 10, width), 0u);
  EXPECT_EQ(VideoControlWindow::SeekTarget(100, width - 10, width), 100u);
  // In floating point: a third of the way fills a third of the bar.
  EXPECT_EQ(VideoControlWindow::BarFill(1, 3, width), (width - 22) / 3);
  EXPECT_EQ(VideoControlWindow::BarFill(0, 3, width), 1);
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/kaveno-video-XXXXXX";
    s_dir = mkdtemp(tmpl);
    fs::create_directories(s_dir + "/appl/vid");
    ASSERT_TRUE(Fixtures::MakeVideoClip(s_dir + "/appl/vid/green.mp4", 640, 480, 0x00C000, 2));
    // Long enough that a test which pauses after the first second cannot
    // reach the end first, however late a loaded machine lets it look.
    ASSERT_TRUE(Fixtures::MakeVideoClip(s_dir + "/appl/vid/long.mp4", 160, 120, 0x00C000, 8));
    ASSERT_TRUE(Fixtures::MakeVideoClip(s_dir + "/appl/vid/big.mp4", 1921, 1080, 0x0000C0, 1));
    ASSERT_TRUE(Fixtures::MakeClipWithoutDecoder(s_dir + "/appl/vid/nodecoder.mp4", 320, 240));
  }
  static void TearDownTestSuite() { fs::remove_all(s_dir); }
  void SetUp() override {
    recorder = MediaTest::RecordMessages();
    environment.directory = s_dir + "/";
    environment.texts[kClipText] = "green.mp4";
    environment.requests.SetMainScreenCheck([] { return true; });
    for (int kind : {GuiRequestList::kActivateMedia, GuiRequestList::kLoadVideo, GuiRequestList::kVideoResolutionError})
      environment.requests.SetHandler(kind, [kind](intptr_t a, intptr_t) {
        VideoPlayer::HandleRequest(kind, a);
        return true;
      });
  }
  void TearDown() override { SystemMessage::ClearObservers(); }

  std::unique_ptr<VideoPlayer> Make(uint8_t flags, bool hasWindow = true) {
    VideoPlayer::Record record;
    record.fileText = kClipText;
    record.background = 0xFF102030u;
    record.flags = flags;
    return std::unique_ptr<VideoPlayer>(
        new VideoPlayer(nullptr, kHeader.Data(), record, environment, KPN::Controls::TableColors(), hasWindow));
  }
  bool Until(std::function<bool()> condition, int ms = 15000) {
    return MediaTest::Until(&environment.requests, condition, ms);
  }

  static std::string s_dir;
  boost::shared_ptr<MediaTest::Recorder> recorder;
  MediaTest::FakeEnvironment environment;
};

std::string VideoPlayerTest::s_dir;

TEST_F(VideoPlayerTest, AClipPlaysAndEnds) {
  std::unique_ptr<VideoPlayer> player = Make(0x10);
  const auto start = std::chrono::steady_clock::now();
  player->Activate();
  ASSERT_EQ(player->GetDeactivationCount(), 0);
  ASSERT_TRUE(player->IsOpened()) << ::testing::PrintToString(recorder->Texts());
  MediaPlayer* media = player->GetMediaPlayer();
  EXPECT_EQ(media->GetDuration(), 2u);
  EXPECT_EQ(media->GetState(), MediaPlayer::Running);
  EXPECT_FALSE(player->IsWindowHidden());
  ASSERT_TRUE(Until([&] { return media->HasEnded(); }));
  // Its two seconds take two seconds, although no picture is shown.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  EXPECT_EQ(media->GetPosition(), media->GetDuration());
  // Play after the end starts from the beginning.
  player->Play();
  EXPECT_FALSE(media->HasEnded());
  EXPECT_LT(media->GetPosition(), 2u);
  EXPECT_TRUE(recorder->Texts().empty());
}

TEST_F(VideoPlayerTest, ALoopingClipStartsAgain) {
  std::unique_ptr<VideoPlayer> player = Make(0x18);
  player->Activate();
  MediaPlayer* media = player->GetMediaPlayer();
  ASSERT_TRUE(media && player->IsOpened());
  const auto start = std::chrono::steady_clock::now();
  // Past the clip's end it still runs, from the start again.
  ASSERT_TRUE(Until([&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(2600); }));
  EXPECT_FALSE(media->HasEnded());
  EXPECT_EQ(media->GetState(), MediaPlayer::Running);
  EXPECT_LT(media->GetPosition(), 2u);
}

TEST_F(VideoPlayerTest, PauseStopAndPlay) {
  environment.texts[kClipText] = "long.mp4";
  std::unique_ptr<VideoPlayer> player = Make(0x10);
  player->Activate();
  MediaPlayer* media = player->GetMediaPlayer();
  ASSERT_TRUE(media && player->IsOpened());
  ASSERT_TRUE(Until([&] { return media->GetPosition() >= 1; }));
  player->Pause();
  EXPECT_EQ(media->GetState(), MediaPlayer::Paused);
  // The pause keeps where the clip was: a paused clip does not move on.
  EXPECT_GE(player->GetSavedPosition(), 1u);
  EXPECT_LT(player->GetSavedPosition(), media->GetDuration());
  EXPECT_EQ(player->GetSavedPosition(), media->GetPosition());
  // Stop and pause act only on a running video.
  player->Stop();
  EXPECT_EQ(media->GetState(), MediaPlayer::Paused);
  player->Play();
  EXPECT_EQ(media->GetState(), MediaPlayer::Running);
  player->Stop();
  EXPECT_EQ(media->GetState(), MediaPlayer::Stopped);
  EXPECT_EQ(player->GetSavedPosition(), 0u);
}

TEST_F(VideoPlayerTest, TooLargeAPictureIsReportedOnceFromItsRequest) {
  environment.texts[kClipText] = "big.mp4";
  std::unique_ptr<VideoPlayer> player = Make(0x10);
  player->Activate();
  EXPECT_FALSE(player->IsOpened());
  EXPECT_TRUE(player->GetFilePath().empty());
  const std::string text =
      "Resolution of video '" + s_dir + "/appl/vid/big.mp4' is 1921x1080 but maximum is 1920x1080 !";
  EXPECT_EQ(player->GetPendingError(), text);
  EXPECT_EQ(recorder->Count(text), 0u);
  environment.requests.ProcessPending();
  environment.requests.ProcessPending();
  EXPECT_EQ(recorder->Count(text), 1u);
}

TEST_F(VideoPlayerTest, AMissingDecoderOrFileIsReported) {
  environment.texts[kClipText] = "nodecoder.mp4";
  std::unique_ptr<VideoPlayer> player = Make(0x10);
  player->Activate();
  EXPECT_FALSE(player->IsOpened());
  EXPECT_EQ(recorder->Count("Required codec's for video '" + s_dir +
                            "/appl/vid/nodecoder.mp4' not found. Please install codec's !"),
            1u)
      << ::testing::PrintToString(recorder->Texts());
  // The player stays active and loads another file.
  player->LoadFile(s_dir + "/appl/vid/green.mp4");
  EXPECT_TRUE(player->IsOpened());
  player->LoadFile(s_dir + "/appl/vid/none.mp4");
  EXPECT_FALSE(player->IsOpened());
  EXPECT_EQ(recorder->Count("Can't find or read from file '" + s_dir + "/appl/vid/none.mp4' !"), 1u)
      << ::testing::PrintToString(recorder->Texts());
}

TEST_F(VideoPlayerTest, EveryDeactivationNeedsItsActivation) {
  std::unique_ptr<VideoPlayer> player = Make(0);
  player->Activate();
  ASSERT_EQ(player->GetDeactivationCount(), 0);
  player->Deactivate();
  player->Deactivate();
  EXPECT_EQ(player->GetDeactivationCount(), 2);
  EXPECT_EQ(player->GetMediaPlayer(), nullptr);
  player->Activate();
  EXPECT_EQ(player->GetMediaPlayer(), nullptr);
  player->Activate();
  EXPECT_NE(player->GetMediaPlayer(), nullptr);
  // A pending activation that a deactivation cancels is not counted.
  player->Deactivate();
  environment.requests.Add(GuiRequestList::kActivateMedia, 1,
                           reinterpret_cast<intptr_t>(static_cast<KPN::Controls::Control*>(player.get())), 0);
  player->Deactivate();
  EXPECT_EQ(player->GetDeactivationCount(), 1);
  environment.requests.ProcessPending();
  EXPECT_EQ(player->GetDeactivationCount(), 1);
}

TEST_F(VideoPlayerTest, AScreenLeftAndShownAgainResumesWhereItWasLeft) {
  environment.texts[kClipText] = "long.mp4";
  std::unique_ptr<VideoPlayer> player = Make(0x10);
  player->Activate();
  MediaPlayer* media = player->GetMediaPlayer();
  ASSERT_TRUE(media && player->IsOpened());
  ASSERT_TRUE(Until([&] { return media->GetPosition() >= 1; }));
  player->Pause();
  const uint32_t pausedAt = media->GetPosition();
  ASSERT_GE(pausedAt, 1u);
  ASSERT_LT(pausedAt, media->GetDuration());
  player->OnScreenClose();
  EXPECT_EQ(player->GetMediaPlayer(), nullptr);
  ASSERT_EQ(environment.states.size(), 1u);
  EXPECT_EQ(std::get<2>(environment.states.begin()->second), pausedAt);
  EXPECT_EQ(std::get<3>(environment.states.begin()->second), int32_t(MediaPlayer::Paused));
  // Shown again: the stored file, position and state.
  player->OnScreenOpen();
  player->Activate();
  ASSERT_NE(player->GetMediaPlayer(), nullptr);
  EXPECT_EQ(player->GetMediaPlayer()->GetState(), MediaPlayer::Paused);
  EXPECT_EQ(player->GetMediaPlayer()->GetPosition(), pausedAt);
}

TEST_F(VideoPlayerTest, WithoutNativeWindowsNothingPlays) {
  std::unique_ptr<VideoPlayer> player = Make(0x14, false);
  player->Activate();
  EXPECT_EQ(player->GetVideoWindow(), nullptr);
  EXPECT_FALSE(player->IsOpened());
  EXPECT_TRUE(recorder->Texts().empty());
}

TEST_F(VideoPlayerTest, APlayerDestroyedWhileActiveGoesWithItsWindows) {
  const std::size_t before = nativewin::WindowSystem::Instance().GetZOrder().size();
  std::unique_ptr<VideoPlayer> player = Make(0x14);
  player->Activate();
  ASSERT_NE(player->GetVideoWindow(), nullptr);
  EXPECT_GT(nativewin::WindowSystem::Instance().GetZOrder().size(), before);
  // A pending load must not reach the player once it is gone.
  environment.requests.Add(GuiRequestList::kLoadVideo, 1,
                           reinterpret_cast<intptr_t>(static_cast<KPN::Controls::Control*>(player.get())), 0);
  player.reset();
  EXPECT_EQ(nativewin::WindowSystem::Instance().GetZOrder().size(), before);
  EXPECT_EQ(VideoPlayer::Current(), nullptr);
  environment.requests.ProcessPending();
}

TEST_F(VideoPlayerTest, TheMenuComesWithItsButtonsOnce) {
  std::unique_ptr<VideoPlayer> player = Make(0x14);
  player->Activate();
  ASSERT_NE(VideoControlWindow::Current(), nullptr);
  EXPECT_EQ(VideoControlWindow::Current()->GetButtonCount(), 3u);
  EXPECT_EQ(VideoControlWindow::Current()->GetWidth(), 220);
  player->Deactivate();
  EXPECT_EQ(VideoControlWindow::Current(), nullptr);
  player->Activate();
  ASSERT_NE(VideoControlWindow::Current(), nullptr);
  EXPECT_EQ(VideoControlWindow::Current()->GetButtonCount(), 3u);
}

}  // namespace
