#include "recipe/PlcRecipeLoader.h"

#include "recipe/RecipeManager.h"
#include "utility/WorkQueue.h"

namespace Recipe {

bool PlcRecipeLoader::LoadRecipe(std::uint16_t slot, std::uint16_t entry, const boost::function<void()>& completion) {
  // The definitions are fixed once the project is read, so the slot can be
  // looked up on the PLC's thread.
  RecipeManager* manager = m_manager ? m_manager() : nullptr;
  if (!manager || !manager->FindRecipeByPlcIndex(slot)) return false;
  const std::function<RecipeManager*()> find = m_manager;
  KPN::Utility::WorkQueue::Instance().Post([find, slot, entry, completion] {
    if (RecipeManager* current = find())
      current->LoadEntryByPlc(slot, entry, [completion] {
        if (completion) completion();
      });
  });
  return true;
}

}  // namespace Recipe
