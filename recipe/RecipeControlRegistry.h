#pragma once
// Every recipe control that exists, with the recipe it shows and whether it
// must re-read its list because another control changed that recipe; and
// the runtime's current recipe control and recipe, which the information
// texts of keyboards name.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Recipe {

class RecipeControlAbs;

class RecipeControlRegistry {
 public:
  static constexpr std::uint16_t NoRecipe = 0xFFFF;

  void Register(const void* control, std::uint16_t recipe);
  // A control the recipe functions can find; registered under its recipe.
  void Register(RecipeControlAbs& control);
  void Unregister(const void* control);
  void Unregister(RecipeControlAbs& control);
  // Flags every other control of the recipe; the changing one is left out.
  bool MarkOthers(const void* control, std::uint16_t recipe);
  bool NeedsRefresh(const void* control) const;
  void ClearRefresh(const void* control);

  // The first control of the recipe on the screen the operator sees; null
  // when none is shown.
  RecipeControlAbs* FindShown(std::uint16_t recipe) const;

  void SetCurrentControl(RecipeControlAbs* control) { m_current = control; }
  RecipeControlAbs* GetCurrentControl() const { return m_current; }
  void SetCurrentRecipe(std::uint16_t recipe) { m_currentRecipe = recipe; }
  std::uint16_t GetCurrentRecipe() const { return m_currentRecipe; }

 private:
  struct Record {
    std::uint16_t recipe;
    bool refresh;
  };
  std::unordered_map<const void*, Record> m_controls;
  // In the order they were made: the first shown one answers.
  std::vector<RecipeControlAbs*> m_findable;
  RecipeControlAbs* m_current = nullptr;
  std::uint16_t m_currentRecipe = NoRecipe;
};

}  // namespace Recipe
