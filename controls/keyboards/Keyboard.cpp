#include "controls/keyboards/Keyboard.h"

#include <algorithm>
#include <iterator>

#include "controls/foundation/Control.h"
#include "controls/keyboards/DisplayKeyBinderAbs.h"
#include "controls/keyboards/KeyboardHostAbs.h"
#include "controls/keyboards/KeyboardInputFieldAbs.h"
#include "controls/keyboards/KeyboardTargetAbs.h"
#include "project/format/DisplayableValue.h"
#include "project/format/ValueFormatter.h"
#include "project/values/Value.h"
#include "utility/Log.h"
#include "utility/Utf8Text.h"
#include "render/SpecialFunctionsAbs.h"

namespace {

// The characters a physical keyboard types that stand for keys of their
// own; a keyboard of kQuestionKind asks a question, and Enter answers OK.
constexpr char32_t kBackspaceCharacter = 8, kEnterCharacter = 13, kEscapeCharacter = 27, kSpaceCharacter = 32;
constexpr uint8_t kQuestionKind = 6;

}  // namespace

namespace KPN {
namespace Controls {

namespace {

std::shared_ptr<SF::SpecialFunctionsAbs>& Functions() {
  static std::shared_ptr<SF::SpecialFunctionsAbs> functions;
  return functions;
}

KeyboardHostAbs*& Host() {
  static KeyboardHostAbs* host = nullptr;
  return host;
}

DisplayKeyBinderAbs*& Binder() {
  static DisplayKeyBinderAbs* binder = nullptr;
  return binder;
}

struct PositionStore {
  PositionMemory::Getter getter;
  PositionMemory::Setter setter;
  std::shared_ptr<PositionMemory::RunMap> run = std::make_shared<PositionMemory::RunMap>();
};

PositionStore& Positions() {
  static PositionStore store;
  return store;
}

// The kit's key symbols of the keys without a character.
enum KitKey : int {
  KitBackspace = 8,
  KitReturn = 13,
  KitEscape = 27,
  KitRight = 0x4000004F,
  KitLeft = 0x40000050,
  KitHome = 0x4000004A,
  KitEnd = 0x4000004D,
};

}  // namespace

void Keyboard::SetSpecialFunctions(std::shared_ptr<SF::SpecialFunctionsAbs> functions) {
  Functions() = std::move(functions);
}

void Keyboard::SetKeyboardHost(KeyboardHostAbs* host) { Host() = host; }

Keyboard* Keyboard::TopKeyboard() { return Host() ? Host()->GetTopKeyboard() : nullptr; }

void Keyboard::SetDisplayKeyBinder(DisplayKeyBinderAbs* binder) { Binder() = binder; }

namespace {
InfoTextSourceAbs*& InfoSource() {
  static InfoTextSourceAbs* source = nullptr;
  return source;
}
}  // namespace

constexpr uint16_t Keyboard::kInfoTextIds[];

void Keyboard::SetInfoTextSource(InfoTextSourceAbs* source) { InfoSource() = source; }

InfoTextSourceAbs* Keyboard::GetInfoTextSource() { return InfoSource(); }

void Keyboard::BindKeys() {
  if (Binder()) Binder()->BindKeys(*this);
}

void Keyboard::UnbindKeys(bool forGood) {
  if (Binder()) Binder()->UnbindKeys(*this, forGood);
}

bool Keyboard::RunKeyFunction(const KeyFunction& function) {
  switch (function.id) {
    case kEnterKey: InputChar(UnpackUtf8(function.character)); return true;
    case kBackspace: Backspace(); return true;
    case kSign: Sign(); return true;
    case kSpace: Space(); return true;
    case kCloseAccept:
    case kCloseDiscard:
      if (Host()) Host()->CloseKeyboard(false, function.id, 0xFFFF);
      return Host() != nullptr;
    default: return false;
  }
}

void Keyboard::SetPositionStore(PositionMemory::Getter getter, PositionMemory::Setter setter) {
  Positions().getter = std::move(getter);
  Positions().setter = std::move(setter);
}

Keyboard::Keyboard(CGUICompositeObject* parent, ProjectAbs* environment, ScreenContainerHostAbs* host,
                   const CGUIRect& rect, uint16_t keyboardId, uint8_t inputType, KeyboardTargetAbs* target,
                   DisplayableValue* source)
    : PopupContainer(parent, environment, host, rect, keyboardId, inputType, false),
      m_source(source),
      m_target(target),
      m_inline(rect.GetX2() == rect.GetX1()) {
  m_functionChildren.rehash(11);
  m_functionChildren.max_load_factor(1.0f);
  // Keys typed on a physical keyboard reach the keyboard that has the focus.
  SetFocussable(true);
  SetPositionMemory(std::unique_ptr<PositionMemory>(new PositionMemory(
      [](uint32_t id, uint16_t& x, uint16_t& y) {
        const PositionMemory::Getter& getter = Positions().getter;
        return getter ? getter(id, x, y) : false;
      },
      [](uint32_t id, uint16_t x, uint16_t y) {
        if (Positions().setter) Positions().setter(id, x, y);
      },
      Positions().run)));
}

Keyboard::~Keyboard() {
  CloseKeyboard();
  // The stored layouts' objects are not children: they go with the keyboard.
  for (auto& layout : m_layouts)
    for (CGUIObject* object : layout.second)
      if (object->GetParent() != this) delete object;
  // The children go after the keyboard's own part.
  ForgetFunctionChildren();
  if (m_inputFieldControl && m_inputFieldControl->GetOwner() == this) m_inputFieldControl->TellOwnerOfEnd(false);
  m_inputField = nullptr, m_inputFieldControl = nullptr;
}

void Keyboard::StoreLayout() {
  std::vector<CGUIObject*>& stored = m_layouts[GetScreenNumber()];
  stored.clear();
  while (GetNumberOfChildren() != 0) {
    CGUIObject* child = GetChild(0);
    RemoveObject(child);
    stored.push_back(child);
  }
}

void Keyboard::DiscardLayout() {
  const auto found = m_layouts.find(GetScreenNumber());
  if (found != m_layouts.end()) {
    for (CGUIObject* object : found->second)
      if (object->GetParent() != this) delete object;
    m_layouts.erase(found);
  }
  // The registered children go with the controls.
  UnbindKeys(true);
  ForgetFunctionChildren();
  DeleteAllControls();
}

bool Keyboard::ShowLayout(uint16_t layoutId) {
  const auto found = m_layouts.find(layoutId);
  if (found == m_layouts.end()) return false;
  for (CGUIObject* object : found->second) AddObject(object);
  return true;
}

void Keyboard::CloseKeyboard() {
  if (m_closed) return;
  m_closed = true;
  // The subscriptions go first, as for every container, so that no change
  // of the edit value reaches a display that is being taken down.
  DeactivateContainer();
  if (m_open) EndPopup(false, false);
}

void Keyboard::OnOpened() {
  if (!m_inline)
    for (unsigned i = GetNumberOfChildren(); i-- > 0;) {
      CGUIObject* child = GetChild(i);
      if (child && child->IsFocussable() && child->RequestFocus()) return;
    }
  RequestFocus();
}

eC_Bool Keyboard::DoChar(char32_t character) {
  KeyFunction function{0, 0};
  if (!TranslateKey(character, function)) return false;
  const auto& functions = Functions();
  if (functions && functions->Execute(function.id, function.character, 0, 1, int16_t(-1))) return true;
  RunKeyFunction(function);
  return true;
}

eC_Bool Keyboard::DoKeyDown(int key, uint32_t) {
  KeyFunction function{0, 0};
  if (key == KitReturn || key == KitEscape || key == KitBackspace) return DoChar(char32_t(key));
  if (!TranslateNavigationKey(key, function)) return false;
  if (const auto& functions = Functions()) functions->Execute(function.id, 0, 0, 1, int16_t(-1));
  return true;
}

void Keyboard::EndPopup(bool store, bool accepted) {
  if (!m_open) return;
  m_open = false;
  if (store) StorePosition();
  if (m_infoTextsShown && InfoSource()) InfoSource()->EndInfoTexts();
  m_infoTextsShown = false;
  if (m_target) {
    if (accepted)
      m_target->EndEditing();
    else
      m_target->CancelEditing();
    m_target->ShowOwnValue();
  }
  // A closed keyboard waits in the cache while its field's screen may go:
  // it keeps no pointer to the field or its value.
  m_target = nullptr;
  m_source = nullptr;
  // A pick list and a target made for this opening end with it.
  if (m_inputField) m_inputField->ShowInput();
  m_ownedTarget.reset();
}

void Keyboard::RegisterInputField(KeyboardInputFieldAbs* field, Control* control) {
  m_inputField = field;
  m_inputFieldControl = control;
  if (control && control->GetOwner() == this) control->TellOwnerOfEnd(true);
}

void Keyboard::SetPickList(std::unique_ptr<DialogBase> model) {
  if (!m_inputField) {
    if (model) {
      KPN_LOG(kq::Logger::Log::Info, "PopUp")
          << "Keyboard " << GetScreenNumber() << " has no input field for its list\n";
    }
    return;
  }
  if (model)
    m_inputField->ShowPickList(std::move(model), m_optionA, m_optionB, GetEditText());
  else
    m_inputField->ShowInput();
}

KeyboardInputFieldAbs* Keyboard::GetEntryField() const {
  return m_inputField && m_inputField->ShowsPickList() ? m_inputField : nullptr;
}

void Keyboard::AdoptTarget(std::unique_ptr<KeyboardTargetAbs> target) { m_ownedTarget = std::move(target); }

void Keyboard::RefreshInputField() {
  if (m_inputField) m_inputField->OnInputChanged();
}

void Keyboard::Cancel() { EndPopup(true, false); }

void Keyboard::Accept() {
  if (Confirm(true)) EndPopup(true, true);
}

bool Keyboard::IsPassword() const { return m_source && m_source->IsPasswordMode(); }

void Keyboard::ToggleMasked() {
  m_masked = !m_masked;
  NotifyEditValue();
}

void Keyboard::SetFixedMask(bool on) { m_fixedMask = on && IsPassword(); }

bool Keyboard::IsEditDisplayMasked() const { return m_fixedMask && m_masked; }

std::string Keyboard::GetShownText(bool masked, const std::string& text) const {
  if (!masked) return text;
  if (m_fixedMask) return "****";
  return std::string(text.empty() ? 0 : KPN::Utility::Utf8CharCount(text.data(), text.size()), '*');
}

void Keyboard::AddLeadingZero(std::string& text) const {
  // Only numbers: a text may well begin with a point.
  if (!m_source || !m_source->HasValue() || !m_source->GetValue()->IsNumeric()) return;
  if (text.compare(0, 1, ".") == 0)
    text.insert(0, "0");
  else if (text.compare(0, 2, "-.") == 0)
    text.insert(1, "0");
}

uint16_t Keyboard::MapKeyboardId(uint16_t id, uint8_t kind) {
  if (id > kNoKeyboard) return id;
  switch (kind) {
    case 2: return 65002;
    case 3:
    case 4:
    case 20:
    case 21: return 65200;
    case 7: return 65104;
    case 9: return 65107;
    case 10: return 65108;
    case 11: return 65114;
    case 12: return 65110;
    case 13: return 65111;
    case 14: return 65112;
    case 15: return 65113;
    case 17:
    case 28:
    case 30: return 65115;
    case 19: return 65001;
    case 22: return 65009;
    case 24: return 65123;
    case 25: return 65126;
    case 26: return 65124;
    case 27: return 65125;
    case 29: return 65128;
    case 31: return 65127;
    default: return kind;
  }
}

uint16_t Keyboard::GetEffectiveKeyboardId() const { return MapKeyboardId(GetScreenNumber(), GetInputType()); }

void Keyboard::RegisterFunctionChild(uint16_t functionId, Control* child) {
  if (!child) return;
  m_functionChildren.emplace(functionId, child);
  if (child->GetOwner() == this) child->TellOwnerOfEnd(true);
}

void Keyboard::OnControlEnd(Control* control) {
  if (control == m_inputFieldControl) m_inputField = nullptr, m_inputFieldControl = nullptr;
  for (auto it = m_functionChildren.begin(); it != m_functionChildren.end();)
    it = it->second == control ? m_functionChildren.erase(it) : std::next(it);
}

void Keyboard::ForgetFunctionChildren() {
  // Children that outlive the registry need not report their end.
  for (auto& entry : m_functionChildren)
    if (entry.second->GetOwner() == this) entry.second->TellOwnerOfEnd(false);
  m_functionChildren.clear();
}

std::vector<Control*> Keyboard::GetFunctionChildren(uint16_t functionId) const {
  std::vector<Control*> out;
  const auto range = m_functionChildren.equal_range(functionId);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
  return out;
}

bool Keyboard::GetFunctionParameter(uint32_t functionId, uint32_t& parameter) const {
  const auto found = m_parameters.find(functionId);
  if (found == m_parameters.end()) return false;
  parameter = found->second;
  return true;
}

void Keyboard::NotifyResult1(uint32_t a, uint32_t b) {
  if (m_result) m_result->OnResult1(a, b);
}

void Keyboard::NotifyResult2(uint32_t a, uint32_t b) {
  if (m_result) m_result->OnResult2(a, b);
}

void Keyboard::ResetForReuse() {
  m_firstKeyReplaces = true;
  m_masked = IsPassword();
}

uint32_t Keyboard::PackUtf8(char32_t c) {
  uint8_t b[4] = {0, 0, 0, 0};
  if (c < 0x80) {
    b[0] = uint8_t(c);
  } else if (c < 0x800) {
    b[0] = uint8_t(0xC0 | (c >> 6));
    b[1] = uint8_t(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    b[0] = uint8_t(0xE0 | (c >> 12));
    b[1] = uint8_t(0x80 | ((c >> 6) & 0x3F));
    b[2] = uint8_t(0x80 | (c & 0x3F));
  } else {
    b[0] = uint8_t(0xF0 | (c >> 18));
    b[1] = uint8_t(0x80 | ((c >> 12) & 0x3F));
    b[2] = uint8_t(0x80 | ((c >> 6) & 0x3F));
    b[3] = uint8_t(0x80 | (c & 0x3F));
  }
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

std::string Keyboard::UnpackUtf8(uint32_t packed) {
  std::string out;
  for (int i = 0; i < 4; ++i) {
    const char byte = char((packed >> (8 * i)) & 0xFF);
    if (byte == 0) break;
    out.push_back(byte);
  }
  return out;
}

bool Keyboard::TranslateKey(char32_t c, KeyFunction& out) const {
  out.character = PackUtf8(c);
  uint32_t parameter = 0;
  switch (c) {
    case kEscapeCharacter: out.id = kCloseDiscard; return true;
    case kBackspaceCharacter: out.id = kBackspace; return true;
    case kEnterCharacter:
      if (GetFunctionParameter(kEnterParameter, parameter)) {
        out.id = kCloseAcceptScript;
        out.character = parameter;
      } else {
        out.id = GetKind() == kQuestionKind ? kAnswerOK : kCloseAccept;
      }
      return true;
    case kSpaceCharacter: out.id = kSpace; return true;
    default: out.id = kEnterKey; return true;
  }
}

bool Keyboard::TranslateNavigationKey(int key, KeyFunction& out) {
  out.character = 0;
  switch (key) {
    case KitLeft: out.id = 0x4C9; return true;
    case KitRight: out.id = 0x4CA; return true;
    case KitHome: out.id = 0x4CB; return true;
    case KitEnd: out.id = 0x4CC; return true;
    default: return false;
  }
}

}  // namespace Controls
}  // namespace KPN
