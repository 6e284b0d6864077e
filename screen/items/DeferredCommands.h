// Work that must not run where it is asked for (inside a button handler,
// on a worker thread): posted to the GUI work queue from any thread, its
// work item then hands a kit command to the command handler, which runs it
// on a later pass of the GUI thread, outside every event handler. Here: the
// language change, which rebuilds the screen shown; a function call; the
// keyboard layout switch; the closing of pop-ups; a keyboard request; the
// touch lock; the shutdown notice; a command run under the busy image.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/foundation/FunctionCommand.h"
#include "platform/guikit/CGUICommand.h"

namespace KPN {
namespace Controls {

class KeyboardTargetAbs;

// What a language change does; by default the GUI runner changes the
// language (remember: store it as the language to start with) and the
// screen manager rebuilds its current screen.
struct LanguageChangeHooks {
  std::function<bool(uint8_t language, bool remember)> change;
  std::function<void()> rebuildScreen;
  // Per-user languages: the logged-in user keeps the new language.
  std::function<bool()> usesUserLanguages;
  std::function<void(uint8_t language)> storeUserLanguage;
  static LanguageChangeHooks Runtime();
};

class LanguageChangeCommand : public CGUICommand {
 public:
  LanguageChangeCommand(uint8_t language, bool reload, LanguageChangeHooks hooks)
      : m_language(language), m_reload(reload), m_hooks(std::move(hooks)) {}
  void Do() override;

 private:
  uint8_t m_language;
  bool m_reload;
  LanguageChangeHooks m_hooks;
};

// From any thread.
void PostLanguageChange(uint8_t language, bool reload, LanguageChangeHooks hooks = LanguageChangeHooks::Runtime());

// From any thread: the function runs as a kit command.
void PostFunctionCall(std::function<void()> function);
// From any thread: the open keyboard switches to the layout (0xFFFF: none).
void PostKeyboardLayoutSwitch(uint16_t layoutId);
// From any thread: every pop-up closes, or the top dialog only.
void PostPopupClose(bool all);

// A keyboard asked for by a function that runs inside a handler or on a
// worker: with the style flag the input id names an input settings entry
// (no keyboard there: nothing opens), without it the keyboard id itself
// (0xFFFF: none). The source, when set, answers the value to edit.
class KeyboardRequestCommand : public CGUICommand {
 public:
  // fromTable, input id, source, value A, value B.
  using Opener = std::function<void(bool, uint16_t, KeyboardTargetAbs*, uint32_t, uint32_t)>;
  KeyboardRequestCommand(uint32_t valueA, KeyboardTargetAbs* source, uint32_t valueB, uint16_t inputId, bool styleFlag,
                         Opener open = Opener());
  void Do() override;

 private:
  uint32_t m_valueA;
  KeyboardTargetAbs* m_source;
  uint32_t m_valueB;
  uint16_t m_inputId;
  bool m_styleFlag;
  Opener m_open;  // empty: the screen manager's keyboard opening
};

// From any thread.
void PostKeyboardRequest(uint32_t valueA, KeyboardTargetAbs* source, uint32_t valueB, uint16_t inputId, bool styleFlag,
                         KeyboardRequestCommand::Opener open = KeyboardRequestCommand::Opener());

// Locks the touchscreen; the lock opens the lock window over the screens,
// which must not happen while a button of them handles its release.
class TouchLockCommand : public CGUICommand {
 public:
  explicit TouchLockCommand(std::function<void()> lock = std::function<void()>()) : m_lock(std::move(lock)) {}
  void Do() override;

 private:
  std::function<void()> m_lock;  // empty: the runtime's touch service
};

// From any thread.
void PostTouchLock(std::function<void()> lock = std::function<void()>());

// The runtime goes down: the splash says so and the application quits,
// which drops the screens and stops the GUI model. Asked for from a
// function that may run on a worker or inside a handler of those screens.
class ShutdownNoticeCommand : public CGUICommand {
 public:
  explicit ShutdownNoticeCommand(std::function<void()> shutDown = std::function<void()>())
      : m_shutDown(std::move(shutDown)) {}
  void Do() override;

 private:
  std::function<void()> m_shutDown;  // empty: the shutdown manager's sequence
};

// From any thread.
void PostShutdownNotice(std::function<void()> shutDown = std::function<void()>());

class ImageOverlays;

// Runs a command under a busy image: shows the modal overlay of the image
// number over the whole window, then queues the carried command and after
// it the release of the overlay, so the image stays up until the work is
// done.
class ObjectCommand : public CGUICommand {
 public:
  ObjectCommand(ImageOverlays& overlays, CGUICommandPtr carried, uint16_t imageNumber)
      : m_overlays(overlays), m_carried(std::move(carried)), m_imageNumber(imageNumber) {}
  void Do() override;

 private:
  ImageOverlays& m_overlays;
  CGUICommandPtr m_carried;
  uint16_t m_imageNumber;
};

// GUI thread: queues the command under the screen manager's overlay of the
// image number; without a screen manager the command is queued alone.
void PostObjectCommand(const CGUICommandPtr& command, uint16_t imageNumber);
// The same over the given overlays (tests, other parents).
void PostObjectCommand(ImageOverlays& overlays, const CGUICommandPtr& command, uint16_t imageNumber);

}  // namespace Controls
}  // namespace KPN
