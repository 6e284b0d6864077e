// Native child windows over the runtime's GUI window: window classes (a
// name can be registered once), windows with a position in screen
// coordinates, a z-order and a visibility, and a software surface per
// window that its owner fills with plain rectangles. The simulated form
// keeps everything in memory (headless runs and tests); where the GUI
// window is an X11 window the same windows also exist as X11 child windows
// of it and show what their surfaces hold.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nativewin {

typedef std::uintptr_t Handle;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The frame of a parent window: its window rectangle and its client size.
struct ParentFrame {
  Rect window;
  int clientWidth = 0;
  int clientHeight = 0;
};

// The error of a class registration whose name is taken.
constexpr std::uint32_t kErrorClassExists = 1410;

class WindowSystem {
 public:
  virtual ~WindowSystem();

  // The process's window system: simulated until one is installed.
  static WindowSystem& Instance();
  // Installs a system (tests, the X11 form at boot); null: the simulated one.
  static void Install(std::unique_ptr<WindowSystem> system);

  // False with kErrorClassExists when the name is registered already.
  bool RegisterClass(const std::string& name, std::uint32_t background, std::uint32_t& error);
  bool UnregisterClass(const std::string& name);
  bool IsClassRegistered(const std::string& name) const;

  // The frame of a parent window; unknown parents have the default frame.
  void SetParentFrame(std::uintptr_t parent, const ParentFrame& frame);
  void SetDefaultFrame(const ParentFrame& frame);
  ParentFrame GetParentFrame(std::uintptr_t parent) const;

  // A window of a registered class (0 otherwise), hidden, on top of the
  // z-order, its surface in the class's background colour.
  Handle Create(const std::string& className, const std::string& name, std::uintptr_t parent, int x, int y, int width,
                int height);
  bool Destroy(Handle window);
  bool Move(Handle window, int x, int y, int width, int height);
  bool Show(Handle window, bool visible);
  bool BringToTop(Handle window);
  // Fills the rectangle of the window's client area (clipped) with 0xAARRGGBB.
  bool FillRect(Handle window, const Rect& rect, std::uint32_t colour);
  bool Redraw(Handle window);
  // The window's id in the native window system (an X11 window id in the
  // X11 form, 0 in the simulated one): what a video sink or an embedded
  // toolkit draws into.
  std::uintptr_t GetNativeId(Handle window) const;
  // While set, what the window shows comes from elsewhere (a video, an
  // embedded browser): its surface is kept but not put on the screen.
  bool SetForeignContent(Handle window, bool foreign);

  // What the windows hold, for tests and the X11 form.
  bool Exists(Handle window) const;
  bool IsVisible(Handle window) const;
  Rect GetRect(Handle window) const;
  std::string GetClassName(Handle window) const;
  std::uint32_t GetPixel(Handle window, int x, int y) const;
  // Windows from bottom to top.
  std::vector<Handle> GetZOrder() const;

 protected:
  struct Window {
    std::string className;
    std::string name;
    std::uintptr_t parent = 0;
    Rect rect;
    bool visible = false;
    bool foreign = false;
    bool backgroundNone = false;
    std::vector<std::uint32_t> pixels;
    std::uintptr_t native = 0;
  };
  // Hooks of a form that mirrors the windows elsewhere; called under the lock.
  virtual void OnCreated(Window&) {}
  virtual void OnDestroyed(Window&) {}
  virtual void OnChanged(Window&) {}
  virtual void OnPainted(Window&, const Rect&) {}

 private:
  mutable std::mutex m_lock;
  std::map<std::string, std::uint32_t> m_classes;
  std::map<Handle, Window> m_windows;
  std::vector<Handle> m_zOrder;
  std::map<std::uintptr_t, ParentFrame> m_frames;
  ParentFrame m_defaultFrame;
  Handle m_next = 0x4000;
};

// The X11 form for a GUI window with that X11 window id on that display
// name; null when X11 cannot be reached.
std::unique_ptr<WindowSystem> MakeX11WindowSystem(unsigned long parentWindow, const std::string& displayName);

}  // namespace nativewin

namespace nativewin {

// At boot, once the GUI window exists: the X11 form when that window is an
// X11 window, the simulated one otherwise; either way the window is the
// parent frame of every child (client area at 0, 0 of that size).
void InstallForGuiWindow(std::uintptr_t guiWindow, int width, int height);

}  // namespace nativewin
