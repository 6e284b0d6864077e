#include "sf/RecipeFunctions.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "recipe/PlcRecipeLoader.h"
#include "recipe/RecipeControlAbs.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"
#include "sf/Factory.h"
#include "render/FunctionIds.h"
#include "sf/Registration.h"
#include "tags/comm/CommunicationAccess.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace Recipe {

namespace {

// Confirmation slots of the definition, by function.
enum Confirmation : unsigned {
  ConfirmLoad = 0,
  ConfirmSave = 1,
  ConfirmPaste = 2,
  ConfirmClear = 3,
  ConfirmDefault = 4,
  ConfirmSaveAs = 5,
  ConfirmSaveAsLoad = 6,
  ConfirmRename = 7,
  ConfirmProtection = 8,
  ConfirmNewNext = 9,
  ConfirmSaveAsNext = 10,
  ConfirmLoadChanged = 11
};

// The built-in text keyboard of the name and search functions.
const std::uint16_t TextKeyboard = 0xFEB0;

// Search modes of the control: names that contain the text, or start with it.
const std::uint8_t SearchContains = 100, SearchFromBegin = 101;

Value* TagValue(std::int32_t tagId) {
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  return store && tagId != -1 ? store->GetValue(static_cast<std::uint32_t>(tagId)) : nullptr;
}

}  // namespace

const char* RecipeFunction::LogLine(Kind kind) {
  switch (kind) {
    case ChangeProtection: return "Change recipe protection\n";
    case ChangeProtectionByPlc: return "Change recipe protection (from PLC)\n";
    case SaveEntry: return "Save recipe entry\n";
    case SaveEntryByPlc: return "Save recipe entry (from PLC)\n";
    case LoadEntry: return "Load recipe entry\n";
    case LoadEntryByPlc: return "Load recipe entry (from PLC)\n";
    case Copy: return "Copy recipe entry\n";
    case Paste: return "Paste recipe entry\n";
    case Clear: return "Clear recipe entry\n";
    case Default: return "Default recipe entry\n";
    case ChangeEntryName: return "Change recipe entry name\n";
    case ChangeEntryNameByPlc: return "Change recipe entry name (from PLC)\n";
    case Scroll: return "Recipe scroll\n";
    case SelectLoaded: return "Select loaded recipe entry\n";
    case SaveAs: return "Save recipe entry as\n";
    case SaveAsLoad: return "Save as load recipe entry\n";
    case Search: return "Recipe entry search\n";
    case SearchNext: return "Recipe entry search next\n";
    case SaveAsNext: return "Save as next recipe entry\n";
    case NewNext: return "New next recipe entry\n";
    case CopyNext: return "Copy next recipe entry\n";
    case SaveAsEntryVar: return "Save as recipe entry var\n";
    case SaveAsNextEntryVar: return "Save as next recipe entry var\n";
    case RefreshLabels: return "";
  }
  return "";
}

bool RecipeFunction::operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second,
                                SF::ButtonBase* button, std::int16_t, SF::Caller caller,
                                SF::Completion& completion) const {
  if (*LogLine(m_kind)) {
    KPN_LOG(kq::Logger::Log::Debug, "SF") << LogLine(m_kind);
  }
  if (!m_manager) return false;
  const RecipeDefinition* definition = m_manager->GetRecipeById(static_cast<std::uint16_t>(first.GetNumber()));
  // A recipe control of the recipe on the screen is what the function
  // acts on, and the runtime's current one from now on.
  RecipeControlAbs* control = definition && caller != SF::Caller::Plc
                                  ? m_manager->GetControlRegistry().FindShown(definition->GetNumber())
                                  : nullptr;
  if (control) control->SetCurrent();
  switch (m_kind) {
    case ChangeProtection:
    case SaveEntry:
    case LoadEntry:
      return control ? ByButtonWithControl(*control, *definition, id, first, second, button)
                     : ByButtonOrScript(id, first, second, button, caller);
    case ChangeEntryName:
      return control ? NameFirst(*control, *definition, id, first, second) : RenameByNameTag(first, second);
    case SaveAsEntryVar:
      return definition &&
             m_manager->SaveAsSelectedRecipeEntryVar(definition->GetNumber(), id, second.GetNumber(), true);
    case SaveAsNextEntryVar:
      return definition && m_manager->SaveAsNextRecipeEntryVar(definition->GetNumber(), id, second.GetNumber(), true);
    case SearchNext:
      return definition && m_manager->SearchNextRecipeEntry(
                               definition->GetNumber(), id == SF::Ids::RecipeEntrySearchNextFromBegin ? 1 : 0, true);
    case ChangeProtectionByPlc:
    case SaveEntryByPlc:
    case LoadEntryByPlc:
    case ChangeEntryNameByPlc: return ByPlc(second, completion);
    default:
      // The rest act on the recipe control that shows the recipe on the
      // active screen; without one they do nothing.
      return control && ByControl(*control, *definition, id, first, second, button);
  }
}

