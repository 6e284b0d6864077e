// The actions of buttons that change what the screen manager shows: a
// screen change (recorded in the manager's screen history), a step back
// through that history, a pop-up, a help screen and a keyboard for a
// field. None acts inside the touch that asks for it: each queues a kit
// command that the command handler runs after the current input event.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <boost/function.hpp>

#include "controls/buttons/Action.h"
#include "controls/foundation/DialogBase.h"
#include "platform/guikit/CGUIObject.h"
#include "platform/guikit/CGUICommand.h"

class FontStyleTable;
class ScreenManager;
class StartupService;
class Value;

namespace KPN {
namespace Utility {
class DateTime;
class ClockComponentObserver;
}  // namespace Utility
namespace Controls {

class ButtonBase;

// Hands the command to the kit's command handler, which owns a reference
// until it has run it.
void QueueCommand(const CGUICommandPtr& command);

// Opens a pick list (ScreenManager::OpenListPopup) at the kit's next pass;
// any thread may post it. The place of the button that asked is taken when
// it is posted (the button may be gone by then); null: no button, or the
// list is not placed at it. The value must outlive the pop-up.
class ListPopupCommand : public CGUICommand {
 public:
  ListPopupCommand(uint16_t screenId, const CGUIObject* button, Value* value, std::unique_ptr<DialogBase> model,
                   uint8_t kind, uint8_t column);
  void Do() override;

 private:
  uint16_t m_screenId;
  bool m_placed;
  CGUIRect m_anchor;
  Value* m_value;
  std::unique_ptr<DialogBase> m_model;
  uint8_t m_kind;
  uint8_t m_column;
};
// Opens the keyboard of a field at the kit's next pass
// (ScreenManager::OpenKeyboardForControl), with a pick list when a model is
// given.
class OpenKeyboardCommand : public CGUICommand {
 public:
  OpenKeyboardCommand(bool fromTable, uint16_t styleIndex, ButtonBase& field, std::unique_ptr<DialogBase> model,
                      uint8_t optionA, uint8_t optionB);
  void Do() override;

 private:
  bool m_fromTable;
  uint16_t m_style;
  ButtonBase& m_field;
  std::unique_ptr<DialogBase> m_model;
  uint8_t m_optionA, m_optionB;
};

void PostListPopup(uint16_t screenId, const CGUIObject* button, Value* value, std::unique_ptr<DialogBase> model,
                   uint8_t kind, uint8_t column);

// Changes to a screen and records the screen left in the history; a
// change to the screen shown is a refresh and records nothing; a change
// the manager refuses takes the record back. The callback runs once.
class ChangeScreenCommand : public CGUICommand {
 public:
  ChangeScreenCommand(uint32_t screenId, uint8_t changeFlag, boost::function<void()> callback, bool fromCallbackAction)
      : m_screenId(screenId),
        m_changeFlag(changeFlag),
        m_callback(std::move(callback)),
        m_fromCallbackAction(fromCallbackAction) {}
  void Do() override;
  // The change itself with a manager given (tests) or the process's one.
  static bool Run(ScreenManager* manager, uint32_t screenId, uint8_t changeFlag, bool fromCallbackAction);

 private:
  uint32_t m_screenId;
  uint8_t m_changeFlag;
  boost::function<void()> m_callback;
  bool m_fromCallbackAction;
};

// One step back through the history: the newest entry is shown and taken out.
class PreviousScreenCommand : public CGUICommand {
 public:
  explicit PreviousScreenCommand(uint8_t changeFlag) : m_changeFlag(changeFlag) {}
  void Do() override;
  static void Run(ScreenManager* manager, uint8_t changeFlag);

 private:
  uint8_t m_changeFlag;
};

class ChangeScreenAction : public Action {
 public:
  ChangeScreenAction(uint32_t screenId, void* owner, uint8_t changeFlag)
      : m_screenId(screenId), m_owner(owner), m_changeFlag(changeFlag) {}
  void Execute(int32_t, int32_t) override;
  uint32_t GetScreenId() const { return m_screenId; }
  uint8_t GetChangeFlag() const { return m_changeFlag; }

 private:
  uint32_t m_screenId;
  [[maybe_unused]] void* m_owner;  // the button that carries the action; kept, not used
  uint8_t m_changeFlag;
};

class ChangeScreenCallbackAction : public Action {
 public:
  ChangeScreenCallbackAction(uint32_t screenId, boost::function<void()> callback)
      : m_screenId(screenId), m_callback(std::move(callback)) {}
  void Execute(int32_t, int32_t) override;

 private:
  uint32_t m_screenId;
  boost::function<void()> m_callback;
};

class PreviousScreenAction : public Action {
 public:
  explicit PreviousScreenAction(uint8_t changeFlag) : m_changeFlag(changeFlag) {}
  void Execute(int32_t, int32_t) override;

