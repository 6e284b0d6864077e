// The entry operations of the recipe manager and the leases of the recipes'
// working objects. Every operation works on a leased RecipeData, which a
// recipe control of the recipe shares while it lives.
#include "recipe/RecipeManager.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "recipe/RecipeControlAbs.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeDataLease.h"
#include "sysmsg/SystemMessage.h"
#include "tags/comm/CommunicationAccess.h"

using Recipe::RecipeControlAbs;
using Recipe::RecipeData;
using Recipe::RecipeDefinition;
using Lease = Recipe::RecipeDataLease;

namespace {

bool Failed(const char* text) {
  SystemMessage::Error(text, SystemMessage::ActionContinue);
  return false;
}

// Search modes 1 and 101 look for names that start with the text; the
// others for names that contain it.
bool IsPrefixSearch(std::uint8_t mode) { return mode == 1 || mode == 101; }

// The text of a tag's value, read from the PLC first.
bool ReadTagText(std::uint32_t tagId, std::string& text) {
  // Leaves the text untouched and returns false when there is no store or no such tag. The value
  // is read from the PLC before it is converted, so the text does not come from an older reading.
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  Value* value = store ? store->GetValue(tagId) : nullptr;
  if (!value) return false;
  Tag::CommunicationAccess::Instance().ReadTagSync(value);
  text = value->ToString();
  return true;
}

}  // namespace

// Hands out the one RecipeData of a recipe and counts its users. Each non-null result needs one
// ReleaseRecipeData, which RecipeDataLease is there to pair. Two leases bring the count to 2, the
// first release to 1, and the second destroys the object. State kept in it, such as a selection or
// a copy mark, therefore lasts only while somebody holds a lease.
RecipeData* RecipeManager::AcquireRecipeData(std::uint16_t recipe) {
  // A number the project does not have gets no lease.
  if (recipe >= m_cache.size()) return nullptr;
  CacheElement& element = m_cache[recipe];
  if (element.data) {
    ++element.uses;
    return element.data.get();
  }
  element.data.reset(new RecipeData(*this, recipe));
  element.uses = 1;
  return element.data.get();
}

// Adds no use, so the pointer stays valid only as long as somebody else's lease. Null means that
// nobody is working with the recipe now, and no object is created for the question.
RecipeData* RecipeManager::GetLeasedRecipeData(std::uint16_t recipe) const {
  return recipe < m_cache.size() ? m_cache[recipe].data.get() : nullptr;
}

void RecipeManager::ReleaseRecipeData(std::uint16_t recipe) {
  // A release for an unknown recipe, or for one without data, does nothing, so the count is never
  // lowered without an object behind it.
  if (recipe >= m_cache.size() || !m_cache[recipe].data) return;
  CacheElement& element = m_cache[recipe];
  if (--element.uses <= 0) {
    element.data.reset();
    element.uses = 1;
  }
}

bool RecipeManager::SaveRecipe(std::uint16_t recipe, std::uint16_t entry, bool) {
  const Lease data(*this, recipe);
  return data && data->SaveRecipeData(entry, Recipe::TagValues);
}

// Saves the definition's current entry and also selects it in the data, so that the selection
// matches what is saved. The entry is -1 when the recipe has no definition.
bool RecipeManager::SaveSelectedRecipeEntry(std::uint16_t recipe) {
  const Lease data(*this, recipe);
  if (!data) return false;
  const std::int32_t entry = data->GetDefinition() ? data->GetDefinition()->GetCurrentEntry() : -1;
  data->SelectEntry(entry);
  return data->SaveRecipeData(entry, Recipe::TagValues);
}

bool RecipeManager::SaveRecipeByButton(std::uint16_t recipe, std::uint16_t entry, bool notify) {
  // A virtual call, so a derived manager's own SaveRecipe is the one that runs.
  return SaveRecipe(recipe, entry, notify);
}

