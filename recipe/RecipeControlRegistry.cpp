#include "recipe/RecipeControlRegistry.h"

#include "recipe/RecipeControlAbs.h"

#include <algorithm>

namespace Recipe {

void RecipeControlRegistry::Register(const void* control, std::uint16_t recipe) {
    controls_.emplace(control, Record{recipe, false});
}

void RecipeControlRegistry::Register(RecipeControlAbs& control) {
    Register(static_cast<const void*>(&control), control.GetRecipeNumber());
    findable_.push_back(&control);
}

void RecipeControlRegistry::Unregister(const void* control) { controls_.erase(control); }

void RecipeControlRegistry::Unregister(RecipeControlAbs& control) {
    Unregister(static_cast<const void*>(&control));
    findable_.erase(std::remove(findable_.begin(), findable_.end(), &control), findable_.end());
    // A control that goes is no longer the current one.
    if (current_ == &control)
        current_ = nullptr;
}

bool RecipeControlRegistry::MarkOthers(const void* control, std::uint16_t recipe) {
    for (auto& entry : controls_)
        if (entry.first != control && entry.second.recipe == recipe)
            entry.second.refresh = true;
    return true;
}

bool RecipeControlRegistry::NeedsRefresh(const void* control) const {
    const auto found = controls_.find(control);
    return found != controls_.end() && found->second.refresh;
}

void RecipeControlRegistry::ClearRefresh(const void* control) {
    const auto found = controls_.find(control);
    if (found != controls_.end())
        found->second.refresh = false;
}

RecipeControlAbs* RecipeControlRegistry::FindShown(std::uint16_t recipe) const {
    for (RecipeControlAbs* control : findable_)
        if (control->GetRecipeNumber() == recipe && control->IsShown())
            return control;
    return nullptr;
}

}  // namespace Recipe
