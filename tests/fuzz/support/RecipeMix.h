// The recipe "Mix" of tags 1, 2 and 5 with four entries, as the targets of
// the recipe services set it up: its element and data files in a folder of
// the scratch directory, and its project record.
#pragma once

#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"

#include <memory>
#include <string>

namespace FuzzSupport {

// The files in ScratchDir() + folder (ending in "/"); the environment's
// project directory is that folder.
RecipeManager::Environment MixRecipeEnvironment(const std::string& folder);
// The recipe's definition over the installed value manager's tags.
std::unique_ptr<Recipe::RecipeDefinition> MixRecipeDefinition();

}  // namespace FuzzSupport