// Both need the recipe control that shows the recipe.
bool RecipeManager::SaveAsRecipeEntryVar(std::uint16_t recipe, std::uint16_t entry, std::uint16_t functionId,
                                         std::uint32_t tagId, bool) {
  RecipeControlAbs* control = m_controls.FindShown(recipe);
  // The data is borrowed from the control and no lease is taken; it is used only while the control
  // is at hand.
  RecipeData* data = control ? control->GetRecipeData() : nullptr;
  if (!data || !SaveEntryUnderTagText(*data, entry, functionId, tagId)) return false;
  control->OnDataChanged();
  return true;
}

bool RecipeManager::SaveAsSelectedRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                                 bool notify) {
  const RecipeControlAbs* control = m_controls.FindShown(recipe);
  const std::int32_t entry = control ? control->GetSelectedEntry() : -1;
  // The qualified name keeps this on the save above even where a derived class overrides
  // SaveAsRecipeEntryVar, as RecipeManagerKVB does with a version that changes only the name. A
  // negative entry, meaning no control or no selection, stops before the cast.
  return entry >= 0 &&
         RecipeManager::SaveAsRecipeEntryVar(recipe, static_cast<std::uint16_t>(entry), functionId, tagId, notify);
}

bool RecipeManager::SaveEntryUnderTagText(RecipeData& data, std::uint16_t entry, std::uint16_t functionId,
                                          std::uint32_t tagId) {
  std::string text;
  // A blocked entry reports its refusal itself.
  if (data.IsBlockedForFunction(entry, functionId) || !ReadTagText(tagId, text)) return false;
  return data.SaveEntry(Recipe::ActionSave, entry, text);
}

bool RecipeManager::SaveAsNextRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                             bool) {
  const Lease data(*this, recipe);
  if (!data) return false;
  const std::int32_t entry = data->FindFirstEmptyEntry(Recipe::ActionSaveToNext);
  std::string text;
  if (data->IsBlockedForFunction(entry, functionId) || !ReadTagText(tagId, text)) return false;
  if (!data->SaveEntry(Recipe::ActionSaveToNext, entry, text)) return false;
  // Done only after a successful save, so a refused one leaves the other controls as they are.
  m_controls.MarkOthers(nullptr, recipe);
  return true;
}

bool RecipeManager::LoadRecipe(std::uint16_t recipe, bool) {
  const Lease data(*this, recipe);
  if (!data || !data->ReadRecipeData(0, true)) return Failed("'Load' recipe function failed");
  return true;
}

bool RecipeManager::LoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  // The recipe control on the screen loads it, so that its list selects
  // the entry and its texts name it.
  if (RecipeControlAbs* control = entry != RecipeData::CurrentEntry ? m_controls.FindShown(recipe) : nullptr) {
    if (!control->ReadRecipe(entry, true)) return Failed("'Load' recipe function failed");
    return true;
  }
  // Reached for CurrentEntry, which skips the control even if one is shown, and for a recipe that
  // no control shows.
  const Lease data(*this, recipe);
  if (!data || !data->ReadRecipeData(entry, true)) return Failed("'Load' recipe function failed");
  return true;
}

bool RecipeManager::ChangeEntryName(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool) {
  const Lease data(*this, recipe);
  if (!data || !data->RenameEntry(entry, name)) return Failed("'Change Entry Name' recipe function failed");
  return true;
}

bool RecipeManager::SaveRecipeEntryAs(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool) {
  const Lease data(*this, recipe);
  return data && data->SaveEntry(Recipe::ActionSave, entry, name);
}

// Differs from SaveRecipeEntryAs only in the action handed to SaveEntry.
bool RecipeManager::SaveRecipeEntryAsSelect(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool) {
  const Lease data(*this, recipe);
  return data && data->SaveEntry(Recipe::ActionSaveToNext, entry, name);
}

bool RecipeManager::NewNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool) {
  const Lease data(*this, recipe);
  return data && data->SaveEntry(Recipe::ActionNewToNext, entry, name);
}

