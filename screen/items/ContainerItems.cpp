/*
 * Builds clocks, containers, linked text lists, help screens and key buttons from their records.
 * Containers tell the deserializer how many of the following items are their children. A key
 * button goes through several stages: find the value it shows, make the button, choose its action
 * by function id, then attach the handler for its state. Keys on a keyboard screen leave that path
 * early, since the keyboard manages its own display keys. KeyStateTag supplies the tag and bit
 * mask for keys whose state is held in a system tag.
 */
#include "screen/items/ContainerItems.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "controls/buttons/Button.h"
#include "controls/buttons/FormattedValueSource.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/buttons/SpecialFunctionAction.h"
#include "controls/buttons/UserDialogRequest.h"
#include "controls/buttons/UserFieldBinding.h"
#include "controls/buttons/ValueActions.h"
#include "controls/fields/ClockDisplay.h"
#include "controls/foundation/ScrollableViewAbs.h"
#include "controls/scroll/ScrollableView.h"
#include "controls/windows/HelpScreen.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/StyleRecords.h"
#include "controls/keyboards/Keyboard.h"
#include "controls/lists/KeyboardInputField.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "render/RunnerGUIImpl.h"
#include "project/ProjectAbs.h"
#include "project/StartupService.h"
#include "project/tables/ProjectTables.h"
#include "screen/ScreenManager.h"
#include "screen/items/ItemControlsAbs.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ItemTypes.h"
#include "screen/items/ScreenActions.h"
#include "screen/items/ScreenDeserializer.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "users/Service.h"
#include "utility/FileStream.h"
#include "render/FunctionIds.h"

namespace KPN {
namespace DeSer {

namespace {

const uint8_t kTextButtonBit = 0x20;  // header byte 23
const uint16_t kLanguageKey = 612;    // shows whether its language is in use
const uint16_t kDateTimeKeyboard = 65006;
const uint16_t kScreenKey = 65281;
const uint16_t kStartupKey = 800;
const uint16_t kInputFieldKey = 1172;
const uint8_t kSnapParentBackBit = 0x02;  // record byte 13, keyboards only

class ClockItem : public SerializedItem {
 public:
  explicit ClockItem(const ItemContext& context) : SerializedItem(context, 1) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<4> record(stream);
    auto* display = new Controls::ClockDisplay(&Context().screen, Context().header.Data(),
                                               FrameSettingsOf(Context().screen), RunnerClock());
    DeserializeAttachments(stream, *display);
    BindHeaderTags(Context(), *display);
    // The record's four bytes are a text id. The text is looked up once, while the item is read,
    // and the handler keeps it as the display pattern.
    const std::string pattern = Context().environment.GetProjectText(U32At(record.bytes, 0));
    display->SetValueHandler(new Controls::DateTimeTextAction(*display, pattern));
    AddToParent(Context(), display);
    return display;
  }
};

// Containers: the children that follow go into the control's composite,
// or to the screen while the control is not built.
template <std::size_t Size, std::size_t CountAt, bool Page>
class ContainerItem : public SerializedItem {
 public:
  explicit ContainerItem(const ItemContext& context) : SerializedItem(context, 0) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<Size> record(stream);
    // The template arguments give the record's length and the offset of the child count: 16 and 6
    // for a scroll view, 8 and 4 for a page.
    const uint16_t children = U16At(record.bytes, CountAt);
    const ItemRecord item{Context().screen, Context().header, std::vector<uint8_t>(record.bytes, record.bytes + Size)};
    CGUICompositeObject* inner = nullptr;
    ItemControlsAbs& makers = Context().environment.GetItemControls();
    Controls::Control* control = Page ? makers.MakePage(item, inner) : makers.MakeScrollView(item, inner);
    // This runs even when no control was made, because the child items still follow in the stream
    // and have to be counted off. A count of 0 pushes nothing, as there is no child to use the
    // entry up.
    if (children != 0) Context().deserializer.PushContainer(children, inner);
    // The deferred action further down keeps a bare pointer, so the view has to exist until the
    // deserializer runs it. The cast limits it to scroll views; other controls get no such action.
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
      // Bytes 12..15 are the view's position tag: once the screen is
      // complete the view takes its first scroll position from it.
      if (auto* view = dynamic_cast<Controls::ScrollableView*>(control))
        Context().deserializer.AddDeferredAction([view] { view->ApplyPositionTag(); });
    }
    return control;
  }
};

