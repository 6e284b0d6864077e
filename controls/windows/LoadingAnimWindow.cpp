#include "controls/windows/LoadingAnimWindow.h"

namespace KPN {
namespace Controls {

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 20;
constexpr int kBoxes = 5;
constexpr int kBoxWidth = 8;
constexpr int kBoxMargin = 5;

}  // namespace

LoadingAnimWindow::LoadingAnimWindow(std::uintptr_t parent, int screenWidth, int screenHeight, uint32_t stepMs,
                                     std::function<void(int)> observer)
    : Thread(INT_MAX), m_commands(kAdvance), m_stepMs(stepMs), m_observer(std::move(observer)) {
  const int x = screenWidth / 2 - kWidth / 2, y = screenHeight / 2 - kHeight / 2;
  m_window.reset(new NativeChildWindow(
      parent, CGUIRect(eC_FromInt(x), eC_FromInt(y), eC_FromInt(x + kWidth), eC_FromInt(y + kHeight)),
      "LoadingAnimWindow", "LoadingAnimWindow", kBackground));
  m_window->BringToTop();
  m_window->Show(true);
  Start();
}

LoadingAnimWindow::~LoadingAnimWindow() {
  Stop();
  m_window.reset();
}

void LoadingAnimWindow::RequestStop() { m_commands.Push(kStop); }

void LoadingAnimWindow::Advance() { m_commands.Push(kAdvance); }

void LoadingAnimWindow::Fill(int left, int top, int right, int bottom, uint32_t colour) {
  if (m_window->GetHandle())
    nativewin::WindowSystem::Instance().FillRect(m_window->GetHandle(), nativewin::Rect{left, top, right, bottom},
                                                 colour);
}

void LoadingAnimWindow::Run() {
  const int right = kWidth, bottom = kHeight;
  Fill(0, 0, right, bottom, kFrameColour);
  Fill(1, 1, right - 1, bottom - 1, kBackground);
  for (int k = 0; k < kBoxes; ++k) {
    Fill(BoxLeft(k), kBoxMargin, BoxLeft(k) + kBoxWidth, bottom - kBoxMargin, kFrameColour);
    Fill(BoxLeft(k) + 1, kBoxMargin + 1, BoxLeft(k) + kBoxWidth - 1, bottom - kBoxMargin - 1, kBackground);
  }
  int current = 0, previous = kBoxes - 1;
  for (;;) {
    Fill(BoxLeft(current), kBoxMargin, BoxLeft(current) + kBoxWidth, bottom - kBoxMargin, kFrameColour);
    if (previous != current)
      Fill(BoxLeft(previous) + 1, kBoxMargin + 1, BoxLeft(previous) + kBoxWidth - 1, bottom - kBoxMargin - 1,
           kBackground);
    m_current = current;
    if (m_observer) m_observer(current);
    // A wake that finds no command (a signal left over from a command
    // taken without waiting) is no step.
    int command = 0;
    while ((command = m_commands.TimedPop(m_stepMs)) == 0) {
    }
    if (command == kStop) break;
    previous = current;
    current = (current + 1) % kBoxes;
  }
}

}  // namespace Controls
}  // namespace KPN
