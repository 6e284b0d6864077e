// Turns the kit's mouse events into the runtime's touch gestures: one hold
// event per long press and a double click from a quick second press near
// the first; every press goes on to its control, and the debug log says
// what became of each.
#pragma once

#include "platform/guikit/CGUIEvent.h"
#include "platform/guikit/CGUIInputWindows.h"
#include "render/MainLoopServices.h"

namespace Ux {

class GestureRecognizer {
 public:
  GestureRecognizer(CGUIInputWindows& kit, MainLoopServices& services);

  // Filters one event (may delete it and set it to null).
  void Filter(CGUIEvent*& event);
  // Produces hold and double-click events; runs after every fetch.
  void Synthesize(CGUIEvent*& event);
  // The touch ended with a release the events did not carry (thrown away
  // while the input was locked).
  void ReleaseUnseen();

  uint32_t GetDoubleClickTime() const { return m_doubleClickTime; }
  uint32_t GetHoldTime() const { return m_holdTime; }

 private:
  void Replace(CGUIEvent*& event, int type);
  // One debug line per touch and what became of it.
  void LogTouch(const char* what, int x, int y);

  CGUIInputWindows& m_kit;
  MainLoopServices& m_services;
  bool m_holdFired = false;
  bool m_pressed = false;
  bool m_clickDone = false;
  uint32_t m_lastDown = 0;
  bool m_lastDownWithoutRelease = false;
  int m_x = 0, m_y = 0;
  uint32_t m_doubleClickTime = 500;
  uint32_t m_holdTime = 500;
  // The start of the first touch of a possible double click.
  uint32_t m_pressStart = 0;
  // The start of the touch being held.
  uint32_t m_holdStart = 0;
  int m_releaseX = 0, m_releaseY = 0;
};

}  // namespace Ux