class LinkedListItem : public SerializedItem {
 public:
  explicit LinkedListItem(const ItemContext& context) : SerializedItem(context, 0) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    // 8 bytes stored, the first 6 used.
    ClearedRecord<8> record(stream);
    Controls::VisualProperties text;
    // The style is read before the maker is called, so its bytes are taken from the stream even if
    // no list comes out.
    ReadTextStyle(text, stream);
    const ItemRecord item{Context().screen, Context().header, std::vector<uint8_t>(record.bytes, record.bytes + 6)};
    Controls::Control* control = Context().environment.GetItemControls().MakeLinkedTextList(item, text);
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
    }
    return control;
  }
};

// The help screen control: its 4-byte help record, then its text style.
// The screen whose help it shows is the one the screen manager opens the
// help for; the alarm is the one the screen being read is opened for.
class HelpScreenItem : public SerializedItem {
 public:
  explicit HelpScreenItem(const ItemContext& context) : SerializedItem(context, 0) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<4> help(stream);
    Controls::VisualProperties text;
    ReadTextStyle(text, stream);
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    // Each lookup copes with a missing link: without a runner there is no project, and then no
    // screen information and no alarm service. The control is built in any case and gets null for
    // what is missing.
    ProjectAbs* project = runner ? runner->GetRuntimeEnvironment() : nullptr;
    ScreenManager* manager = ScreenManager::Instance();
    const ScreenInfo* info =
        project && manager ? project->GetProjectTables().screenInfo.At(manager->GetHelpScreenIndex()) : nullptr;
    const Alarm::Alarm* alarm = manager ? manager->GetAlarmContext(Context().screen.GetScreenId()) : nullptr;
    auto* control =
        new Controls::HelpScreen(&Context().screen, Context().header.Data(), FrameSettingsOf(Context().screen), text,
                                 help.bytes, info, alarm, project ? project->GetAlarmService() : nullptr, runner);
    DeserializeAttachments(stream, *control);
    BindHeaderTags(Context(), *control);
    AddToParent(Context(), control);
    return control;
  }
};

class KeyButtonItem : public SerializedItem {
 public:
  explicit KeyButtonItem(const ItemContext& context) : SerializedItem(context, 0) {}
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    // Offsets as used here: function id at 0, the text switches of the two parameters at 2 and 3,
    // the parameters at 4 and 8, the number of appearances at 12 and keyboard flags at 13.
    ClearedRecord<16> record(stream);
    const uint16_t id = U16At(record.bytes, 0);
    const uint32_t first = U32At(record.bytes, 4), second = U32At(record.bytes, 8);
    SetAppearanceCount(record.bytes[12]);
    // A successful cast means the key is on a keyboard screen. This steers the rest of the method:
    // such keys get no state source, have their own choice of actions and return early.
    auto* keyboard = dynamic_cast<Controls::Keyboard*>(&Context().screen);
    // The input field branches off before DeserializeAttachments, because it reads its few
    // appearance records itself.
    if (keyboard && id == kInputFieldKey) return MakeInputField(*keyboard, stream);
    uint8_t header[ObjectHeader::kSize];
    // The frame kind is changed in a copy, which the button is then built from; the context's
    // header stays as stored.
    std::memcpy(header, Context().header.Data(), sizeof header);
    if (id == 0xFFFE) header[ObjectHeader::kFrameKind] = Controls::kFrameNone;