bool RecipeFunction::Confirmed(std::uint16_t question, std::uint16_t id, SF::ButtonBase* button, const SF::Param& first,
                               const SF::Param& second) const {
  return !m_confirm.Ask(question, id, button, first, second);
}

bool RecipeFunction::ByControl(RecipeControlAbs& control, const RecipeDefinition& definition, std::uint16_t id,
                               const SF::Param& first, const SF::Param& second, SF::ButtonBase* button) const {
  RecipeData* data = control.GetRecipeData();
  if (!data) return false;
  const std::int32_t entry = control.GetSelectedEntry();
  switch (m_kind) {
    case Copy:
      if (!data->CheckEntryIndex(entry)) return false;
      control.MarkEntry(entry);
      return true;
    case Paste:
    case Clear:
    case Default: {
      // The entry check names the function by the text of an id: the
      // texts of these two ids are each other's functions ("'Clear Recipe
      // Entry'" under DefaultRecipeEntry, "'Restore Default Values'" under
      // ClearRecipeEntry).
      const std::uint16_t checkId = m_kind == Paste   ? SF::Ids::PasteRecipeEntry
                                    : m_kind == Clear ? SF::Ids::DefaultRecipeEntry
                                                      : SF::Ids::ClearRecipeEntry;
      if (data->IsBlockedForFunction(entry, checkId)) return false;
      const unsigned slot = m_kind == Paste ? ConfirmPaste : m_kind == Clear ? ConfirmClear : ConfirmDefault;
      if (!Confirmed(definition.GetFontStyle(slot), id, button, first, second)) return true;
      // The paste goes through the manager: a web process's runtime
      // copies the entry in its file.
      if (m_kind == Paste) {
        if (!m_manager->PasteRecipeEntry(definition.GetNumber(), static_cast<std::uint16_t>(entry), true)) return false;
        control.OnDataChanged();
        return true;
      }
      return m_kind == Clear ? control.ClearEntry(entry) : control.RestoreEntry(entry);
    }
    case CopyNext: {
      if (!data->CheckEntryIndex(entry) ||
          !m_manager->CopyNextRecipeEntry(definition.GetNumber(), static_cast<std::uint16_t>(entry), true))
        return false;
      control.OnDataChanged();
      return true;
    }
    case Scroll: return control.Scroll(id);
    case SelectLoaded: return control.SelectLoadedEntry();
    case Search: {
      const std::uint16_t keyboard = id == SF::Ids::RecipeEntrySearch || id == SF::Ids::RecipeEntrySearchFromBegin
                                         ? TextKeyboard
                                         : static_cast<std::uint16_t>(second.GetNumber());
      const std::uint8_t mode = id == SF::Ids::RecipeEntrySearch || id == SF::Ids::RecipeEntrySearchOnKeyboard
                                    ? SearchContains
                                    : SearchFromBegin;
      RecipeControlAbs* target = &control;
      return control.StartSearch(keyboard, id, mode, [target, mode] {
        const std::string text = target->GetEnteredName();
        // An empty text searches nothing.
        if (!text.empty()) target->SearchRecipeEntry(text, mode == SearchFromBegin);
        target->EndNameEntry();
      });
    }
    case SaveAs:
    case SaveAsLoad:
    case SaveAsNext:
    case NewNext: return NameFirst(control, definition, id, first, second);
    default: return false;
  }
}

