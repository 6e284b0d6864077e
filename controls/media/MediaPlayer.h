// The video player's media back-end: one GStreamer playbin that plays a
// file into the native video window (ximagesink, scaled to the window) or,
// without a native window, into a sink that shows nothing, so that the
// player also runs headless. Run, pause, stop, seeking in whole seconds,
// looping, volume in percent and the fitting of the picture into an area.
// GUI thread only; the pipeline's messages come back to the GUI thread
// through the work queue as one call of the notification handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace KPN {
namespace Controls {

class MediaPlayer {
 public:
  // Open's results: 0 opened, 1 opened a file without length (nothing is
  // left open); failures below.
  static constexpr int32_t kOpened = 0;
  static constexpr int32_t kNoLength = 1;
  // No decoder for a stream of the file.
  static constexpr int32_t kUnsupportedStream = static_cast<int32_t>(0x80040265u);
  static constexpr int32_t kFailed = static_cast<int32_t>(0x80004005u);
  // Play states: 0 none, 1 stopped, 2 running, 3 paused.
  enum State { NoState = 0, Stopped = 1, Running = 2, Paused = 3 };
  // Media kinds: 0 nothing open, 1 no picture, 2 video.
  enum Kind { Nothing = 0, NoPicture = 1, Video = 2 };

  MediaPlayer();
  ~MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  // window: the native window id the picture goes into (0: none). notify:
  // called on the GUI thread when the pipeline has news (end of stream,
  // errors); the player's HandleEvents then handles them. Waits a bounded
  // time for the file's first picture.
  int32_t Open(const std::string& path, std::uintptr_t window, std::function<void()> notify);
  void Close();
  bool IsClosed() const { return m_closed; }
  void Run();
  void Pause();
  void Stop();
  void TogglePlayPause();
  void Rewind() { SetPosition(0); }
  State GetState() const;
  Kind GetMediaKind() const;
  bool GetVideoSize(int32_t& width, int32_t& height) const;
  uint32_t GetDuration() const;
  uint32_t GetPosition() const;
  void SetPosition(uint32_t seconds);
  void SetLoop(bool loop) { m_loop = loop; }
  bool GetLoop() const { return m_loop; }
  void SetVolume(int32_t percent);
  int32_t GetVolume() const { return m_volume; }
  // Draws the last picture into the window again (a window just shown).
  void Expose();
  // Fits the picture into an area of w x h keeping its aspect; the
  // picture's place in it is GetPictureArea.
  void FitToArea(int32_t x, int32_t y, int32_t w, int32_t h);
  void GetPictureArea(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;
  // The pending messages of the pipeline: at the end of the file a looping
  // player starts again from 0. True when the file ended (and is not
  // looping).
  bool HandleEvents();
  // Whether the file ended since it was last run or moved.
  bool HasEnded() const { return m_ended; }

  // Percent as hundredths of a decibel: 100 is 0, 1 is -4950, 0 is silence
  // (-10000).
  static int32_t VolumeHundredthsDb(int32_t percent);
  // Hundredths of a decibel as GStreamer's linear volume.
  static double LinearVolume(int32_t hundredthsDb);
  struct Area {
    int32_t x, y, w, h;
  };
  // The picture of the aspect (height / width) fitted into the area.
  static Area Fit(float aspect, int32_t x, int32_t y, int32_t w, int32_t h);

 private:
  struct Pipeline;
  void ApplyPictureSize();
  std::unique_ptr<Pipeline> m_pipeline;
  std::shared_ptr<bool> m_alive;
  std::string m_fileName;
  uint32_t m_duration = 0;
  int32_t m_videoWidth = 0, m_videoHeight = 0;
  float m_aspect = 1.0f;
  int32_t m_volume = 100;
  Area m_area{0, 0, 0, 0};
  bool m_loop = false;
  bool m_closed = true;
  State m_state = NoState;
  mutable uint32_t m_position = 0;
  bool m_ended = false;
};

}  // namespace Controls
}  // namespace KPN