    uint32_t stateTag = kNoTag;
    int32_t mask = Controls::TagValueBinding::kNoMask;
    Controls::FormattedValueSource* source = nullptr;
    // A keyboard's keys show no state of their own.
    Value* direct = keyboard ? nullptr : DirectStateValue(id, first);
    const bool language = direct && id == kLanguageKey;
    // A value that the runtime holds itself is wrapped here without conversion. Other keys ask
    // KeyStateTag for a tag id and get their source from that.
    if (direct) {
      source = new Controls::FormattedValueSource(std::unique_ptr<DisplayableValue>(
          new DisplayableValue(direct, 0, nullptr, ValueFormatter::NoConversion, kPlainDisplayMode)));
    } else if (!keyboard && KeyStateTag(id, first, second, stateTag, mask)) {
      source = MakeValueSource(Context(), stateTag, 0, false, 0, kPlainDisplayMode);
      // A source without a tag has nothing to show. Dropping it makes the key a plain one, and the
      // source test near the end then attaches no state handler.
      if (source && !source->GetTag()) {
        delete source;
        source = nullptr;
      }
    }
    const Controls::TableColors& frames = FrameSettingsOf(Context().screen);
    // A bit in the header's touch byte decides whether the button can carry text.
    Controls::Button* button = (header[ObjectHeader::kTouch] & kTextButtonBit)
                                   ? new Controls::TextButton(&Context().screen, header, source, frames)
                                   : new Controls::Button(&Context().screen, header, source, frames);
    DeserializeAttachments(stream, *button);

    // A parameter keeps its number in any case. If its switch byte is 0, the number also serves as
    // a text id and the text is added.
    Controls::SpecialFunctionParam p1{first, {}}, p2{second, {}};
    if (record.bytes[2] == 0) p1.text = Context().environment.GetProjectText(first);
    if (record.bytes[3] == 0) p2.text = Context().environment.GetProjectText(second);
    // The test takes the ids 1024 to 1279: 1192 >> 8 is 4, whereas 1280 >> 8 is 5.
    if ((id >> 8) == 4)
      if (auto* text = dynamic_cast<Controls::TextButton*>(button)) {
        // Keys of the screen keyboards show their key text.
        const std::string key = (id == 1192 || id == 1194) ? p1.text : Context().environment.GetKeyText(id, first);
        // The caption is written to all states, so it stays the same when the state changes. An
        // empty caption leaves the texts from the attachments in place.
        if (!key.empty())
          for (uint32_t state = 0; state < text->GetStateCount(); ++state) text->SetStateText(state, key);
      }
    BindHeaderTags(Context(), *button);

