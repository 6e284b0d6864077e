/*
 * Builds buttons and indicators from item records and gives them the actions that run on press, on
 * release or on a change of value. A creator reads its fixed record first and the attachments
 * after it, from the same stream, so these two steps can't be swapped. Where the number of
 * appearances depends on the record, it is set before the attachments are read. The creators for
 * tag items return null, and add nothing to the screen, when no value source can be made.
 */
#include "screen/items/ButtonItems.h"

#include "controls/buttons/Button.h"
#include "controls/buttons/FormattedValueSource.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/buttons/ValueActions.h"
#include "controls/foundation/MultiStateIndicator.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "project/values/Value.h"
#include "screen/ScreenManager.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ItemTypes.h"
#include "screen/items/ScreenActions.h"
#include "utility/FileStream.h"

namespace KPN {
namespace DeSer {

namespace {

using Controls::Button;
using Controls::FormattedValueSource;

const uint8_t kPairBit = 0x80;  // header byte 23: press and release form a pair

// Data types 1 and 2 count as single-bit: the bit button then uses bit 0, and the indicator keeps
// at most two states.
bool IsSingleBit(const Value& value) { return value.GetDataType() == 1 || value.GetDataType() == 2; }

// The low half is stored first. Both halves are widened before the shift, because shifting a
// 32-bit value by 32 is undefined.
uint64_t U64At(const uint8_t* at) { return uint64_t(U32At(at, 0)) | (uint64_t(U32At(at, 4)) << 32); }

// The button of a tag item, or null when the item names no tag.
class TagButtonItem : public SerializedItem {
 protected:
  using SerializedItem::SerializedItem;
  Button* MakeButton(uint32_t tagId) {
    FormattedValueSource* source = MakeValueSource(Context(), tagId, 0, false, 0, kPlainDisplayMode);
    // Null is returned before any button is allocated, so callers must test the result before they
    // go on.
    if (!source) return nullptr;
    return new Button(&Context().screen, Context().header.Data(), source, FrameSettingsOf(Context().screen));
  }
  Controls::Control* Finish(Button* button, Controls::Action* valueHandler) {
    BindHeaderTags(Context(), *button);
    if (valueHandler) {
      button->SetValueHandler(valueHandler);
      // The explicit call brings the button in line with the present value; otherwise it would
      // wait for the next change.
      button->OnValueChanged();
    }
    AddToParent(Context(), button);
    return button;
  }
};

class ScreenButtonItem : public SerializedItem {
 public:
  explicit ScreenButtonItem(const ItemContext& context) : SerializedItem(context, 2) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<4> record(stream);
    const uint16_t target = U16At(record.bytes, 0);
    auto* button = new Button(&Context().screen, Context().header.Data(), nullptr, FrameSettingsOf(Context().screen));
    DeserializeAttachments(stream, *button);
    // The target screen id fills bytes 0 and 1 of the record; byte 2 is handed to the action as it
    // is.
    button->SetReleaseAction(new Controls::ChangeScreenAction(target, button, record.bytes[2]));
    auto* container = dynamic_cast<Controls::ScreenContainer*>(&Context().screen);
    ScreenManager* manager = ScreenManager::Instance();
    // A button is drawn as selected when its target is the current screen. Buttons on a dialog are
    // left out, and without a screen manager the state is 0. The comparison is made once, while
    // the item is read.
    const bool selected = !(container && container->IsDialog()) && manager && manager->GetCurrentScreenId() == target;
    button->SetState(selected ? 1 : 0);
    BindHeaderTags(Context(), *button);
    AddToParent(Context(), button);
    return button;
  }
};

class BitButtonItem : public TagButtonItem {
 public:
  explicit BitButtonItem(const ItemContext& context) : TagButtonItem(context, 2) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<8> record(stream);
    Button* button = MakeButton(U32At(record.bytes, 0));
    if (!button) return nullptr;
    Value* value = Controls::BoundValue(*button);
    DeserializeAttachments(stream, *button);
    button->SetState(0);
    // Mode 0 passes true to the bit action, mode 1 passes false, and mode 2 toggles. The upper
    // bits of the byte are masked off, so 0x06 also means mode 2.
    const uint8_t mode = record.bytes[4] & 0x03;
    // Byte 5 selects a bit just for values wider than one bit; otherwise the bit is 0.
    const uint16_t bit = value && !IsSingleBit(*value) ? record.bytes[5] : 0;
    const bool pair = (Context().header.Data()[ObjectHeader::kTouch] & kPairBit) != 0;
    if (value) {
      if (!pair) {
        if (mode == 0) button->SetReleaseAction(new Controls::SetBitAction(*value, false, true, bit));
        if (mode == 1) button->SetReleaseAction(new Controls::SetBitAction(*value, false, false, bit));
        if (mode == 2) button->SetReleaseAction(new Controls::ToggleBitAction(*value, bit));
      } else if (mode <= 1) {
        // A pair passes opposite values on press and release: mode 0 gives true and then false,
        // mode 1 false and then true.
        button->SetPressAction(new Controls::SetBitAction(*value, true, mode == 0, bit));
        button->SetReleaseAction(new Controls::SetBitAction(*value, true, mode != 0, bit));
      }
    }
    if (pair) button->SetPressAndRelease(true);
    // The state handler watches the same bit that the actions change, so the button shows the
    // value and not merely the last touch.
    return Finish(button, new Controls::BitStateAction(*button, bit));
  }
};

class ValueButtonItem : public TagButtonItem {
 public:
  explicit ValueButtonItem(const ItemContext& context) : TagButtonItem(context, 2) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<24> record(stream);
    // The low four bits are the mode; 0x10 and 0x80 in the same byte are separate flags, tested
    // below.
    const uint8_t mode = record.bytes[4] & 0x0F;
    const uint8_t bit = record.bytes[5];
    // In modes 0 and 1 the button has one appearance more than byte 5 says: 3 gives 4 appearances,
    // and the state handler below is made with 4 too. This has to be set before the attachments
    // are read.
    if (mode <= 1) SetAppearanceCount(uint8_t(bit + 1));
    Button* button = MakeButton(U32At(record.bytes, 0));
    if (!button) return nullptr;
    DeserializeAttachments(stream, *button);
    Value* value = Controls::BoundValue(*button);
    // The two 64-bit operands lie at offsets 8 and 16 of the record.
    const uint64_t a = U64At(record.bytes + 8), b = U64At(record.bytes + 16);
    Controls::Action* handler = nullptr;
    // Modes 0 and 1 shift a bit, in opposite directions by the last argument; byte 5 is the limit
    // here, while in the other modes it is passed as a plain parameter.
    if (mode <= 1) {
      if (value)
        button->SetReleaseAction(new Controls::ShiftBitAction(*value, bit, (record.bytes[4] & 0x80) != 0, mode == 0));
      handler = new Controls::BitIndexStateAction(*button, uint16_t(bit + 1));
    } else {
      if (value) {
        // Byte 4 picks the action: 0x02 writes the first operand on release, 0x13 alternates
        // between the two operands, and 0x03 writes the first on press and the second on release.
        // Without a bound value no action is attached, yet the state handler is still set.
        if (mode == 2) {
          button->SetReleaseAction(new Controls::SetValueAction(*value, bit, a));
        } else if (record.bytes[4] & 0x10) {
          button->SetReleaseAction(new Controls::AlternateValueAction(*value, bit, b, a));
        } else {
          button->SetPressAction(new Controls::SetValueAction(*value, bit, a));
          button->SetReleaseAction(new Controls::SetValueAction(*value, bit, b));
        }
      }
      handler = new Controls::BitStateAction(*button, bit);
    }
    return Finish(button, handler);
  }
};

