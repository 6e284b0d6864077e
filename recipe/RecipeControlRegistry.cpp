#include "recipe/RecipeControlRegistry.h"

namespace Recipe {

void RecipeControlRegistry::Register(const void* control, std::uint16_t recipe) {
    controls_.emplace(control, Record{recipe, false});
}

void RecipeControlRegistry::Unregister(const void* control) { controls_.erase(control); }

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

}  // namespace Recipe