    SF::SpecialFunctionsAbs* functions = Context().environment.GetSpecialFunctions();
    // The service may be absent; the start-up key is then made without action and handler.
    StartupService* startup = Context().environment.GetStartupService();
    if (keyboard) {
      button->SetSnapParentBack((record.bytes[13] & kSnapParentBackBit) != 0);
      // User dialog fields are tried first, and the general key actions follow just for ids that
      // BindUserField refuses. The early return skips the page, graph and parameter list
      // registrations and the state handlers below.
      if (!BindUserField(*button, id, first, second)) SetKeyboardKeyActions(*keyboard, *button, functions, id, p1, p2);
      AddToParent(Context(), button);
      return button;
    }
    if (id == 182 || id == 232) {
      // These two keys run the function one id lower, 181 or 231. The press passes the parameters
      // in stored order and the release passes them swapped.
      const uint16_t runs = uint16_t(id - 1);
      button->SetPressAction(new Controls::SpecialFunctionAction(functions, runs, p1, p2, button));
      button->SetReleaseAction(new Controls::SpecialFunctionAction(functions, runs, p2, p1, button));
    } else if (id >= 144 && id <= 149) {
      // The subtraction turns the id into a number counting down: 144 gives 6, 149 gives 1. The
      // keyboard is the same for all six.
      button->SetReleaseAction(new Controls::KeyboardEntryAction(*button, RunnerClock(),
                                                                 Context().environment.GetInputSettings(),
                                                                 kDateTimeKeyboard, uint8_t(150 - id), false));
    } else if (id >= 152 && id <= 157) {
      // The numbering is like that of the group above, 152 giving 6 and 157 giving 1, but the
      // keyboard's id comes from the low 16 bits of the first parameter.
      button->SetReleaseAction(new Controls::KeyboardEntryAction(*button, RunnerClock(),
                                                                 Context().environment.GetInputSettings(),
                                                                 uint16_t(first & 0xFFFF), uint8_t(158 - id), true));
    } else if (IsUserDialog(id)) {
      button->SetReleaseAction(new Usermanagement::DialogRequest(Context().environment.GetUserDialogs(), id, button));
    } else if (IsUserScreenDialog(id)) {
      // Unlike the dialogs above, these requests also carry a signed 16-bit number from the first
      // parameter.
      button->SetReleaseAction(new Usermanagement::DialogRequest(Context().environment.GetUserDialogs(), id,
                                                                 int16_t(first & 0xFFFF), button, 0xFFFF));
    } else if (auto* keyboard = KeyboardOf(Context(), id)) {
      // The display keys and information texts of a keyboard screen: the
      // keyboard fills them; the input key also runs its function.
      keyboard->RegisterFunctionChild(id, button);
      if (id == Controls::Keyboard::kInputKey) {
        button->SetPressAction(new Controls::SpecialFunctionAction(functions, id, p1, p2, button));
        button->SetReleaseAction(new Controls::SpecialFunctionAction(functions, id, p1, p2, button));
      }
    } else if (id == kStartupKey) {
      // The start-up service's field: it shows and edits the service's value.
      if (startup) button->SetReleaseAction(new Controls::FieldKeyboardAction(*startup, *button));
    } else if (!TakesNoFunction(id)) {
      button->SetReleaseAction(new Controls::SpecialFunctionAction(functions, id, p1, p2, button));
    }
    // Registration comes on top of the function action set above. The first parameter is the
    // number the registry files the button under.
    if (IsPageNavigation(id))
      Controls::ScrollableViewRegistry::RegisterNavigationButton(first, button, id, button->GetOwner());
    ItemControlsAbs& controls = Context().environment.GetItemControls();
    // Ids 3072 to 3074 got no function action above and depend on this registration; 3090 has
    // both.
    if ((id >= 3072 && id <= 3074) || id == 3090) controls.RegisterGraphButton(first, second, *button, id);
    if ((id >= 3591 && id <= 3593) || id == 3596) controls.BindParameterListButton(first, *button, id);
    // The language key has a source as well, so it must be tested before the general source case,
    // or it would get the tag binding. Its handler compares the language value with the low byte
    // of the first parameter.
    if (language) {
      button->SetValueHandler(new Controls::CompareStateAction(*button, uint8_t(first & 0xFF)));
      button->OnValueChanged();
    } else if (id == kStartupKey && startup) {
      // The start-up key takes its text from the service, not from a value source.
      button->SetValueHandler(new Controls::ValueTextCommandAction(*startup));
    } else if (source) {
      // With kNoMask there is no single bit to pick out; a mask from KeyStateTag limits the state
      // to one bit of the tag.
      button->SetValueHandler(new Controls::TagValueBinding(*button, mask));
      button->OnValueChanged();
    }
    AddToParent(Context(), button);
    return button;
  }

 private:
  // The keyboard's input field: the typed text, or a pick list's entries.
  // Its frame and text style are its only appearance records.
  Controls::Control* MakeInputField(Controls::Keyboard& keyboard, Utility::FileStream& stream) const {
    const uint8_t appearance = Context().header.AppearanceKind();
    Controls::FrameProperties frame;
    Controls::VisualProperties text;
    // When both records are present, the frame comes first in the stream. For any other appearance
    // kind nothing is read and both property objects keep their initial contents.
    if (appearance == ObjectHeader::kAppearanceFrameText) ReadFrameStyle(frame, stream);
    if (appearance == ObjectHeader::kAppearanceText || appearance == ObjectHeader::kAppearanceFrameText)
      ReadTextStyle(text, stream);
    auto* field = new Controls::KeyboardInputField(keyboard, Context().header.Rect(), text, frame,
                                                   Context().header.Data()[ObjectHeader::kFrameKind],
                                                   FrameSettingsOf(Context().screen));
    BindHeaderTags(Context(), *field);
    AddToParent(Context(), field);
    return field;
  }
  // Keys of a keyboard file: the keyboard finds its display and value keys
  // by id; the others run their special function.
  static void SetKeyboardKeyActions(Controls::Keyboard& keyboard, Controls::Button& button,
                                    SF::SpecialFunctionsAbs* functions, uint16_t id,
                                    const Controls::SpecialFunctionParam& p1,
                                    const Controls::SpecialFunctionParam& p2) {
    // Each call allocates a separate action, so press and release do not share an object. The
    // captures are references, which is fine as the lambda is used just within this method.
    auto function = [&] { return new Controls::SpecialFunctionAction(functions, id, p1, p2, &button); };
    switch (id) {
      // Limit and information text keys are display places: they are registered with the keyboard
      // and run no function.
      case Controls::Keyboard::kLowLimitKey:
      case Controls::Keyboard::kHighLimitKey:
      case Controls::Keyboard::kInfoTextIds[0]:
      case Controls::Keyboard::kInfoTextIds[1]:
      case Controls::Keyboard::kInfoTextIds[2]:
      case Controls::Keyboard::kInfoTextIds[3]: keyboard.RegisterFunctionChild(id, &button); return;
      case Controls::Keyboard::kInputKey:
        // The input key is both: the keyboard can find it by id, and its function runs on press
        // and again on release.
        keyboard.RegisterFunctionChild(id, &button);
        button.SetPressAction(function());
        button.SetReleaseAction(function());
        return;
      case SF::Ids::MoveKeyboardToo:
        button.SetPressAction(function());
        button.SetReleaseAction(function());
        return;
      case Controls::Keyboard::kCloseAcceptScript:
        // The low 16 bits of the first parameter are also stored with the keyboard under this id;
        // the action still receives the full parameters.
        keyboard.SetFunctionParameter(id, p1.number & 0xFFFF);
        button.SetReleaseAction(function());
        return;
      case kScreenKey:
        // A key that leads to another screen: kept under the keyboard's id.
        keyboard.RegisterFunctionChild(id, &button);
        // The number stored is the keyboard's own id, not the key's parameter.
        keyboard.SetFunctionParameter(id, keyboard.GetKeyboardId());
        button.SetPressAction(function());
        button.SetReleaseAction(function());
        return;
      default: button.SetReleaseAction(function()); return;
    }
  }
  // The fields of the user dialogs: the key shows and edits its user text;
  // fields that are typed into open the keyboard of their text style.
  bool BindUserField(Controls::Button& button, uint16_t id, uint32_t first, uint32_t second) const {
    const Usermanagement::Service& service = Usermanagement::Service::Instance();
    uint16_t style = 0, kind = 0;
    // The key text is normally found by the first parameter; the cases below that use this
    // parameter for the style switch to the second one.
    uint32_t keyIndex = first;
    switch (id) {
      case Controls::kUserNameField: style = service.GetUserNameStyle(); break;
      case Controls::kGroupField: style = 65123; break;
      case Controls::kPasswordField:
      case Controls::kNewPasswordField:
      case Controls::kConfirmationField: style = service.GetPasswordStyle(); break;
      case Controls::kUserListField:
      case Controls::kLocalField: style = 65126; break;
      case Controls::kUserListFieldFlagged:
      case Controls::kGroupListField:
      // Here the record itself names the style, in the low 16 bits of the first parameter.
      case Controls::kLocalFieldFlagged: style = uint16_t(first & 0xFFFF), keyIndex = second; break;
      // False is returned before anything has been allocated or set on the button, so the caller
      // can go on to the general key actions.
      default: return false;
    }
    kind = uint16_t(id);
    const Controls::KeyboardRequest request =
        Controls::KeyboardRequest::FromInputSettings(Context().environment.GetInputSettings(), style);
    // This stays null for fields that are not typed into; the binding is then made without a
    // keyboard to open.
    Controls::Action* keyboard = nullptr;
    if (kind == Controls::kUserNameField || Controls::IsPasswordField(kind))
      keyboard = new Controls::KeyboardLauncher(&button, request);
    auto* binding = new Controls::UserFieldBinding(button, kind, keyboard,
                                                   Context().environment.GetKeyText(id, keyIndex), request.fixedMask);
    if (Controls::UserFieldBinding::PicksFromList(kind))
      binding->SetListOpener(style, [](bool fromTable, uint16_t index, Controls::ButtonBase& field,
                                       std::unique_ptr<Controls::DialogBase> model, uint8_t entryKind, uint8_t column) {
        QueueCommand(std::make_shared<Controls::OpenKeyboardCommand>(fromTable, index, field, std::move(model),
                                                                     entryKind, column));
      });
    // The release runs the binding, which was given the keyboard launcher, so the launcher isn't
    // set on the button itself.
    button.SetReleaseAction(binding);
    return true;
  }
  // The value a key shows that is no system tag: the language in use, a
  // shared value of the runtime, a value of the trend recorder.
  Value* DirectStateValue(uint16_t id, uint32_t first) const {
    ScreenEnvironmentAbs& environment = Context().environment;
    switch (id) {
      case kLanguageKey: return environment.GetLanguageValue();
      case SF::Ids::AlarmChangeAutoScroll:
      case SF::Ids::AlarmSetPriorityOrder:
      case SF::Ids::AlarmShowHistory:
      case SF::Ids::AlarmShowSysHistory:
      case SF::Ids::AlarmListFilterToggle:
      case SF::Ids::StartStopLog: return environment.GetSharedValue(id);
      // The recorder's value is looked up by the low 16 bits of the first parameter.
      case SF::Ids::StartStopGraphBlock: return environment.GetItemControls().FindTrendValue(uint16_t(first & 0xFFFF));
      // Null sends the key on to KeyStateTag.
      default: return nullptr;
    }
  }
  // Next, previous, first and last page: the view shows and hides them.
  static bool IsPageNavigation(uint16_t id) { return id == 4608 || id == 4609 || id == 4611 || id == 4612; }
  // Ids 1281 and 1287 are left out on purpose of the ranges and so take the ordinary function
  // path.
  static bool IsUserDialog(uint16_t id) { return id == 1280 || (id >= 1282 && id <= 1286) || id == 1288 || id == 1334; }
  static bool IsUserScreenDialog(uint16_t id) {
    // These ids lie 32 above those of IsUserDialog, 1312 for 1280 and 1320 for 1288, except the
    // last, where 1335 stands next to 1334.
    return id == 1312 || (id >= 1314 && id <= 1318) || id == 1320 || id == 1335;
  }
  // The keyboard whose screen this key is on, for the keys it fills itself.
  static Controls::Keyboard* KeyboardOf(const ItemContext& context, uint16_t id) {
    using Controls::Keyboard;
    const bool filled = id == Keyboard::kLowLimitKey || id == Keyboard::kHighLimitKey || id == Keyboard::kInputKey ||
                        std::count(std::begin(Keyboard::kInfoTextIds), std::end(Keyboard::kInfoTextIds), id) != 0;
    return filled ? dynamic_cast<Controls::Keyboard*>(&context.screen) : nullptr;
  }
  // The trend graph keys: their actions belong to the graph.
  static bool TakesNoFunction(uint16_t id) { return id >= 3072 && id <= 3074; }
};

}  // namespace

