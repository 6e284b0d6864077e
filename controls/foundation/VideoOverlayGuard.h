// Keeps the native media of the current screen (video player, HTML
// viewers), which lie in windows of their own over the screen, out of the
// way while the runtime draws something over the screen (a pop-up, the
// system message banner, an image overlay): made when that shows, it
// deactivates the video and suspends the viewers; gone, it brings them
// back, unless told not to (the screen changed meanwhile). The screen
// manager installs what does the work.
#pragma once

namespace KPN {
namespace Controls {

class MediaCoverAbs {
 public:
  virtual ~MediaCoverAbs() = default;
  // Counted: the first cover takes the media away, the last uncover brings
  // them back when restore is set.
  virtual void Cover() = 0;
  virtual void Uncover(bool restore) = 0;
};

class VideoOverlayGuard {
 public:
  VideoOverlayGuard();
  ~VideoOverlayGuard();
  VideoOverlayGuard(const VideoOverlayGuard&) = delete;
  VideoOverlayGuard& operator=(const VideoOverlayGuard&) = delete;

  void SetNoRestore() { m_restore = false; }

  // The process's cover (null: nothing to do).
  static void Install(MediaCoverAbs* cover);

 private:
  MediaCoverAbs* m_cover;
  bool m_restore = true;
};

}  // namespace Controls
}  // namespace KPN