class IndicatorItem : public SerializedItem {
 public:
  explicit IndicatorItem(const ItemContext& context) : SerializedItem(context, 1) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<12> record(stream);
    FormattedValueSource* source = MakeValueSource(Context(), U32At(record.bytes, 0), 0, false, 0, kPlainDisplayMode);
    if (!source) return nullptr;
    uint16_t states = U16At(record.bytes, 8);
    // A single-bit tag has two values, so further states could not be reached.
    if (source->GetTag() && IsSingleBit(*source->GetTag()) && states > 2) states = 2;
    // The count has to fit a byte: 300 states are passed on as 255 instead of wrapping to 44.
    SetAppearanceCount(uint8_t(states > 255 ? 255 : states));
    auto* indicator = new Controls::MultiStateIndicator(&Context().screen, Context().header.Data(), source,
                                                        FrameSettingsOf(Context().screen));
    DeserializeAttachments(stream, *indicator);
    BindHeaderTags(Context(), *indicator);
    // Bit 0 of byte 4 makes the value itself choose the state. Otherwise the state comes from a
    // bit's index, and the handler gets one more than the number of states: 3 states give 4.
    if (record.bytes[4] & 1)
      indicator->SetValueHandler(new Controls::ValueStateAction(*indicator));
    else
      indicator->SetValueHandler(new Controls::BitIndexStateAction(*indicator, uint16_t(states + 1)));
    indicator->OnValueChanged();
    AddToParent(Context(), indicator);
    return indicator;
  }
};