bool RecipeFunction::ByButtonWithControl(RecipeControlAbs& control, const RecipeDefinition& definition,
                                         std::uint16_t id, const SF::Param& first, const SF::Param& second,
                                         SF::ButtonBase* button) const {
  RecipeData* data = control.GetRecipeData();
  const std::int32_t entry = control.GetSelectedEntry();
  if (!data || !data->CheckEntryIndex(entry)) return false;
  if (m_kind == SaveEntry && data->IsBlockedForFunction(entry, id)) return false;
  unsigned slot = m_kind == SaveEntry ? ConfirmSave : ConfirmProtection;
  if (m_kind == LoadEntry)
    slot = definition.GetFontStyle(ConfirmLoadChanged) != SF::NoQuestion && control.ShowsChangedValues()
               ? ConfirmLoadChanged
               : ConfirmLoad;
  if (!Confirmed(definition.GetFontStyle(slot), id, button, first, second)) return true;
  // The load goes through the manager as a script's does: in a web
  // process the runtime loads the entry from its file and writes the PLC.
  if (m_kind == LoadEntry)
    return m_manager->LoadRecipeEntry(definition.GetNumber(), static_cast<std::uint16_t>(entry), true);
  if (m_kind == ChangeProtection) return control.ChangeProtection(entry);
  return control.SaveEntry(entry);
}

namespace {

// The operation codes a name-first function hands the control: what runs
// once the name is entered.
enum NameOperation : std::uint8_t {
  kNameSaveAs = 5,
  kNameSaveAsLoad = 6,
  kNameChangeEntryName = 7,
  kNameNewNext = 9,
  kNameSaveAsNext = 10,
};

std::uint8_t NameCode(RecipeFunction::Kind kind) {
  switch (kind) {
    case RecipeFunction::ChangeEntryName: return kNameChangeEntryName;
    case RecipeFunction::SaveAs: return kNameSaveAs;
    case RecipeFunction::SaveAsLoad: return kNameSaveAsLoad;
    case RecipeFunction::SaveAsNext: return kNameSaveAsNext;
    default: return kNameNewNext;
  }
}

// The first id of each pair opens the built-in text keyboard; the second
// the keyboard its parameter names.
bool UsesTextKeyboard(std::uint16_t id) {
  using namespace SF::Ids;
  return id == ChangeRecipeEntryName || id == SaveAsRecipeEntry || id == SaveAsLoadRecipeEntry ||
         id == SaveAsNextRecipeEntry || id == NewNextRecipeEntry;
}

}  // namespace

bool RecipeFunction::NameFirst(RecipeControlAbs& control, const RecipeDefinition& definition, std::uint16_t id,
                               const SF::Param& first, const SF::Param& second) const {
  RecipeData* data = control.GetRecipeData();
  if (!data) return false;
  const std::uint8_t code = NameCode(m_kind);
  // Run again with the operator's answer to the confirmation.
  if (m_confirm.pending && m_confirm.pending->answer != 0 && control.GetPendingCode() == code)
    return CompleteNamed(control, definition, id, first, second);
  std::int32_t entry = control.GetSelectedEntry();
  if (m_kind == SaveAsNext)
    entry = data->FindFirstEmptyEntry(ActionSaveToNext);
  else if (m_kind == NewNext)
    entry = control.NewEntry();
  if (entry < 0) return false;
  const std::uint16_t blockingId =
      m_kind == ChangeEntryName ? SF::Ids::ChangeRecipeEntryName : SF::Ids::SaveRecipeEntry;
  if (m_kind != NewNext && data->IsBlockedForFunction(entry, blockingId)) return false;
  const std::uint16_t keyboard = UsesTextKeyboard(id) ? TextKeyboard : static_cast<std::uint16_t>(second.GetNumber());
  const RecipeFunction self = *this;
  RecipeControlAbs* target = &control;
  const RecipeDefinition* recipe = &definition;
  return control.StartNameEntry(code, keyboard, id, entry, first, second, [self, target, recipe, id, first, second] {
    self.CompleteNamed(*target, *recipe, id, first, second);
  });
}

bool RecipeFunction::CompleteNamed(RecipeControlAbs& control, const RecipeDefinition& definition, std::uint16_t id,
                                   const SF::Param& first, const SF::Param& second) const {
  const std::uint8_t code = control.GetPendingCode();
  const bool refusing = m_confirm.pending && m_confirm.pending->answer == 2;
  if (m_confirm.Ask(definition.GetFontStyle(code), id, nullptr, first, second)) {
    // Asked: the operation waits for the answer; refused: it is dropped.
    if (refusing) control.EndNameEntry();
    return true;
  }
  const std::uint16_t recipe = definition.GetNumber();
  const std::int32_t entry = control.GetPendingTarget();
  const std::string name = control.GetEnteredName();
  const std::uint16_t at = static_cast<std::uint16_t>(entry);
  bool done = false;
  switch (code) {
    case kNameSaveAs: done = m_manager->SaveRecipeEntryAs(recipe, at, name, true); break;
    case kNameSaveAsLoad: done = m_manager->SaveAsLoadRecipeEntry(recipe, at, name, true); break;
    case kNameChangeEntryName: done = m_manager->ChangeEntryName(recipe, at, name, true); break;
    case kNameNewNext: done = m_manager->NewNextRecipeEntry(recipe, at, name, true); break;
    case kNameSaveAsNext: done = m_manager->SaveRecipeEntryAsSelect(recipe, at, name, true); break;
    default: break;
  }
  if (done) {
    if (code == kNameNewNext || code == kNameSaveAsNext) control.SelectEntry(entry);
    control.Refresh();
  }
  control.EndNameEntry();
  return done;
}

