#include "screen/items/ScreenActions.h"

#include "controls/buttons/Button.h"
#include "controls/buttons/FormattedValueSource.h"
#include "controls/foundation/FunctionCommand.h"
#include "platform/comm/DataModel/DataAbs.h"
#include "project/StartupService.h"
#include "project/values/Value.h"
#include "project/format/DisplayableValue.h"
#include "project/values/NumericValue.h"
#include "tags/clock/ClockComponentObserver.h"

#include <boost/move/utility_core.hpp>
#include "platform/guikit/CGUICommandHandler.h"
#include "project/tables/FontStyleTable.h"
#include "screen/ScreenManager.h"
#include "utility/Log.h"

namespace KPN {
namespace Controls {

namespace {

namespace Log = kq::Logger::Log;
const uint16_t kNoScreen = 0xFFFF;
const uint8_t kPlainDisplayMode = 4;
const uint16_t kSystemKeypad = 65010, kSystemKeyboard = 65011;
const char kPopUpChannel[] = "PopUp";

class HelpScreenCommand : public CGUICommand {
 public:
  HelpScreenCommand(uint16_t id, uintptr_t first, void* second) : m_id(id), m_first(first), m_second(second) {}
  void Do() override {
    if (m_id == kNoScreen) return;
    if (ScreenManager* manager = ScreenManager::Instance()) manager->ShowHelpScreen(m_id, uint32_t(m_first));
    (void)m_second;
  }

 private:
  uint16_t m_id;
  uintptr_t m_first;
  void* m_second;
};

class OpenScreenCommand : public CGUICommand {
 public:
  OpenScreenCommand(Control* object, uint16_t id, const OpenScreenCommandAction::Parameters& parameters)
      : m_object(object), m_id(id), m_parameters(parameters) {}
  void Do() override {
    if (m_id == kNoScreen) return;
    ScreenManager* manager = ScreenManager::Instance();
    if (!manager) return;
    // Bytes: placement argument, fixed, explicit, framed, replace; words: x, y
    // and the dialog's help screen id.
    const std::array<uint8_t, 5>& b = m_parameters.bytes;
    const std::array<uint16_t, 3>& w = m_parameters.words;
    manager->OpenPopupScreen(m_object, m_id, b[0], b[1], b[2], b[3] != 0, b[4] != 0, w[0], w[1], w[2]);
  }

 private:
  Control* m_object;
  uint16_t m_id;
  OpenScreenCommandAction::Parameters m_parameters;
};

class SlideInCommand : public CGUICommand {
 public:
  // show false: hides the slide-in screen.
  SlideInCommand(bool show, uint16_t id, uint8_t direction, uint8_t options, Control* owner)
      : m_show(show), m_id(id), m_direction(direction), m_options(options), m_owner(owner) {}
  void Do() override {
    ScreenManager* manager = ScreenManager::Instance();
    if (!manager) return;
    if (!m_show) {
      manager->HideSlideInScreen(true);
      return;
    }
    if (m_id == kNoScreen) return;
    manager->ShowSlideInScreenById(m_id, m_direction, (m_options & 1) == 0, (m_options & 2) != 0, m_owner);
  }

 private:
  bool m_show;
  uint16_t m_id;
  uint8_t m_direction;
  uint8_t m_options;
  Control* m_owner;
};

class KeyboardCommand : public CGUICommand {
 public:
  KeyboardCommand(ButtonBase* target, const KeyboardRequest& request) : m_target(target), m_request(request) {}
  void Do() override { OpenOrCloseKeyboard(m_target, m_request); }

