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
        : manager_(manager), recipe_(recipe), data_(manager.AcquireRecipeData(recipe))
    {
    }
    ~RecipeDataLease()
    {
        if (data_)
            manager_.ReleaseRecipeData(recipe_);
    }
    RecipeDataLease(const RecipeDataLease&) = delete;
    RecipeDataLease& operator=(const RecipeDataLease&) = delete;

    RecipeData* get() const { return data_; }
    RecipeData* operator->() const { return data_; }
    RecipeData& operator*() const { return *data_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    RecipeManager& manager_;
    std::uint16_t recipe_;
    RecipeData* data_;
};

// Keeps the manager's caller client for the life of a scope and puts the
// one it had back on every way out.
class ScopedFlagRestorer {
public:
    explicit ScopedFlagRestorer(RecipeManager& manager) : manager_(manager), kept_(manager.GetCallerClient()) {}
    ~ScopedFlagRestorer() { manager_.SetCallerClient(kept_); }
    ScopedFlagRestorer(const ScopedFlagRestorer&) = delete;
    ScopedFlagRestorer& operator=(const ScopedFlagRestorer&) = delete;

private:
    RecipeManager& manager_;
    std::uint8_t kept_;
};

}  // namespace Recipe