bool RecipeFunction::ByButtonOrScript(std::uint16_t id, const SF::Param& first, const SF::Param& second,
                                      SF::ButtonBase* button, SF::Caller caller) const {
  const RecipeDefinition* definition = m_manager->GetRecipeById(static_cast<std::uint16_t>(first.GetNumber()));
  if (!definition) return false;
  const std::uint16_t recipe = definition->GetNumber();
  if (m_kind == LoadEntry)
    return m_manager->LoadRecipeEntry(recipe, static_cast<std::uint16_t>(second.GetNumber()), true);
  RecipeData data(*m_manager, recipe);
  const std::int32_t entry = data.GetDefinition() ? data.GetDefinition()->GetCurrentEntry() : -1;
  if (m_kind == SaveEntry && data.IsBlockedForFunction(entry, id)) return false;
  m_manager->GetControlRegistry().SetCurrentRecipe(recipe);
  const unsigned slot = m_kind == SaveEntry ? ConfirmSave : ConfirmProtection;
  const std::uint16_t confirmation = definition->GetFontStyle(slot);
  // A script or the PLC is never asked.
  if (caller == SF::Caller::Screen && m_confirm.Ask(confirmation, id, button, first, second)) return true;
  const std::uint16_t target = static_cast<std::uint16_t>(entry);
  return m_kind == SaveEntry ? m_manager->SaveRecipe(recipe, target, true)
                             : m_manager->ChangeRecipeProtection(recipe, target, true);
}

bool RecipeFunction::RenameByNameTag(const SF::Param& first, const SF::Param& second) const {
  const RecipeDefinition* definition = m_manager->GetRecipeById(static_cast<std::uint16_t>(first.GetNumber()));
  Value* name = definition ? TagValue(definition->GetNameTagId()) : nullptr;
  if (!name) return false;
  const std::uint16_t recipe = definition->GetNumber();
  const std::int32_t entry = static_cast<std::int32_t>(second.GetNumber());
  RecipeData data(*m_manager, recipe);
  if (data.IsBlockedForFunction(entry, SF::Ids::ChangeRecipeEntryName)) return false;
  return m_manager->ChangeEntryName(recipe, static_cast<std::uint16_t>(entry), name->ToString(), true);
}

bool RecipeFunction::ByPlc(const SF::Param& second, SF::Completion& completion) const {
  const std::uint16_t word = static_cast<std::uint16_t>(second.GetNumber());
  const std::uint16_t slot = word & 0x000F;
  const std::uint16_t entry = word >> 4;
  RecipeManager* manager = m_manager;
  if (!manager->FindRecipeByPlcIndex(slot)) return false;
  if (m_kind == LoadEntryByPlc) {
    // The same load as the PLC's recipe request; the command is finished
    // when the entry is in the tags.
    SF::Completion finish;
    finish.swap(completion);
    return PlcRecipeLoader([manager] { return manager; }).LoadRecipe(slot, entry, finish);
  }
  // The PLC's commands come on the exchange's thread; recipes live on the
  // GUI thread. The command is finished when the work is done.
  SF::Completion finish;
  finish.swap(completion);
  const Kind kind = m_kind;
  KPN::Utility::WorkQueue::Instance().Post([manager, kind, slot, entry, finish] {
    const RecipeDefinition* definition = manager->FindRecipeByPlcIndex(slot);
    const std::uint16_t recipe = definition->GetNumber();
    if (kind == ChangeProtectionByPlc) {
      manager->ChangeRecipeProtection(recipe, entry, true);
    } else if (kind == SaveEntryByPlc) {
      manager->SaveRecipe(recipe, entry, true);
    } else if (Value* name = TagValue(definition->GetNameTagId())) {
      Tag::CommunicationAccess::Instance().ReadTagSync(name);
      manager->ChangeEntryName(recipe, entry, name->ToString(), true);
    } else {
      KPN_LOG(kq::Logger::Log::Debug, "SF") << "The DisplayableValue object recipeNameValue is empty\n";
    }
    if (RecipeControlAbs* control = manager->GetControlRegistry().FindShown(recipe)) control->OnDataChanged();
    if (finish) finish();
  });
  return true;
}

}  // namespace Recipe