 private:
  ButtonBase* m_target;
  KeyboardRequest m_request;
};

}  // namespace

void QueueCommand(const CGUICommandPtr& command) {
  if (command) CGUICommandHandler::Instance().AddCommand(command);
}

ListPopupCommand::ListPopupCommand(uint16_t screenId, const CGUIObject* button, Value* value,
                                   std::unique_ptr<DialogBase> model, uint8_t kind, uint8_t column)
    : m_screenId(screenId),
      m_placed(button != nullptr),
      m_anchor(button ? button->GetAbsRect() : CGUIRect()),
      m_value(value),
      m_model(std::move(model)),
      m_kind(kind),
      m_column(column) {}

void ListPopupCommand::Do() {
  ScreenManager* manager = ScreenManager::Instance();
  if (!manager || !m_model) return;
  manager->OpenListPopup(m_screenId, m_placed ? &m_anchor : nullptr, m_value, std::move(m_model), m_kind, m_column);
}

OpenKeyboardCommand::OpenKeyboardCommand(bool fromTable, uint16_t styleIndex, ButtonBase& field,
                                         std::unique_ptr<DialogBase> model, uint8_t optionA, uint8_t optionB)
    : m_fromTable(fromTable),
      m_style(styleIndex),
      m_field(field),
      m_model(std::move(model)),
      m_optionA(optionA),
      m_optionB(optionB) {}

void OpenKeyboardCommand::Do() {
  if (ScreenManager* manager = ScreenManager::Instance())
    manager->OpenKeyboardForControl(m_fromTable, m_style, &m_field, 0, 0, m_optionA, m_optionB, std::move(m_model));
}

void PostListPopup(uint16_t screenId, const CGUIObject* button, Value* value, std::unique_ptr<DialogBase> model,
                   uint8_t kind, uint8_t column) {
  QueueCommand(std::make_shared<ListPopupCommand>(screenId, button, value, std::move(model), kind, column));
}

bool ChangeScreenCommand::Run(ScreenManager* manager, uint32_t screenId, uint8_t changeFlag, bool fromCallbackAction) {
  if (!manager) return false;
  const int32_t current = manager->GetCurrentScreenId();
  if (current >= 0 && uint32_t(current) == screenId) {
    // The screen shown: its pop-ups and slide-in screen close, nothing is
    // recorded.
    if (manager->HasPopups()) manager->CloseAllPopups();
    manager->HideSlideInScreen(false);
    return true;
  }
  ScreenManager::ScreenHistory& history = manager->GetHistory();
  if (current >= 0) history.Push(static_cast<uint16_t>(current));
  history.savePositions = true;
  history.restorePositions = false;
  const uint16_t id = screenId > 0xFFFF ? ScreenManager::kNoScreen : static_cast<uint16_t>(screenId);
  if (manager->ChangeScreen(id, changeFlag, false, fromCallbackAction)) return true;
  if (current >= 0) history.Pop();
  return false;
}

void ChangeScreenCommand::Do() {
  Run(ScreenManager::Instance(), m_screenId, m_changeFlag, m_fromCallbackAction);
  if (m_callback) {
    boost::function<void()> callback;
    callback.swap(m_callback);
    callback();
  }
}

void PreviousScreenCommand::Run(ScreenManager* manager, uint8_t changeFlag) {
  if (!manager) return;
  ScreenManager::ScreenHistory& history = manager->GetHistory();
  const uint16_t previous = history.PreviousIndex();
  const uint16_t id = history.ids[previous];
  if (id == ScreenManager::kNoScreen) return;
  history.restorePositions = true;
  history.savePositions = false;
  manager->ChangeScreen(id, changeFlag, false, false);
  history.Pop();
}

void PreviousScreenCommand::Do() { Run(ScreenManager::Instance(), m_changeFlag); }

void ChangeScreenAction::Execute(int32_t, int32_t) {
  QueueCommand(std::make_shared<ChangeScreenCommand>(m_screenId, m_changeFlag, boost::function<void()>(), false));
}

void ChangeScreenCallbackAction::Execute(int32_t, int32_t) {
  QueueCommand(std::make_shared<ChangeScreenCommand>(m_screenId, 0, m_callback, true));
}

void PreviousScreenAction::Execute(int32_t, int32_t) {
  ScreenManager* manager = ScreenManager::Instance();
  if (!manager) return;
  ScreenManager::ScreenHistory& history = manager->GetHistory();
  if (history.ids[history.PreviousIndex()] == ScreenManager::kNoScreen) return;
  QueueCommand(std::make_shared<PreviousScreenCommand>(m_changeFlag));
}

KeyboardRequest KeyboardRequest::FromInputSettings(const FontStyleTable* settings, uint16_t index) {
  KeyboardRequest request;
  if (!settings || index >= settings->GetIndexCount()) return request;
  const FontStyleTable& table = *settings;
  request.keyboardId = table.GetFontId(index);
  request.attributes = {table.GetFontSize(index),           uint8_t(table.GetStyleBit2(index)),
                        uint8_t(table.GetStyleBit0(index)), uint8_t(table.GetStyleBit1(index)),
                        uint8_t(table.GetStyleBit4(index)), uint8_t(table.GetStyleBit5(index))};
  request.masked = table.GetStyleBit3(index);
  request.fixedMask = table.GetStyleBit4(index);
  return request;
}

// The one place where buttons ask for keyboards: opening and closing them
// belongs to the keyboard part of the screen manager.
void OpenOrCloseKeyboard(ButtonBase* target, const KeyboardRequest& request) {
  if (!target || request.keyboardId == KeyboardRequest::kNone) return;
  ScreenManager* manager = ScreenManager::Instance();
  if (target->IsRedrawRequested()) {
    KPN_LOG(Log::Info, kPopUpChannel) << "Keyboard close requested: key " << KeyboardRequest::kCloseKeyCode << "\n";
    if (manager) manager->CloseKeyboard(false, KeyboardRequest::kCloseKeyCode, kNoScreen);
    return;
  }
  KPN_LOG(Log::Info, kPopUpChannel) << "Keyboard " << request.keyboardId << " requested: size "
                                    << int(request.attributes[0]) << " options " << int(request.attributes[1])
                                    << int(request.attributes[2]) << int(request.attributes[3])
                                    << int(request.attributes[4]) << int(request.attributes[5]) << " item "
                                    << target->GetIndex() << "\n";
  if (!manager) return;
  const std::array<uint8_t, 6>& a = request.attributes;
  manager->OpenKeyboard(request.keyboardId, a[0], a[1], a[2], a[3] != 0, a[4], a[5], target, target->GetKeyboardValue(),
                        0, nullptr, 0, 0, 0);
}

void KeyboardLauncher::Execute(int32_t, int32_t) {
  QueueCommand(std::make_shared<KeyboardCommand>(m_target, m_request));
}

KeyboardEntryAction::KeyboardEntryAction(ButtonBase& button, Utility::DateTime& clock, const FontStyleTable* settings,
                                         uint16_t styleIndex, uint8_t component, bool useStyle)
    : m_button(button),
      m_clock(clock),
      m_settings(settings),
      m_styleIndex(styleIndex),
      m_component(component),
      m_useStyle(useStyle) {
  boost::movelib::unique_ptr<Value> value(new NumericValue<uint16_t>(0));
  m_value = value.get();
  Utility::ApplyComponentLimits(clock, *m_value, component);
  m_observer.reset(new Utility::ClockComponentObserver(clock, m_value, component));
  // The button owns the value through its source.
  button.ReplaceValueSource(new FormattedValueSource(std::unique_ptr<DisplayableValue>(
      new DisplayableValue(boost::move(value), 0, nullptr, ValueFormatter::NoConversion, kPlainDisplayMode))));
}

KeyboardEntryAction::~KeyboardEntryAction() = default;

KeyboardRequest KeyboardEntryAction::GetRequest() const {
  if (m_useStyle) return KeyboardRequest::FromInputSettings(m_settings, m_styleIndex);
  KeyboardRequest request;
  request.keyboardId = m_styleIndex;
  return request;
}

void KeyboardEntryAction::Execute(int32_t, int32_t) {
  m_observer->Detach();
  Utility::ComponentToValue(m_clock, *m_value, m_component);
  m_observer->Attach(m_value);
  KeyboardLauncher(&m_button, GetRequest()).Execute(0, 0);
}

CommandAction::CommandAction(uint16_t helpScreenId, uintptr_t first, void* second)
    : m_command(std::make_shared<HelpScreenCommand>(helpScreenId, first, second)) {}

void OpenScreenCommandAction::Execute(int32_t, int32_t) {
  QueueCommand(std::make_shared<OpenScreenCommand>(m_object, m_screenId, m_parameters));
}

void ShowSlideInAction::Execute(int32_t, int32_t) {
  QueueCommand(std::make_shared<SlideInCommand>(true, m_screenId, m_direction, m_options, m_owner));
}

void HideSlideInAction::Execute(int32_t, int32_t) {
  QueueCommand(std::make_shared<SlideInCommand>(false, kNoScreen, 0, 0, nullptr));
}

FieldKeyboardAction::FieldKeyboardAction(StartupService& source, ButtonBase& field) : m_field(field) {
  Value* value = source.GetEditValue();
  if (!value) return;
  m_request.keyboardId = value->IsString() ? kSystemKeyboard : kSystemKeypad;
  field.ReplaceValueSource(new FormattedValueSource(std::unique_ptr<DisplayableValue>(
      new DisplayableValue(value, 0, nullptr, ValueFormatter::NoConversion, kPlainDisplayMode))));
  m_observed = value->GetData();
  if (m_observed) m_observed->AddObserver(&field);
}

FieldKeyboardAction::~FieldKeyboardAction() {
  if (m_observed) m_observed->RemoveObserver(&m_field);
}

void FieldKeyboardAction::Execute(int32_t, int32_t) {
  if (m_request.keyboardId != KeyboardRequest::kNone) KeyboardLauncher(&m_field, m_request).Execute(0, 0);
}

ValueTextCommandAction::ValueTextCommandAction(StartupService& target) : m_target(target) { Execute(0, 0); }

void ValueTextCommandAction::Execute(int32_t, int32_t) {
  StartupService* target = &m_target;
  QueueCommand(std::make_shared<FunctionCommand>([target] {
    if (DisplayableValue* formatter = target->GetValueFormatter()) target->SetText(formatter->GetText());
  }));
}

}  // namespace Controls
}  // namespace KPN
