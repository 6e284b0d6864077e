#include <memory>

#include "app/factory/ValueControlMakers.h"
#include "controls/foundation/StyleRecords.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "controls/lists/Recipe.h"
#include "controls/keyboards/Keyboard.h"
#include "project/ProjectAbs.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"
#include "render/RunnerGUIImpl.h"
#include "screen/ScreenManager.h"
#include "screen/items/ItemSupport.h"

namespace Factory {

namespace {

RecipeManager* ProcessRecipes() {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* project = runner ? runner->GetRuntimeEnvironment() : nullptr;
  return project ? project->GetRecipeManager() : nullptr;
}

// The recipe control's name and search keyboards open as a value field's
// do: the id is the keyboard, placed by the project's keyboard defaults.
void OpenNameKeyboard(uint16_t keyboardId, KPN::Controls::KeyboardTargetAbs& target) {
  if (ScreenManager* manager = ScreenManager::Instance())
    manager->OpenKeyboardForControl(false, keyboardId, &target, 0, 0, 0, 0);
}

class RecipeInfoTextSource : public KPN::Controls::InfoTextSourceAbs {
 public:
  bool GetInfoText(uint16_t functionId, std::string& text) override {
    RecipeManager* recipes = ProcessRecipes();
    if (!recipes) return false;
    Recipe::RecipeControlRegistry& registry = recipes->GetControlRegistry();
    Recipe::RecipeControlAbs* control = registry.GetCurrentControl();
    if (functionId == 0x812) {
      if (control) {
        Recipe::RecipeData* data = control->GetRecipeData();
        const int32_t current = data && data->GetDefinition() ? data->GetDefinition()->GetCurrentEntry() : -1;
        text = control->GetEntry(current);
        return true;
      }
      const uint16_t recipe = registry.GetCurrentRecipe();
      if (recipe == Recipe::RecipeControlRegistry::NoRecipe || recipe >= recipes->GetRecipeCount()) return false;
      Recipe::RecipeData* data = recipes->AcquireRecipeData(recipe);
      if (!data) return false;
      text = data->GetDefinition() ? data->GetEntryName(data->GetDefinition()->GetCurrentEntry()) : std::string();
      recipes->ReleaseRecipeData(recipe);
      return true;
    }
    if (!control) return false;
    if (functionId == 0x822)
      text = control->GetReadEntryText();
    else
      text = control->GetEntry(control->GetInfoEntry(functionId == 0x810 ? 0 : 1));
    return true;
  }
  void EndInfoTexts() override {
    if (RecipeManager* recipes = ProcessRecipes()) {
      recipes->GetControlRegistry().SetCurrentControl(nullptr);
      recipes->GetControlRegistry().SetCurrentRecipe(Recipe::RecipeControlRegistry::NoRecipe);
    }
  }
};

}  // namespace

KPN::Controls::InfoTextSourceAbs& RecipeInfoTexts() {
  static RecipeInfoTextSource source;
  return source;
}

KPN::Controls::Control* ValueControlMakers::MakeRecipe(const KPN::DeSer::ItemRecord& item) {
  RecipeManager* recipes = ProcessRecipes();
  if (!recipes) return nullptr;
  const KPN::Controls::RecipeRecord record = KPN::Controls::RecipeRecord::Parse(item.record);
  std::vector<uint8_t> bytes(item.record);
  bytes.resize(std::max(bytes.size(), KPN::Controls::RecipeRecord::kSize), 0);
  KPN::Controls::VisualProperties style;
  KPN::Controls::ConvertTextStyle(style, bytes.data() + 20);
  return new KPN::Controls::Recipe(&item.screen, item.header.Data(), KPN::DeSer::FrameSettingsOf(item.screen), record,
                                   style, *recipes, &RememberedListPositions(), &OpenNameKeyboard);
}

}  // namespace Factory