namespace SF {

using Recipe::RecipeFunction;

void RegisterRecipeFunctions(RegistrationContext& c) {
  RecipeManager* m = c.recipes;
  const ConfirmationHelper confirm{c.screens, c.pending};
  const auto under = [&c, m, confirm](std::initializer_list<IdRange> ids, RecipeFunction::Kind kind) {
    RegisterUnder(c, ids, RecipeFunction(kind, m, confirm));
  };
  under({Id(Ids::ChangeRecipeProtection)}, RecipeFunction::ChangeProtection);
  under({Id(Ids::SaveRecipeEntry)}, RecipeFunction::SaveEntry);
  under({Id(Ids::LoadRecipeEntry)}, RecipeFunction::LoadEntry);
  under({Id(Ids::CopyRecipeEntry)}, RecipeFunction::Copy);
  under({Id(Ids::PasteRecipeEntry)}, RecipeFunction::Paste);
  under({Id(Ids::ClearRecipeEntry)}, RecipeFunction::Clear);
  under({Id(Ids::DefaultRecipeEntry)}, RecipeFunction::Default);
  under({Id(Ids::ChangeRecipeEntryName), Id(Ids::ChangeRecipeEntryNameOnKeyboard)}, RecipeFunction::ChangeEntryName);
  under({IdRange(Ids::RecipeScrollFirst, Ids::RecipeScrollLast)}, RecipeFunction::Scroll);
  under({Id(Ids::SelectLoadRecipeEntry)}, RecipeFunction::SelectLoaded);
  under({Id(Ids::SaveAsRecipeEntry), Id(Ids::SaveAsRecipeEntryOnKeyboard)}, RecipeFunction::SaveAs);
  under({Id(Ids::SaveAsLoadRecipeEntry), Id(Ids::SaveAsLoadRecipeEntryOnKeyboard)}, RecipeFunction::SaveAsLoad);
  under({Id(Ids::RecipeEntrySearch), Id(Ids::RecipeEntrySearchOnKeyboard), Id(Ids::RecipeEntrySearchFromBegin),
         Id(Ids::RecipeEntrySearchFromBeginOnKeyboard)},
        RecipeFunction::Search);
  under({Id(Ids::RecipeEntrySearchNext), Id(Ids::RecipeEntrySearchNextFromBegin)}, RecipeFunction::SearchNext);
  under({Id(Ids::SaveAsNextRecipeEntry), Id(Ids::SaveAsNextRecipeEntryOnKeyboard)}, RecipeFunction::SaveAsNext);
  under({Id(Ids::NewNextRecipeEntry), Id(Ids::NewNextRecipeEntryOnKeyboard)}, RecipeFunction::NewNext);
  under({Id(Ids::CopyNextRecipeEntry)}, RecipeFunction::CopyNext);
  under({Id(Ids::SaveAsRecipeEntryVar)}, RecipeFunction::SaveAsEntryVar);
  under({Id(Ids::SaveAsNextRecipeEntryVar)}, RecipeFunction::SaveAsNextEntryVar);
  under({Id(Ids::RecipeRefreshLabels)}, RecipeFunction::RefreshLabels);
}

void RegisterPlcRecipeFunctions(RegistrationContext& c) {
  RecipeManager* m = c.recipes;
  RegisterPlcUnder(c, {Id(Ids::ChangeRecipeProtection)}, RecipeFunction(RecipeFunction::ChangeProtectionByPlc, m));
  RegisterPlcUnder(c, {Id(Ids::SaveRecipeEntry)}, RecipeFunction(RecipeFunction::SaveEntryByPlc, m));
  RegisterPlcUnder(c, {Id(Ids::LoadRecipeEntry)}, RecipeFunction(RecipeFunction::LoadEntryByPlc, m));
  RegisterPlcUnder(c, {Id(Ids::ChangeRecipeEntryName)}, RecipeFunction(RecipeFunction::ChangeEntryNameByPlc, m));
}

}  // namespace SF
