// One lease of a recipe's working object for the life of a scope: every
// return and every exception gives it back.
#pragma once

#include "recipe/RecipeManager.h"

#include <cstdint>

namespace Recipe {

class RecipeData;

class RecipeDataLease {
 public:
  RecipeDataLease(RecipeManager& manager, std::uint16_t recipe)
      : m_manager(manager), m_recipe(recipe), m_data(manager.AcquireRecipeData(recipe)) {}
  ~RecipeDataLease() {
    if (m_data) m_manager.ReleaseRecipeData(m_recipe);
  }
  RecipeDataLease(const RecipeDataLease&) = delete;
  RecipeDataLease& operator=(const RecipeDataLease&) = delete;

  RecipeData* get() const { return m_data; }
  RecipeData* operator->() const { return m_data; }
  RecipeData& operator*() const { return *m_data; }
  explicit operator bool() const { return m_data != nullptr; }

 private:
  RecipeManager& m_manager;
  std::uint16_t m_recipe;
  RecipeData* m_data;
};

// Keeps the manager's caller client for the life of a scope and puts the
// one it had back on every way out.
class ScopedFlagRestorer {
 public:
  explicit ScopedFlagRestorer(RecipeManager& manager) : m_manager(manager), m_kept(manager.GetCallerClient()) {}
  ~ScopedFlagRestorer() { m_manager.SetCallerClient(m_kept); }
  ScopedFlagRestorer(const ScopedFlagRestorer&) = delete;
  ScopedFlagRestorer& operator=(const ScopedFlagRestorer&) = delete;

 private:
  RecipeManager& m_manager;
  std::uint8_t m_kept;
};

}  // namespace Recipe
