// The kit's input medium over window messages: waits for the window's
// messages, turns them into kit events and keeps the left-button state, the
// press time and position, and the click memory for double clicks. Without
// a message it makes a hold event once a left press has lasted the hold time.
#pragma once

#include "platform/guikit/CGUIInputMedia.h"
#include "platform/guikit/GUIMessages.h"

class CGUIInputWindows : public CGUIInputMedia {
 public:
  explicit CGUIInputWindows(HWND window);
  ~CGUIInputWindows() override;

  CGUIEvent* GetEvent(eC_UInt waitMs) override;
  // Fills msg with the next message, waiting up to waitMs; false when none.
  virtual bool WaitForMessage(guikit::Msg& msg, eC_UInt waitMs);
  // Null when the message means nothing to the kit.
  virtual CGUIEvent* CreateEventFromMessage(const guikit::Msg& msg);

  HWND GetWindow() const { return m_window; }

  // The state that the process's models read and adjust.
  bool& LeftButtonPressed() { return m_leftPressed; }
  int& PressX() { return m_pressX; }
  int& PressY() { return m_pressY; }
  uint32_t& PressTime() { return m_pressTime; }
  void ClearClickMemory() {
    m_clickTime = 0;
    m_clickX = m_clickY = -1000;
  }

  static constexpr UINT_PTR kWaitTimerId = 666;
  static constexpr eC_UInt kHoldTimeMs = 1000;
  static constexpr eC_UInt kDoubleClickTimeMs = 500;
  static constexpr int kDoubleClickDistance = 10;

  // The input medium the kit asks; null when none.
  static CGUIInputWindows* GetCurrent();
  static void SetCurrent(CGUIInputWindows* media);

 protected:
  // The kit's own fetch: wait, translate, dispatch what is not an event,
  // and the hold event.
  CGUIEvent* FetchEvent(eC_UInt waitMs);
  // The kit's own blocking wait: sleeps 10 ms before a short wait over
  // 20 ms, then peeks; above 50 ms it waits for the next message.
  bool KitWait(guikit::Msg& msg, eC_UInt waitMs);

  HWND m_window;

 private:
  bool m_leftPressed = false;
  bool m_holdSent = false;
  int m_pressX = 0, m_pressY = 0;
  uint32_t m_pressTime = 0;
  uint32_t m_clickTime = 0;
  int m_clickX = -1000, m_clickY = -1000;
};