bool RecipeManager::CopyNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  const std::int16_t target = GetNextFreeEntry(recipe, Recipe::ActionCopyToNext);
  std::string name;
  // A negative target, for no lease or no free entry, ends here before the cast and nothing is
  // copied. With 5 as the first free entry, a copy of entry 2 lands in 5. The name that
  // CopyEntryTo returns is not needed here.
  return target >= 0 && CopyEntryTo(recipe, entry, static_cast<std::uint16_t>(target), name);
}

bool RecipeManager::ChangeRecipeProtection(std::uint16_t recipe, std::uint16_t entry, bool) {
  const Lease data(*this, recipe);
  return data && data->ToggleProtection(entry);
}

bool RecipeManager::SearchNextRecipeEntry(std::uint16_t recipe, std::uint8_t mode, bool) {
  const Lease data(*this, recipe);
  if (!data || !data->SearchNext(IsPrefixSearch(mode))) return false;
  // The search leaves its hit as the search position in the data, and that entry is then selected.
  // A search without a hit returns before this, so the selection stays.
  data->SelectEntry(data->GetSearchPosition());
  return true;
}

bool RecipeManager::SearchRecipeEntry(std::uint16_t recipe, const std::string& text, std::uint8_t mode, bool) {
  const Lease data(*this, recipe);
  if (!data || !data->Search(text, IsPrefixSearch(mode))) return false;
  data->SelectEntry(data->GetSearchPosition());
  return true;
}

bool RecipeManager::SaveAsLoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool) {
  const Lease data(*this, recipe);
  // The order matters: the entry is read back only after it was saved, and a failed save skips the
  // load. Any of the three failures gives the same message.
  if (!data || !data->SaveEntry(Recipe::ActionSaveAndLoad, entry, name) || !data->ReadRecipeData(entry, true))
    return Failed("'Save As Load Recipe' recipe function failed");
  return true;
}

namespace {

// Clear and restore: the entry is saved in the mode; the current entry is
// loaded again so that the tags show what the file now holds.
bool RewriteEntry(RecipeData& data, std::uint16_t entry, int mode) {
  // If the save fails, neither the tags nor the copy mark are touched. Once it has succeeded the
  // result is true, whatever the load of the current entry below returns.
  if (!data.SaveRecipeData(entry, mode)) return false;
  if (data.GetDefinition() && data.GetDefinition()->GetCurrentEntry() == entry) data.ReadRecipeData(entry, true);
  data.MarkCopied(-1, false);
  return true;
}

}  // namespace

bool RecipeManager::ClearRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  const Lease data(*this, recipe);
  return data && RewriteEntry(*data, entry, Recipe::ClearedEntry);
}

bool RecipeManager::RestoreRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  const Lease data(*this, recipe);
  return data && RewriteEntry(*data, entry, Recipe::DefaultValues);
}

bool RecipeManager::PasteRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  // The recipe control on the screen pastes its marked entry and logs it.
  if (RecipeControlAbs* control = m_controls.FindShown(recipe)) return control->PasteEntry(entry);
  const Lease data(*this, recipe);
  // Without a control the source is the entry that CopyRecipeEntry marked in the data, so some
  // lease must have kept that data alive since the copy.
  return data && data->CopyEntry(data->GetCopiedEntry(), entry);
}

bool RecipeManager::CopyRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool) {
  const Lease data(*this, recipe);
  if (data) data->MarkCopied(entry, true);
  // True even when the recipe gives no lease and nothing was marked.
  return true;
}

bool RecipeManager::RefreshRecipeLabels(std::uint8_t client, std::uint16_t recipe, bool) {
  // Set before the names are reloaded, so that the reload already runs under the number of the
  // client that asked.
  SetCallerClient(client);
  const Lease data(*this, recipe);
  return data && data->ReloadNames();
}

