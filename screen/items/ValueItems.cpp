/*
 * Creates the items that show or edit a tag's value: display and input fields, entry fields,
 * bargraphs, sliders and gauges. Their creators read a fixed record, make the control, bind the
 * header's tags and add the control to its parent. The text fields build a value source and read
 * their appearance records here, while the graphic items pass their raw record to the makers of
 * the environment. Reads must follow the file's order, since the items share one stream.
 */
#include "screen/items/ValueItems.h"

#include <memory>

#include "controls/buttons/FormattedValueSource.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/buttons/ValueActions.h"
#include "controls/fields/ValueDisplay.h"
#include "controls/fields/ValueEntryButton.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "screen/items/ItemControlsAbs.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ItemTypes.h"
#include "screen/items/ScreenActions.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "utility/Exception.h"
#include "utility/FileStream.h"
#include "utility/Log.h"

namespace KPN {
namespace DeSer {

namespace {

const uint16_t kSystemKeypad = 65010;
const uint16_t kSystemKeyboard = 65011;
const uint16_t kSystemKeypadB = 65012;

// Logs the text before throwing it, so the error is on record even if a caller catches the
// exception.
[[noreturn]] void Fail(const std::string& text) {
  KPN_LOG(kq::Logger::Log::Error, "SerializedItems") << text << "\n";
  throw Utility::Exception(text);
}

void Add(Controls::Control& control, Controls::Layer* layer) {
  if (layer) control.AddLayer(layer);
}

// Serves both the display and the input type; the type id in the header decides later whether a
// keyboard is attached.
class ValueFieldItem : public SerializedItem {
 public:
  explicit ValueFieldItem(const ItemContext& context) : SerializedItem(context, 3) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<12> record(stream);
    // Only the low four bits of byte 4 select the unit display: 0x31 gives selector 1, which
    // UnitDisplayMode turns into 4.
    Controls::FormattedValueSource* source =
        MakeValueSource(Context(), U32At(record.bytes, 0), record.bytes[10], true, U16At(record.bytes, 8),
                        UnitDisplayMode(record.bytes[4] & 0x0F));
    if (!source) return nullptr;
    Controls::ValueDisplayBase* field = Controls::CreateValueControlByDataType(
        &Context().screen, Context().header.Data(), source, FrameSettingsOf(Context().screen));
    // Without a field nobody has taken the source, so it is deleted here.
    if (!field) {
      delete source;
      return nullptr;
    }
    const Controls::KeyboardRequest keyboard =
        Controls::KeyboardRequest::FromInputSettings(Context().environment.GetInputSettings(), U16At(record.bytes, 6));
    // Set before the first OnValueChanged below, so that a masked value is not formatted in plain
    // form first.
    source->GetFormatter()->SetPasswordMode(keyboard.masked, keyboard.fixedMask);
    ReadAppearance(stream, *field);
    BindHeaderTags(Context(), *field);
    // A display never opens a keyboard, and an input does so only when its input settings name
    // one.
    if (Context().header.TypeId() == ItemType::ValueInput && keyboard.keyboardId != Controls::KeyboardRequest::kNone) {
      // The flag is set for the two keypads here, but not for 65011, which EntryFieldItem handles.
      if (keyboard.keyboardId == kSystemKeypad || keyboard.keyboardId == kSystemKeypadB)
        field->SetSystemKeyboardFlag(true);
      field->SetReleaseAction(new Controls::KeyboardLauncher(field, keyboard));
    }
    field->SetValueHandler(new Controls::ControlAction(*field));
    // The first update comes after the layers, tag bindings and value handler are in place, so
    // that it can use them.
    field->OnValueChanged();
    AddToParent(Context(), field);
    return field;
  }

