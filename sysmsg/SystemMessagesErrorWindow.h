// The full-screen boot error log: a white window that comes up with its
// title at the first error of the start-up phase and lists each message
// below the previous one, word-wrapped to the screen width, in black.
// Lines are never scrolled or removed. When the window was shown it stays
// readable for 4 seconds before it goes.
#pragma once

#include "platform/wince/WinTypes.h"
#include "sysmsg/ObserverOS.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

class CFntWrapFreeTypeGL;
class CGfxWrapOGLES;
struct CGUIImageData;

class SystemMessagesErrorWindow : public SystemMessage::BootErrorLogAbs {
 public:
  // Waits the given milliseconds; the pause before the window goes.
  typedef boost::function<void(unsigned ms)> Pause;

  // A hidden window of the screen's size, drawing with the TrueType font
  // in fontFile; null when no display can be opened.
  static boost::shared_ptr<SystemMessagesErrorWindow> Create(const std::string& fontFile, const Pause& pause = Pause());

  SystemMessagesErrorWindow(int width, int height, const std::string& fontFile, const Pause& pause);
  ~SystemMessagesErrorWindow() override;
  SystemMessagesErrorWindow(const SystemMessagesErrorWindow&) = delete;
  SystemMessagesErrorWindow& operator=(const SystemMessagesErrorWindow&) = delete;

  // Shows the window with its title the first time; later calls do nothing.
  void ShowOnce() override;
  // Clears the window to white and writes the title line.
  void DrawTitle();
  // Writes text word-wrapped below the previous lines.
  void AddLine(const std::string& text) override;

  bool IsShown() const { return m_shown; }
  // Every drawn line after wrapping, top to bottom, and where the next
  // message goes (pixels from the top).
  const std::vector<std::string>& GetLines() const { return m_lines; }
  int GetNextLineTop() const { return m_nextLineTop; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The last frame drawn, RGBA; false before the window was shown.
  bool ReadFrame(CGUIImageData& frame);

 private:
  void Redraw();

  int m_width;
  int m_height;
  std::string m_fontFile;
  Pause m_pause;
  HWND m_window = nullptr;
  std::unique_ptr<CGfxWrapOGLES> m_gfx;
  std::unique_ptr<CFntWrapFreeTypeGL> m_fonts;
  bool m_fontLoaded = false;
  std::vector<std::string> m_lines;
  std::vector<int> m_tops;
  int m_nextLineTop = 0;
  bool m_shown = false;
};