class HelpButtonItem : public SerializedItem {
 public:
  explicit HelpButtonItem(const ItemContext& context) : SerializedItem(context, 1) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<4> record(stream);
    auto* button = new Button(&Context().screen, Context().header.Data(), nullptr, FrameSettingsOf(Context().screen));
    DeserializeAttachments(stream, *button);
    BindHeaderTags(Context(), *button);
    // The first two bytes of the record are the command's id; the button is passed along with it.
    button->SetReleaseAction(new Controls::CommandAction(U16At(record.bytes, 0), 0, button));
    AddToParent(Context(), button);
    return button;
  }
};

// The slide-in button: its release shows the slide-in screen of its record
// through the screen manager.
class SlideInButtonItem : public SerializedItem {
 public:
  explicit SlideInButtonItem(const ItemContext& context) : SerializedItem(context, 2) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<4> record(stream);
    auto* button = new Button(&Context().screen, Context().header.Data(), nullptr, FrameSettingsOf(Context().screen));
    DeserializeAttachments(stream, *button);
    BindHeaderTags(Context(), *button);
    button->SetReleaseAction(
        new Controls::ShowSlideInAction(U16At(record.bytes, 0), record.bytes[2], record.bytes[3], button));
    AddToParent(Context(), button);
    return button;
  }
};

class PopupButtonItem : public SerializedItem {
 public:
  explicit PopupButtonItem(const ItemContext& context) : SerializedItem(context, 2) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<12> record(stream);
    const uint16_t id = U16At(record.bytes, 0);
    auto* button = new Button(&Context().screen, Context().header.Data(), nullptr, FrameSettingsOf(Context().screen));
    DeserializeAttachments(stream, *button);
    // The id is compared with the screen being read, not with the manager's current screen as in
    // ScreenButtonItem. A button that would open its own screen is shown selected and takes no
    // input.
    const bool selected = Context().screen.GetScreenId() == id;
    button->SetState(selected ? 1 : 0);
    button->SetSelected(selected);
    button->SetDisabled(selected);
    Controls::OpenScreenCommandAction::Parameters parameters;
    parameters.words = {U16At(record.bytes, 4), U16At(record.bytes, 6), U16At(record.bytes, 8)};
    // Byte 3 is unpacked into four values of 0 or 1, lowest bit first: 0x05 becomes 1, 0, 1, 0.
    // They follow byte 2 in the parameter list, so their order there matters.
    const uint8_t flags = record.bytes[3];
    parameters.bytes = {record.bytes[2], uint8_t(flags & 1), uint8_t((flags >> 1) & 1), uint8_t((flags >> 2) & 1),
                        uint8_t((flags >> 3) & 1)};
    button->SetReleaseAction(new Controls::OpenScreenCommandAction(button, id, parameters));
    BindHeaderTags(Context(), *button);
    AddToParent(Context(), button);
    return button;
  }
};

}  // namespace

void AddButtonItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows) {
  // These rows leave out the second argument of ItemRow, which the container rows set to true.
  rows[ItemType::ScreenButton] = ItemRow<ScreenButtonItem>(ItemType::ScreenButton);
  rows[ItemType::BitButton] = ItemRow<BitButtonItem>(ItemType::BitButton);
  rows[ItemType::ValueButton] = ItemRow<ValueButtonItem>(ItemType::ValueButton);
  rows[ItemType::MultiStateIndicator] = ItemRow<IndicatorItem>(ItemType::MultiStateIndicator);
  rows[ItemType::HelpButton] = ItemRow<HelpButtonItem>(ItemType::HelpButton);
  rows[ItemType::SlideInButton] = ItemRow<SlideInButtonItem>(ItemType::SlideInButton);
  rows[ItemType::PopupButton] = ItemRow<PopupButtonItem>(ItemType::PopupButton);
}

}  // namespace DeSer
}  // namespace KPN