 private:
  uint8_t m_changeFlag;
};

// The keyboard settings of an input settings entry as the launchers take
// them: keyboard id, size byte and the option bits 2, 0, 1, 4 and 5.
struct KeyboardRequest {
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr uint16_t kCloseKeyCode = 1156;
  uint16_t keyboardId = kNone;
  std::array<uint8_t, 6> attributes{};
  // Option bits 3 and 4: the value shows masked, with a fixed mask.
  bool masked = false;
  bool fixedMask = false;
  // The entry of that index of the project's input settings table; an
  // index outside it gives no keyboard and all bits clear.
  static KeyboardRequest FromInputSettings(const FontStyleTable* table, uint16_t index);
};

// Opens the request's keyboard for the button's value, or closes the
// keyboard that already edits it (a second touch on the field).
void OpenOrCloseKeyboard(ButtonBase* target, const KeyboardRequest& request);

// Queues a keyboard command for its button (value fields).
class KeyboardLauncher : public Action {
 public:
  KeyboardLauncher(ButtonBase* target, const KeyboardRequest& request) : m_target(target), m_request(request) {}
  void Execute(int32_t, int32_t) override;
  const KeyboardRequest& GetRequest() const { return m_request; }

 private:
  ButtonBase* m_target;
  KeyboardRequest m_request;
};

// The same at once, without a command (entry fields).
class KeyboardAction : public Action {
 public:
  KeyboardAction(ButtonBase* target, const KeyboardRequest& request) : m_target(target), m_request(request) {}
  void Execute(int32_t, int32_t) override { OpenOrCloseKeyboard(m_target, m_request); }
  const KeyboardRequest& GetRequest() const { return m_request; }

 private:
  ButtonBase* m_target;
  KeyboardRequest m_request;
};

// The date/time keys: the button shows one component of the clock record
// in a value of its own, and the key opens a keyboard for it; what the
// keyboard writes goes back into that component. useStyle: the keyboard
// comes from the input settings entry of the index, else the index is the
// keyboard id.
class KeyboardEntryAction : public Action {
 public:
  KeyboardEntryAction(ButtonBase& button, Utility::DateTime& clock, const FontStyleTable* settings, uint16_t styleIndex,
                      uint8_t component, bool useStyle);
  ~KeyboardEntryAction() override;
  void Execute(int32_t, int32_t) override;
  uint8_t GetComponent() const { return m_component; }
  KeyboardRequest GetRequest() const;

 private:
  ButtonBase& m_button;
  Utility::DateTime& m_clock;
  const FontStyleTable* m_settings;
  Value* m_value;  // owned by the button's value source
  std::unique_ptr<Utility::ClockComponentObserver> m_observer;
  uint16_t m_styleIndex;
  uint8_t m_component;
  bool m_useStyle;
};

// Queues the command it holds on every execution (help buttons).
class CommandAction : public Action {
 public:
  // A help screen command: the screen id and the two words handed on.
  CommandAction(uint16_t helpScreenId, uintptr_t first, void* second);
  void Execute(int32_t, int32_t) override { QueueCommand(m_command); }
  const CGUICommandPtr& GetCommand() const { return m_command; }

 private:
  CGUICommandPtr m_command;
};

// Opens a pop-up screen with its parameters.
class OpenScreenCommandAction : public Action {
 public:
  struct Parameters {
    std::array<uint16_t, 3> words{};
    std::array<uint8_t, 5> bytes{};
  };
  // object: the button that opens it (the pop-up's owner).
  OpenScreenCommandAction(Control* object, uint16_t screenId, const Parameters& parameters)
      : m_object(object), m_screenId(screenId), m_parameters(parameters) {}
  void Execute(int32_t, int32_t) override;

 private:
  Control* m_object;
  uint16_t m_screenId;
  Parameters m_parameters;
};

// Shows a slide-in screen: options bit 0 clear slides it over the screen,
// bit 1 shades the screen below.
class ShowSlideInAction : public Action {
 public:
  ShowSlideInAction(uint16_t screenId, uint8_t direction, uint8_t options, Control* owner)
      : m_screenId(screenId), m_direction(direction), m_options(options), m_owner(owner) {}
  void Execute(int32_t, int32_t) override;

 private:
  uint16_t m_screenId;
  uint8_t m_direction;
  uint8_t m_options;
  Control* m_owner;
};

// Hides the slide-in screen (animated).
class HideSlideInAction : public Action {
 public:
  void Execute(int32_t, int32_t) override;
};

// The field of the start-up service (key 800): the field shows the
// service's edit value and opens the system keyboard for it (the keypad
// for a number, the keyboard for a text); a service without an edit value
// leaves the field without value and the key opens nothing.
class FieldKeyboardAction : public Action {
 public:
  FieldKeyboardAction(StartupService& source, ButtonBase& field);
  ~FieldKeyboardAction() override;
  void Execute(int32_t, int32_t) override;
  const KeyboardRequest& GetRequest() const { return m_request; }

 private:
  ButtonBase& m_field;
  KeyboardRequest m_request;
  DataModel::DataAbs* m_observed = nullptr;  // the field follows it
};

// Hands the start-up service its own value, formatted, in a kit command;
// the constructor does it once.
class ValueTextCommandAction : public Action {
 public:
  explicit ValueTextCommandAction(StartupService& target);
  void Execute(int32_t, int32_t) override;

 private:
  StartupService& m_target;
};

}  // namespace Controls
}  // namespace KPN
