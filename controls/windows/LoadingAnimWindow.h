// The busy indicator of long operations on the GUI thread: a native window
// of 80 x 20 pixels in the middle of the screen with five boxes, one of
// them filled, moving one box to the right each second. Its own thread
// draws it and waits on a command queue between the steps: stop ends it,
// any other command advances at once.
#pragma once

#include "controls/windows/NativeChildWindow.h"
#include "utility/BlockingQueue.h"
#include "utility/Thread.h"

#include <atomic>
#include <functional>
#include <memory>

namespace KPN {
namespace Controls {

class LoadingAnimWindow : public KPN::Utility::Thread {
 public:
  static constexpr int kStop = 2;
  static constexpr int kAdvance = 1;
  static constexpr uint32_t kFrameColour = 0xFF003F69;
  static constexpr uint32_t kBackground = 0xFFFFFFFF;

  // Shows the indicator at once, centred on a screen of that size; the
  // observer hears of every step on the animation thread.
  LoadingAnimWindow(std::uintptr_t parent, int screenWidth, int screenHeight, uint32_t stepMs = 1000,
                    std::function<void(int)> observer = nullptr);
  ~LoadingAnimWindow() override;

  // Any thread.
  void RequestStop() override;
  void Advance();

  // The box drawn filled last.
  int GetCurrentBox() const { return m_current.load(); }
  const NativeChildWindow& GetWindow() const { return *m_window; }
  // The left edge of box k in the window.
  static int BoxLeft(int k) { return 80 - (5 - k) * 15; }

 protected:
  void Run() override;

 private:
  void Fill(int left, int top, int right, int bottom, uint32_t colour);

  std::unique_ptr<NativeChildWindow> m_window;
  KPN::Utility::BlockingQueue<int> m_commands;
  uint32_t m_stepMs;
  std::atomic<int> m_current{-1};
  std::function<void(int)> m_observer;
};

}  // namespace Controls
}  // namespace KPN
