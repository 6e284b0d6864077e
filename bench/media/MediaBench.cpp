// The media controls' two figures. The webcam: pictures per second that
// the control shows from an MJPEG camera on loopback, against the rate the
// camera serves them at (the control asks for each picture once the last
// was drawn, so it may only fall behind). The video: the longest that one
// pass of a GUI loop takes while a clip plays, against a frame of the clip
// (the pipeline runs on threads of its own; the GUI thread only hears of
// its end).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"
#include "controls/foundation/ControlRecord.h"
#include "controls/media/MediaPlayer.h"
#include "controls/media/Webcam.h"
#include "tests/fixtures/CameraServer.h"
#include "tests/fixtures/ImageFiles.h"
#include "tests/fixtures/VideoClips.h"
#include "utility/WorkQueue.h"

namespace {

typedef std::chrono::steady_clock Clock;

void WebcamRate(const std::string& folder) {
  const int rate = 10;
  Fixtures::CameraServer::Options options;
  options.stream = true;
  options.rate = rate;
  options.pictures = {Fixtures::JpegImage(320, 240, Fixtures::Plain(0x336699))};
  Fixtures::CameraServer camera(options);
  KPN::Controls::Webcam::WebcamAccess::Settings settings;
  settings.folder = folder + "/frames/";
  KPN::Controls::Webcam::Webcam::Record record;
  record.url = 1;
  const float seconds = 0.05f;
  std::memcpy(&record.refresh, &seconds, sizeof seconds);
  record.user = record.password = 0xFFFFFFFFu;
  const std::string url = camera.Url("/s");
  const KPN::Controls::ControlRecord header({0, 0, 320, 240}, 0, 0);
  KPN::Controls::Webcam::Webcam webcam(
      nullptr, header.Data(), record, [url](uint32_t) { return url; }, nullptr, KPN::Controls::TableColors(), settings);
  webcam.OnScreenActivated();
  webcam.Start(KPN::Controls::Webcam::Webcam::Plain);
  // The GUI loop: reports in, each new picture "drawn".
  auto run = [&](std::chrono::milliseconds span) {
    const Clock::time_point end = Clock::now() + span;
    while (Clock::now() < end) {
      KPN::Utility::WorkQueue::Instance().ProcessPending();
      webcam.PictureDrawn();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  run(std::chrono::milliseconds(1000));
  const uint32_t shown0 = webcam.GetPicturesShown();
  const int served0 = camera.PicturesServed();
  const Clock::time_point start = Clock::now();
  run(std::chrono::milliseconds(4000));
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double shown = (webcam.GetPicturesShown() - shown0) / elapsed;
  const double served = (camera.PicturesServed() - served0) / elapsed;
  webcam.OnScreenLeft();
  std::cout << Bench::FigureLine("webcam pictures per second shown against the camera's rate",
                                 served > 0 ? shown / served : 0, {shown, "fps"}, {served, "fps"}, ">=", 0.8)
            << std::endl;
}

void VideoStall(const std::string& folder) {
  const int fps = 25;
  const std::string clip = folder + "/clip.mp4";
  if (!Fixtures::MakeVideoClip(clip, 640, 480, 0x20A040, 4, fps)) {
    std::cerr << "video bench: no clip\n";
    return;
  }
  // The longest pass of the loop over the span, with the player's work.
  auto longest = [](KPN::Controls::MediaPlayer* player, std::chrono::milliseconds span) {
    double worst = 0;
    const Clock::time_point end = Clock::now() + span;
    while (Clock::now() < end) {
      const Clock::time_point pass = Clock::now();
      KPN::Utility::WorkQueue::Instance().ProcessPending();
      if (player) {
        benchmark::DoNotOptimize(player->GetPosition());
        benchmark::DoNotOptimize(player->GetState());
      }
      worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - pass).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return worst;
  };
  const double idle = longest(nullptr, std::chrono::milliseconds(1000));
  KPN::Controls::MediaPlayer player;
  if (player.Open(clip, 0, [&player] { player.HandleEvents(); }) != KPN::Controls::MediaPlayer::kOpened) {
    std::cerr << "video bench: clip does not open\n";
    return;
  }
  player.Run();
  const double playing = longest(&player, std::chrono::milliseconds(3000));
  const double frame = 1000.0 / fps;
  std::cerr << "longest pass without a video: " << idle << " ms\n";
  std::cout << Bench::FigureLine("longest GUI loop pass while a video plays, in frames", playing / frame,
                                 {playing, "ms"}, {frame, "ms a frame"}, "<", 1)
            << std::endl;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/kaveno-media-bench-XXXXXX";
  const std::string folder = mkdtemp(tmpl);
  WebcamRate(folder);
  VideoStall(folder);
  std::filesystem::remove_all(folder);
  return 0;
}