 private:
  // Kinds 0 and 5 only; any other kind reads nothing for the state.
  void ReadAppearance(Utility::FileStream& stream, Controls::Control& control) {
    AppearanceLayersAbs& layers = Context().environment.GetAppearanceLayers();
    // Three states are read whatever they hold. Kind 0 takes 3 * 32 = 96 bytes and kind 5 takes 3
    // * (36 + 32) = 204. Unlike DeserializeAttachments, this passes false for immediate and
    // ignores the header's bit.
    for (int state = 0; state < 3; ++state) {
      const uint8_t kind = Context().header.AppearanceKind();
      if (kind == 0) {
        ClearedRecord<AppearanceLayersAbs::kTextStyleSize> style(stream);
        control.SetLayersPerState(2);
        Add(control, layers.MakeTextBackgroundLayer(control, style.bytes));
        Add(control, layers.MakeTextLayer(control, style.bytes, false));
      } else if (kind == 5) {
        ClearedRecord<AppearanceLayersAbs::kFrameSize> frame(stream);
        ClearedRecord<AppearanceLayersAbs::kTextStyleSize> style(stream);
        control.SetLayersPerState(2);
        Add(control, layers.MakeFrameLayer(control, frame.bytes));
        Add(control, layers.MakeTextLayer(control, style.bytes, false));
      }
    }
  }
};

// Unlike the value field, this reads a single appearance record, through DeserializeAttachments,
// and finds its input settings at byte 4 instead of 6.
class EntryFieldItem : public SerializedItem {
 public:
  explicit EntryFieldItem(const ItemContext& context) : SerializedItem(context, 1) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<12> record(stream);
    Controls::FormattedValueSource* source =
        MakeValueSource(Context(), U32At(record.bytes, 0), 6, false, 0, kPlainDisplayMode);
    if (!source) return nullptr;
    const Controls::KeyboardRequest keyboard =
        Controls::KeyboardRequest::FromInputSettings(Context().environment.GetInputSettings(), U16At(record.bytes, 4));
    // The source is still held here, so its formatter is set up before the button receives it.
    source->GetFormatter()->SetPasswordMode(keyboard.masked, keyboard.fixedMask);
    auto* field = new Controls::ValueEntryButton(&Context().screen, Context().header.Data(), source,
                                                 FrameSettingsOf(Context().screen), keyboard.keyboardId);
    DeserializeAttachments(stream, *field);
    BindHeaderTags(Context(), *field);
    if (keyboard.keyboardId == kSystemKeyboard) field->SetSystemKeyboardFlag(true);
    field->SetReleaseAction(new Controls::KeyboardAction(field, keyboard));
    field->SetValueHandler(new Controls::ValueTextAction(*field));
    // Called last of the set-up steps, for the same reason as in ValueFieldItem.
    field->OnValueChanged();
    AddToParent(Context(), field);
    return field;
  }
};

// Bargraph and slider: the record goes to their maker with the formatter.
template <std::size_t Size, uint16_t ConversionAt, bool Slider>
class ValueGraphicItem : public SerializedItem {
 public:
  explicit ValueGraphicItem(const ItemContext& context) : SerializedItem(context, 1) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<Size> record(stream);
    const uint32_t tagId = U32At(record.bytes, 0);
    // An item without a tag is skipped before anything is allocated, but its record has been read.
    if (tagId == kNoTag) return nullptr;
    DisplayableValue* value =
        MakeDisplayable(Context(), tagId, 0, !Slider, Slider ? 0 : U16At(record.bytes, ConversionAt), kPlainDisplayMode)
            .release();
    // The bytes are copied into a vector, so the item record does not point into the local buffer.
    const ItemRecord item{Context().screen, Context().header, std::vector<uint8_t>(record.bytes, record.bytes + Size)};
    ItemControlsAbs& makers = Context().environment.GetItemControls();
    Controls::Control* control = nullptr;
    // The value is a raw pointer at this point, so an exception from a maker has to release it
    // before passing on.
    try {
      control = Slider ? makers.MakeSlider(item, value) : makers.MakeBargraph(item, value);
    } catch (...) {
      delete value;
      throw;
    }
    delete value;  // left here when the maker did not take it
    // A null control is not an error: nothing is bound or added, and the factory skips the item.
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
    }
    return control;
  }
};

// Uses the header's appearance kind as the gauge type and reads no appearance records of its own,
// hence the count of 0. What follows the main record is a list of scale entries.
class GaugeItem : public SerializedItem {
 public:
  static constexpr std::size_t kKind1Size = 184, kKind2Size = 208, kScaleSize = 36, kCountAt = 168;
  explicit GaugeItem(const ItemContext& context) : SerializedItem(context, 0) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    const uint8_t kind = Context().header.AppearanceKind();
    if (kind != 1 && kind != 2) Fail("SerializedGauge::Deserialize: Unknown gauge type");
    const std::size_t size = kind == 1 ? kKind1Size : kKind2Size;
    // The buffer has room for the larger kind. For kind 1 only 184 bytes are read and the last 24
    // stay zero.
    ClearedRecord<kKind2Size> record(stream, size);
    // The scale entries lie inside the item, whose length the walk checked.
    const uint64_t room = uint64_t(Context().header.LengthWords()) * 2;
    // Header, record and scales share the item's length. Kind 1 with 180 words has 360 bytes, of
    // which 104 + 184 = 288 are used, so 72 / 36 = 2 entries fit.
    const uint64_t used = ObjectHeader::kSize + size;
    // The comparison keeps the unsigned subtraction from wrapping to a huge number when the item
    // is shorter than its record.
    const uint64_t fits = room > used ? (room - used) / kScaleSize : 0;
    // The stored count is capped before the vector is sized, so a count of 1000 in the example
    // above still reads and allocates 2 entries.
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(U32At(record.bytes, kCountAt), fits));
    // Entries start as zeros, so a short read leaves zeros in the rest.
    std::vector<std::vector<uint8_t>> scales(count, std::vector<uint8_t>(kScaleSize, 0));
    for (auto& scale : scales) stream.Read(scale.data(), kScaleSize);
    // Only the size bytes that belong to this kind are passed on, without the padding of the
    // buffer.
    const ItemRecord item{Context().screen, Context().header, std::vector<uint8_t>(record.bytes, record.bytes + size)};
    Controls::Control* control = Context().environment.GetItemControls().MakeGauge(item, kind, scales);
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
    }
    return control;
  }
};

}  // namespace

uint8_t UnitDisplayMode(uint8_t selector) {
  static const uint8_t modes[5] = {0, 4, 2, 3, 5};
  // Selectors 0 to 4 map to 0, 4, 2, 3 and 5. The low four bits can hold up to 15, so larger
  // values fall back to 0 instead of reading past the table.
  return selector < 5 ? modes[selector] : 0;
}

// Assigning by key replaces a row already stored for the same type id, so the order of the row
// functions would matter if two families shared one.
void AddValueItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows) {
  rows[ItemType::ValueDisplay] = ItemRow<ValueFieldItem>(ItemType::ValueDisplay);
  rows[ItemType::ValueInput] = ItemRow<ValueFieldItem>(ItemType::ValueInput);
  rows[ItemType::Bargraph] = ItemRow<ValueGraphicItem<60, 56, false>>(ItemType::Bargraph);
  rows[ItemType::EntryField] = ItemRow<EntryFieldItem>(ItemType::EntryField);
  rows[ItemType::Slider] = ItemRow<ValueGraphicItem<32, 0, true>>(ItemType::Slider);
  rows[ItemType::Gauge] = ItemRow<GaugeItem>(ItemType::Gauge);
}

}  // namespace DeSer
}  // namespace KPN