// The name passes ValidateName unless force is set. A refused name gives false and leaves the old
// one in place.
bool RecipeManager::UpdateEntryName(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool force) {
  const Lease data(*this, recipe);
  if (!data) return false;
  if (!force && !data->ValidateName(entry, name, false)) return false;
  return data->SetEntryName(entry, name);
}

// Brings the data in line with a copy made elsewhere: only the name and the protection of the
// target change, and no values are copied. A protected source gives the target protection 2, any
// other source gives 1.
bool RecipeManager::UpdateCopiedEntry(std::uint16_t recipe, std::uint16_t source, std::uint16_t target,
                                      const std::string& name) {
  const Lease data(*this, recipe);
  if (!data) return false;
  const bool protectedSource = data->IsProtected(source);
  data->SetEntryName(target, name);
  return data->SetProtection(target, protectedSource ? 2 : 1);
}

bool RecipeManager::SetCurrentEntryIndex(std::uint16_t recipe, std::uint32_t index) {
  const Lease data(*this, recipe);
  if (!data || !data->GetDefinition()) return false;
  // The index is cut to 16 bits here, so callers must pass one that fits.
  data->GetDefinition()->SetCurrentEntryIndex(static_cast<std::uint16_t>(index));
  return true;
}

bool RecipeManager::SelectRecipeEntry(std::uint16_t recipe, std::uint16_t entry) {
  const Lease data(*this, recipe);
  if (data) data->SelectEntry(entry);
  return static_cast<bool>(data);
}

std::int16_t RecipeManager::GetNextFreeEntry(std::uint16_t recipe, std::uint8_t kind) {
  const Lease data(*this, recipe);
  // Without a lease the answer is -1, so callers can treat any negative number as "no entry to
  // write to".
  return data ? static_cast<std::int16_t>(data->FindFirstEmptyEntry(kind)) : -1;
}

bool RecipeManager::CopyEntryTo(std::uint16_t recipe, std::uint16_t source, std::uint16_t target, std::string& name) {
  const Lease data(*this, recipe);
  if (!data || !data->CopyEntry(source, target)) return false;
  // Read back from the target after the copy, so the caller and the user log get the name the
  // entry really holds. On failure the caller's string is left as it was and nothing is logged.
  name = data->GetEntryName(target);
  WriteUserLog(21, name);
  return true;
}

RecipeDefinition* RecipeManager::FindRecipeByPlcIndex(std::uint16_t slot) const {
  // Slots 0 to 15 are looked up as recipe numbers; 16 and above give null.
  return slot < 16 ? GetRecipe(slot) : nullptr;
}

// Returns false without loading when the slot has no recipe or the recipe gives no lease; in both
// cases the completion is not called from here.
bool RecipeManager::LoadEntryByPlc(std::uint16_t slot, std::uint16_t entry, const std::function<void()>& completion) {
  const RecipeDefinition* definition = FindRecipeByPlcIndex(slot);
  if (!definition) return false;
  const Recipe::ScopedFlagRestorer restorer(*this);
  SetCallerClient(255);
  const std::uint16_t recipe = definition->GetNumber();
  const Lease data(*this, recipe);
  if (!data) return false;
  // The completion is stored in the leased data. Since this lease is held across the load, a lease
  // taken inside LoadRecipeEntry gets the same RecipeData and finds the completion there.
  data->SetCompletion(completion);
  // Called with notify set, so that a derived manager which informs other processes does so for
  // loads by the PLC too.
  const bool loaded = LoadRecipeEntry(recipe, entry, true);
  // A completion the failed load did not run must not run at a later one.
  data->SetCompletion(nullptr);
  // The recipe control on the screen shows the entry the PLC loaded.
  if (RecipeControlAbs* control = loaded ? m_controls.FindShown(recipe) : nullptr) {
    // The selection is moved before the control is told of the change, so that it reacts with the
    // loaded entry already selected.
    control->SelectLoadedEntry();
    control->OnDataChanged();
  }
  return loaded;
}
