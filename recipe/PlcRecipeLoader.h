#pragma once
// The PLC's recipe load of the runtime process: the recipe in the slot the
// PLC names is looked up at once, and the entry is loaded on the GUI thread,
// where the recipe manager lives.

#include "recipe/PlcRecipeLoaderAbs.h"

#include <functional>

class RecipeManager;

namespace Recipe {

class PlcRecipeLoader : public PlcRecipeLoaderAbs {
 public:
  // manager: the process's recipe manager at the time of the request (null
  // while there is none).
  explicit PlcRecipeLoader(std::function<RecipeManager*()> manager) : m_manager(std::move(manager)) {}
  bool LoadRecipe(std::uint16_t slot, std::uint16_t entry, const boost::function<void()>& completion) override;

 private:
  std::function<RecipeManager*()> m_manager;
};

}  // namespace Recipe
