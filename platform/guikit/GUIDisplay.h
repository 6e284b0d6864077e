// The display behind the process windows: SDL2 video with OpenGL ES 1.1
// contexts made through EGL. With a display (X11, Wayland) windows are real;
// without one the offscreen driver renders the same frames. A shown window
// gets an SDL window as its backend; the GUI thread's input pump turns the
// display's input into messages posted to the windows, the wheel and
// multi-finger drags into gesture messages.
#pragma once

#include "platform/guikit/GUIMessages.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct SDL_Window;
union SDL_Event;
typedef struct _XDisplay Display;

namespace guikit {

class GUIDisplay {
 public:
  static GUIDisplay& Instance();

  // Starts SDL video once, on the GUI thread; falls back to the offscreen
  // driver when no display can be opened. False when neither works.
  bool Open();
  bool IsOpen() const { return m_open; }
  // The size of the first display's desktop mode; false when there is none.
  bool GetDesktopMode(int& width, int& height);
  const std::string& GetDriverName() const { return m_driver; }

  // Loads the graphics driver on a thread of its own while the start goes
  // on (a software rasterizer's compiler alone takes tens of milliseconds
  // to load), so that the first window with an OpenGL surface does not
  // wait for all of it. Any thread; once.
  void PreloadGraphicsDriver();
  // Waits for that load and gives back what it holds; the first window
  // with an OpenGL surface does it once its own display holds the driver,
  // and the start calls it on its way out whether or not a window came.
  void EndGraphicsDriverPreload();

  // Gives the window an SDL window (its backend) with an OpenGL surface.
  bool AttachSDLWindow(HWND hwnd, const std::string& title, int x, int y, int width, int height);
  SDL_Window* GetSDLWindow(HWND hwnd) const;
  HWND FindWindow(uint32_t sdlWindowId) const;
  // Called by the backend when its window goes.
  void Forget(HWND hwnd);

  // Turns pending display input into posted messages. On a display whose
  // input the thread blocks for, a pump within a millisecond of the last
  // look at the display does nothing: one pass of the GUI loop peeks many
  // times, and what comes meanwhile ends the next wait at once.
  void Pump();
  // On the GUI thread: drops the display input that is still waiting
  // (after a modal box, which had the input meanwhile).
  void DropPendingInput();
  // Blocks until display input comes (and turns it into a message), the
  // wake below or the time passes; false without a window to wait on.
  bool WaitForInput(DWORD milliseconds);
  // Ends WaitForInput from any thread.
  void WakeInputWait();
  // Translates one SDL event into a posted message; false when it has no
  // meaning for the windows. Public for tests.
  bool Translate(const SDL_Event& event);

 private:
  GUIDisplay() = default;
  ~GUIDisplay();
  // Blocks on the X connection and the wake counter up to the time (-1:
  // none); true when the display has input for SDL to take.
  bool BlockOnDisplay(int timeout);
  // Waits for the preload's thread; true when its display is still held.
  bool WaitForGraphicsDriverPreload();

  // The wheel as a scroll gesture; two or more fingers as a pan gesture
  // (position relative to the window under the mouse), ended when a
  // finger leaves.
  bool PostWheelGesture(HWND hwnd, int dx, int dy);
  // Keeps the place of a button event of the display (X11), for the SDL
  // button event that follows it.
  void NoteDisplayButton(const SDL_Event& event);
  bool PostPanGesture(int fingers, float x, float y, float distance);
  bool EndPanGesture();

  bool m_open = false;
  HWND m_panWindow = nullptr;
  bool m_leftDown = false;
  bool m_rightDown = false;
  struct DisplayButton {
    bool valid = false;
    bool down = false;
    uint8_t button = 0;
    int x = 0, y = 0;
  } m_displayButton;
  std::string m_driver;
  std::thread::id m_thread;
  uint32_t m_wakeEvent = 0;
  // When the display's input was last taken (pump or wait), in the steady
  // clock's nanoseconds; 0: not yet.
  int64_t m_lastLook = 0;
  // The X connection the GUI thread blocks on itself, and the counter that
  // other threads wake it with (null and -1 where SDL waits).
  Display* m_x11Display = nullptr;
  std::atomic<int> m_wakeFd{-1};
  mutable std::mutex m_lock;
  std::map<HWND, SDL_Window*> m_windows;
  std::mutex m_preloadLock;
  bool m_preloadStarted = false;
  std::thread m_preload;
  void* m_preloadDisplay = nullptr;
};

}  // namespace guikit