// Finds the system tag that shows a key's state. False means the key has none, and tagId is then
// left untouched. The mask is kNoMask except for id 2893, whose state is one bit of a tag.
bool KeyStateTag(uint16_t id, uint32_t first, uint32_t second, uint32_t& tagId, int32_t& mask) {
  mask = Controls::TagValueBinding::kNoMask;
  const uint32_t base = 0x1000000;
  // Single ids without a regular pattern are listed here, and the table is searched before the
  // ranges. Ids 2890 and 2891 share one tag.
  static const std::map<uint16_t, uint32_t> fixed = {
      {101, 0x1000011}, {102, 0x1000010}, {103, 0x10000DA}, {126, 0x10000D8}, {127, 0x10000D9},  {128, 0x10000D6},
      {129, 0x10000D5}, {130, 0x10000D4}, {131, 0x10000D3}, {133, 0x10000D7}, {2890, 0x1000091}, {2891, 0x1000091}};
  const auto row = fixed.find(id);
  if (row != fixed.end()) {
    tagId = row->second;
  } else if (id >= 2816 && id <= 2819) {
    // Inside a range the tag number rises with the id: 2818 gives 0x1000002.
    tagId = base + (id - 2816);
  } else if (id >= 2842 && id <= 2849) {
    // This range starts at the base again, so 2842 reads the same tag as 2816.
    tagId = base + (id - 2842);
  } else if (id >= 2850 && id <= 2853) {
    tagId = base + 4 + (id - 2850);
  } else if (id >= 2880 && id <= 2887) {
    // The eight ids cover the tags 0x1000008 to 0x100000F.
    tagId = base + 8 + (id - 2880);
  } else if (id == 2888 || id == 2889) {
    // The tag depends on the parameter, not on which of the two ids it is: 2 gives 0x1000014.
    tagId = base + 0x12 + first;
  } else if (id == 2893) {
    // Each group has 256 bits, spread over eight tags of 32 bits. Group 3, bit 37 gives 0x1000000
    // + 0x92 + 24 + 1 = 0x10000AB, with the mask 1 << 5 = 32.
    const uint32_t group = first & 0xFF, bit = second & 0xFF;
    // Groups run from 0 to 7; a higher one would lead to tags beyond these 64.
    if (group > 7) return false;
    tagId = base + 0x92 + 8 * group + bit / 32;
    // The shift is done on an unsigned number so that bit 31 is well defined; the mask is then
    // negative as a signed value.
    mask = int32_t(uint32_t(1) << (bit % 32));
  } else {
    return false;
  }
  return true;
}

void AddContainerItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows) {
  rows[ItemType::Clock] = ItemRow<ClockItem>(ItemType::Clock);
  // The numbers are record size and offset of the child count, and the flag chooses MakePage over
  // MakeScrollView. Size and offset must match the stored record, or a wrong number of following
  // items would be taken as children.
  rows[ItemType::ScrollableView] = ItemRow<ContainerItem<16, 6, false>>(ItemType::ScrollableView, true);
  rows[ItemType::Page] = ItemRow<ContainerItem<8, 4, true>>(ItemType::Page, true);
  rows[ItemType::LinkedTextList] = ItemRow<LinkedListItem>(ItemType::LinkedTextList);
  rows[ItemType::HelpScreen] = ItemRow<HelpScreenItem>(ItemType::HelpScreen);
  rows[ItemType::KeyButton] = ItemRow<KeyButtonItem>(ItemType::KeyButton);
}

}  // namespace DeSer
}  // namespace KPN
