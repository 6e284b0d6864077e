// What the screen manager needs of the runtime around it: the display size,
// the transition settings, the system values it writes, the screen file
// paths, the screen scripts, the inactivity timers and the tag subscriber.
// The application implements it over the runtime environment; tests give
// their own.
#pragma once

namespace KPN {
namespace Utility {
class GuiRequestList;
}
}  // namespace KPN

#include <cstdint>
#include <string>

#include "platform/guikit/GUITypes.h"

class Value;

// Which keyboard a request opens and how it is placed: fixed (not movable),
// alignment 0..9 and whether that alignment is explicit.
struct KeyboardPlacement {
  uint16_t keyboardId;
  uint8_t fixed;
  uint32_t alignment;
  uint8_t explicitPlacement;
};

class ScreenManagerEnvironmentAbs {
 public:
  virtual ~ScreenManagerEnvironmentAbs() = default;

  // Pixels.
  virtual uint32_t GetDisplayWidth() const = 0;
  virtual uint32_t GetDisplayHeight() const = 0;
  // Milliseconds a screen transition takes.
  virtual uint32_t GetTransitionTime() const = 0;
  virtual bool AreAnimationsOn() const = 0;
  // A screen's enter script waits until its transition has ended.
  virtual bool DefersEnterScripts() const = 0;

  // Null when the process has no such system value.
  virtual Value* FindSystemValue(uint32_t id) const = 0;
  virtual std::string GetScreenFilePath(uint16_t screenId) const = 0;
  // The new current screen's id, after each change.
  virtual void OnScreenChanged(uint16_t screenId) = 0;

  virtual bool IsValidScriptIndex(uint16_t index) const = 0;
  virtual void RunEventScript(uint16_t index) = 0;

  // Timer 1 of the inactivity timers (0 disables it) and the reset of all.
  virtual void SetScreenTimer(uint32_t milliseconds) = 0;
  virtual void ResetInactivityTimers() = 0;
  // Hands the subscriptions of the screens shown and hidden to the
  // communication in one go.
  virtual void CommitTagSubscriptions() = 0;
  virtual void LockInput() = 0;
  virtual void UnlockInput() = 0;
  // The help screen the project's screen information gives the screen of
  // the index; 0xFFFF: none (the active screen's own is taken).
  virtual uint16_t GetHelpScreenOf(uint16_t screenIndex) const { return (void)screenIndex, uint16_t(0xFFFF); }
  // fromTable: the keyboard and placement of the project's table entry of
  // the index (keyboard id 0xFFFF: none); otherwise the given keyboard id
  // with the project's keyboard defaults.
  virtual KeyboardPlacement GetKeyboardPlacement(bool fromTable, uint16_t indexOrId) const {
    return KeyboardPlacement{fromTable ? uint16_t(0xFFFF) : indexOrId, 0, 0, 0};
  }
  // The kit image of the project's system image number; 0: none.
  virtual ImageResource_t GetSystemImage(uint16_t imageNumber) const { return (void)imageNumber, ImageResource_t(0); }
  // The requests the main loop runs; null when there are none (tests).
  virtual KPN::Utility::GuiRequestList* GetGuiRequests() const { return nullptr; }
};
