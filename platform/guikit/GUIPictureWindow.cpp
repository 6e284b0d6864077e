#include "platform/guikit/GUIPictureWindow.h"

#include "platform/guikit/DisplayWatch.h"
#include "platform/guikit/GUIDisplay.h"
#include "platform/wince/DisplayLoss.h"

#include <SDL2/SDL.h>

namespace guikit {

bool GUIPictureWindow::GetDesktopSize(int& width, int& height) {
  SDL_Rect bounds;
  if (!GUIDisplay::Instance().Open() || SDL_GetDisplayBounds(0, &bounds) != 0) return false;
  width = bounds.w;
  height = bounds.h;
  return true;
}

GUIPictureWindow::GUIPictureWindow(const std::string& title, int width, int height, int referenceLeft, int referenceTop,
                                   int referenceWidth, int referenceHeight)
    : m_width(width), m_height(height) {
  int desktopWidth = 0, desktopHeight = 0;
  // No new window goes to a display that is gone (the "Shutting down..."
  // window of the orderly end that the loss started).
  if (width <= 0 || height <= 0 || wince::IsDisplayLost() || !GetDesktopSize(desktopWidth, desktopHeight)) return;
  if (referenceWidth <= 0 || referenceHeight <= 0) {
    referenceLeft = referenceTop = 0;
    referenceWidth = desktopWidth;
    referenceHeight = desktopHeight;
  }
  // SDL would otherwise back the window's pixels with a texture of a
  // renderer of its own, that is with a graphics context after all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  DisplayWatch::Guarded([&] {
    m_window = SDL_CreateWindow(
        title.c_str(), referenceLeft + (referenceWidth - width) / 2, referenceTop + (referenceHeight - height) / 2,
        width, height, SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_SHOWN);
  });
}

// A lost display is not touched again (see DisplayLoss.h).
GUIPictureWindow::~GUIPictureWindow() {
  if (m_window && !wince::IsDisplayLost()) SDL_DestroyWindow(m_window);
}

bool GUIPictureWindow::Present(const CGUIImageData& picture) {
  if (!m_window || picture.width != m_width || picture.height != m_height) return false;
  bool shown = false;
  DisplayWatch::Guarded([&] { shown = Draw(picture); });
  return shown;
}

bool GUIPictureWindow::Draw(const CGUIImageData& picture) {
  // The picture is copied into the window's own pixels, without blending:
  // no graphics context is made for it, so the runtime window's context is
  // the program's only one.
  SDL_Surface* surface = SDL_GetWindowSurface(m_window);
  if (!surface || surface->w < m_width || surface->h < m_height) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const int converted = SDL_ConvertPixels(m_width, m_height, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), m_width * 4,
                                          surface->format->format, surface->pixels, surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (converted != 0) return false;
  SDL_RaiseWindow(m_window);
  if (SDL_UpdateWindowSurface(m_window) != 0) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  m_shown = picture;
  ++m_frames;
  return true;
}

void GUIPictureWindow::EndPresenting() {
  // SDL keeps per-thread data that only its own threads give back when
  // they end.
  SDL_TLSCleanup();
}

CGUIImageData GUIPictureWindow::GetShown() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_shown;
}

unsigned GUIPictureWindow::GetFrameCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_frames;
}

}  // namespace guikit
