/*
 * Tracks controls in two stores: a map from address to recipe and refresh flag, and an ordered
 * list of raw pointers for the lookup of a shown control. After a change MarkOthers flags the
 * other controls of that recipe; each can test its flag with NeedsRefresh and drop it with
 * ClearRefresh. A findable control must be unregistered before it is destroyed, because FindShown
 * calls through the stored pointers.
 */
#include "recipe/RecipeControlRegistry.h"

#include "recipe/RecipeControlAbs.h"

#include <algorithm>

namespace Recipe {

void RecipeControlRegistry::Register(const void* control, std::uint16_t recipe) {
  // emplace keeps an existing record, so registering an address again changes neither its recipe
  // nor its flag.
  m_controls.emplace(control, Record{recipe, false});
}

void RecipeControlRegistry::Register(RecipeControlAbs& control) {
  Register(static_cast<const void*>(&control), control.GetRecipeNumber());
  m_findable.push_back(&control);
}

void RecipeControlRegistry::Unregister(const void* control) { m_controls.erase(control); }

void RecipeControlRegistry::Unregister(RecipeControlAbs& control) {
  Unregister(static_cast<const void*>(&control));
  m_findable.erase(std::remove(m_findable.begin(), m_findable.end(), &control), m_findable.end());
  // A control that goes is no longer the current one.
  if (m_current == &control) m_current = nullptr;
}

bool RecipeControlRegistry::MarkOthers(const void* control, std::uint16_t recipe) {
  for (auto& entry : m_controls)
    if (entry.first != control && entry.second.recipe == recipe) entry.second.refresh = true;
  return true;
}

bool RecipeControlRegistry::NeedsRefresh(const void* control) const {
  const auto found = m_controls.find(control);
  return found != m_controls.end() && found->second.refresh;
}

void RecipeControlRegistry::ClearRefresh(const void* control) {
  const auto found = m_controls.find(control);
  if (found != m_controls.end()) found->second.refresh = false;
}

RecipeControlAbs* RecipeControlRegistry::FindShown(std::uint16_t recipe) const {
  for (RecipeControlAbs* control : m_findable)
    if (control->GetRecipeNumber() == recipe && control->IsShown()) return control;
  return nullptr;
}

}  // namespace Recipe
