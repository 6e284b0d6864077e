#include "recipe/RecipeFunctions.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "recipe/PlcRecipeLoader.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"
#include "sf/Factory.h"
#include "sf/Registration.h"
#include "tags/comm/CommunicationAccess.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace Recipe {

namespace {

// Confirmation slots of the definition, by function.
enum Confirmation : unsigned { ConfirmSave = 1, ConfirmProtection = 8 };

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

bool RecipeFunction::operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button,
                                std::int16_t, SF::Caller caller, SF::Completion& completion) const {
    if (*LogLine(kind_)) {
        KPN_LOG(kq::Logger::Log::Debug, "SF") << LogLine(kind_);
    }
    if (!manager_)
        return false;
    const RecipeDefinition* definition = manager_->GetRecipeById(static_cast<std::uint16_t>(first.GetNumber()));
    switch (kind_) {
    case ChangeProtection:
    case SaveEntry:
    case LoadEntry: return ByButtonOrScript(id, first, second, button, caller);
    case ChangeEntryName: return RenameByNameTag(first, second);
    case SaveAsEntryVar:
        return definition && manager_->SaveAsSelectedRecipeEntryVar(definition->GetNumber(), id, second.GetNumber(), true);
    case SaveAsNextEntryVar:
        return definition && manager_->SaveAsNextRecipeEntryVar(definition->GetNumber(), id, second.GetNumber(), true);
    case SearchNext:
        return definition && manager_->SearchNextRecipeEntry(definition->GetNumber(), id == 0x081B ? 1 : 0, true);
    case ChangeProtectionByPlc:
    case SaveEntryByPlc:
    case LoadEntryByPlc:
    case ChangeEntryNameByPlc: return ByPlc(second, completion);
    default:
        // These act on the recipe control that shows the recipe on the
        // active screen; no screen shows one yet, so they find none.
        return false;
    }
}

bool RecipeFunction::ByButtonOrScript(std::uint16_t id, const SF::Param& first, const SF::Param& second,
                                      SF::ButtonBase* button, SF::Caller caller) const {
    const RecipeDefinition* definition = manager_->GetRecipeById(static_cast<std::uint16_t>(first.GetNumber()));
    if (!definition)
        return false;
    const std::uint16_t recipe = definition->GetNumber();
    if (kind_ == LoadEntry)
        return manager_->LoadRecipeEntry(recipe, static_cast<std::uint16_t>(second.GetNumber()), true);
    RecipeData data(*manager_, recipe);
    const std::int32_t entry = data.GetDefinition() ? data.GetDefinition()->GetCurrentEntry() : -1;
    if (kind_ == SaveEntry && data.IsBlockedForFunction(entry, id))
        return false;
    const unsigned slot = kind_ == SaveEntry ? ConfirmSave : ConfirmProtection;
    const std::uint16_t confirmation = definition->GetFontStyle(slot);
    // A script or the PLC is never asked.
    if (caller == SF::Caller::Screen && confirm_.Ask(confirmation, id, button, first, second))
        return true;
    const std::uint16_t target = static_cast<std::uint16_t>(entry);
    return kind_ == SaveEntry ? manager_->SaveRecipe(recipe, target, true)
                              : manager_->ChangeRecipeProtection(recipe, target, true);
}

bool RecipeFunction::RenameByNameTag(const SF::Param& first, const SF::Param& second) const {
    const RecipeDefinition* definition = manager_->GetRecipeById(static_cast<std::uint16_t>(first.GetNumber()));
    Value* name = definition ? TagValue(definition->GetNameTagId()) : nullptr;
    if (!name)
        return false;
    const std::uint16_t recipe = definition->GetNumber();
    const std::int32_t entry = static_cast<std::int32_t>(second.GetNumber());
    RecipeData data(*manager_, recipe);
    if (data.IsBlockedForFunction(entry, 0x0807))
        return false;
    return manager_->ChangeEntryName(recipe, static_cast<std::uint16_t>(entry), name->ToString(), true);
}

bool RecipeFunction::ByPlc(const SF::Param& second, SF::Completion& completion) const {
    const std::uint16_t word = static_cast<std::uint16_t>(second.GetNumber());
    const std::uint16_t slot = word & 0x000F;
    const std::uint16_t entry = word >> 4;
    RecipeManager* manager = manager_;
    if (!manager->FindRecipeByPlcIndex(slot))
        return false;
    if (kind_ == LoadEntryByPlc) {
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
    const Kind kind = kind_;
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
        if (finish)
            finish();
    });
    return true;
}

void RegisterRecipeFunctions(SF::RegistrationContext& c) {
    using SF::Id;
    using SF::IdRange;
    RecipeManager* m = c.recipes;
    const SF::ConfirmationHelper confirm{c.screens, c.pending};
    const auto under = [&c, m, confirm](std::initializer_list<IdRange> ids, RecipeFunction::Kind kind) {
        SF::RegisterUnder(c, ids, RecipeFunction(kind, m, confirm));
    };
    under({Id(0x0800)}, RecipeFunction::ChangeProtection);
    under({Id(0x0801)}, RecipeFunction::SaveEntry);
    under({Id(0x0802)}, RecipeFunction::LoadEntry);
    under({Id(0x0803)}, RecipeFunction::Copy);
    under({Id(0x0804)}, RecipeFunction::Paste);
    under({Id(0x0805)}, RecipeFunction::Clear);
    under({Id(0x0806)}, RecipeFunction::Default);
    under({Id(0x0807), Id(0x0816)}, RecipeFunction::ChangeEntryName);
    under({IdRange(0x0808, 0x080D)}, RecipeFunction::Scroll);
    under({Id(0x080E)}, RecipeFunction::SelectLoaded);
    under({Id(0x080F), Id(0x0817)}, RecipeFunction::SaveAs);
    under({Id(0x0813), Id(0x0818)}, RecipeFunction::SaveAsLoad);
    under({Id(0x0814), Id(0x0819), Id(0x081A), Id(0x081C)}, RecipeFunction::Search);
    under({Id(0x0815), Id(0x081B)}, RecipeFunction::SearchNext);
    under({Id(0x081D), Id(0x081E)}, RecipeFunction::SaveAsNext);
    under({Id(0x081F), Id(0x0820)}, RecipeFunction::NewNext);
    under({Id(0x0821)}, RecipeFunction::CopyNext);
    under({Id(0x0823)}, RecipeFunction::SaveAsEntryVar);
    under({Id(0x0824)}, RecipeFunction::SaveAsNextEntryVar);
    under({Id(0x0825)}, RecipeFunction::RefreshLabels);
}

void RegisterPlcRecipeFunctions(SF::RegistrationContext& c) {
    using SF::Id;
    RecipeManager* m = c.recipes;
    SF::RegisterPlcUnder(c, {Id(0x0800)}, RecipeFunction(RecipeFunction::ChangeProtectionByPlc, m));
    SF::RegisterPlcUnder(c, {Id(0x0801)}, RecipeFunction(RecipeFunction::SaveEntryByPlc, m));
    SF::RegisterPlcUnder(c, {Id(0x0802)}, RecipeFunction(RecipeFunction::LoadEntryByPlc, m));
    SF::RegisterPlcUnder(c, {Id(0x0807)}, RecipeFunction(RecipeFunction::ChangeEntryNameByPlc, m));
}

void InstallRecipeFunctions() {
    SF::SetRuntimeStep(SF::Step::Recipe, &RegisterRecipeFunctions);
    SF::SetRuntimeStep(SF::Step::PlcRecipe, &RegisterPlcRecipeFunctions);
}

}  // namespace Recipe
