// A borderless window in the middle of the desktop (or of another window)
// that shows a picture composed in memory, copied into the window's own
// pixels without a graphics context (the splash screen; its window shows
// long before the runtime window's context exists). Made on the GUI thread;
// every Present must come from one and the same thread (the splash screen's
// animation thread), which calls EndPresenting last.
#pragma once

#include "platform/guikit/CGUIImageData.h"

#include <mutex>
#include <string>

struct SDL_Window;

namespace guikit {

class GUIPictureWindow {
 public:
  // Width and height of the desktop; false without a display.
  static bool GetDesktopSize(int& width, int& height);

  // In the middle of the desktop, or of the reference rectangle when its
  // width and height are given.
  GUIPictureWindow(const std::string& title, int width, int height, int referenceLeft = 0, int referenceTop = 0,
                   int referenceWidth = 0, int referenceHeight = 0);
  ~GUIPictureWindow();
  GUIPictureWindow(const GUIPictureWindow&) = delete;
  GUIPictureWindow& operator=(const GUIPictureWindow&) = delete;

  bool IsValid() const { return m_window != nullptr; }
  // Draws the picture (of the window's size) over the whole window,
  // raises the window and shows the frame. False when nothing could be
  // shown.
  bool Present(const CGUIImageData& picture);
  // Gives back SDL's data of the presenting thread; that thread calls it
  // last.
  void EndPresenting();
  // The picture shown last (tests) and the number of frames shown.
  CGUIImageData GetShown() const;
  unsigned GetFrameCount() const;

 private:
  bool Draw(const CGUIImageData& picture);
  SDL_Window* m_window = nullptr;
  int m_width, m_height;
  mutable std::mutex m_lock;
  CGUIImageData m_shown;
  unsigned m_frames = 0;
};

}  // namespace guikit
