// The functions that put the operator on the field of a tag of the active
// screen, as if it had been touched: its keyboard opens, or closes when it
// is already open for that field.
#include "sf/Functors.h"
#include "render/FunctionIds.h"

#include "controls/buttons/Button.h"
#include "controls/foundation/ValueSourceAbs.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/keyboards/Keyboard.h"
#include "project/values/Value.h"
#include "screen/ScreenManager.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"

namespace SF {

namespace {

const std::uint16_t SelectTextField = Ids::SelectASCIITag;
const std::uint16_t DiscardKey = Ids::CloseKeyboard;

bool ShowsKind(const KPN::Controls::Control* control, bool text) {
  const KPN::Controls::ValueSourceAbs* source = control ? control->GetValueSource() : nullptr;
  const Value* tag = source ? source->GetTag() : nullptr;
  return tag && (text ? tag->IsString() : tag->IsNumeric());
}

// The field of the screen that shows the tag with a value of the wanted
// kind: the entry fields first, then the other value controls.
KPN::Controls::ButtonBase* FindField(KPN::Controls::ScreenContainer& screen, std::uint32_t tagId, bool text) {
  std::vector<KPN::Controls::Control*> candidates = {screen.FindControl1010(tagId, false),
                                                     screen.FindValueControl(tagId, false)};
  for (KPN::Controls::Control* control : candidates) {
    auto* field = dynamic_cast<KPN::Controls::ButtonBase*>(control);
    if (field && ShowsKind(field, text)) return field;
  }
  return nullptr;
}

}  // namespace

bool SelectTag::operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                           Completion&) const {
  ScreenManager* manager = ScreenManager::Instance();
  auto* screen = manager ? dynamic_cast<KPN::Controls::ScreenContainer*>(manager->GetCurrentScreen()) : nullptr;
  if (!screen) return false;
  KPN::Controls::ButtonBase* field = FindField(*screen, first.GetNumber(), id == SelectTextField);
  if (!field) {
    SystemMessage::Error("The selected tag is not available on the current screen", SystemMessage::ActionContinue);
    return false;
  }
  const KPN::Controls::Keyboard* keyboard = manager->GetTopKeyboard();
  if (keyboard && keyboard->GetTarget() == static_cast<KPN::Controls::KeyboardTargetAbs*>(field)) {
    manager->CloseKeyboard(false, DiscardKey, ScreenManager::kNoScreen);
    return true;
  }
  field->RequestFocus();
  // The field's own touch action opens its keyboard.
  field->TriggerAction(true);
  return true;
}

}  // namespace SF
