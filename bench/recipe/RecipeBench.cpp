// Costs of one entry's load and save in a recipe of 500 elements and 1,000
// entries: on a recipe object that is kept (a recipe control's way), and
// through the recipe manager, which builds the recipe object for each
// operation and reads its entry list first.
#include "bench/recipe/BigRecipe.h"
#include "recipe/RecipeData.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const std::uint16_t Entries = Bench::BigRecipeFiles::Entries;

// Big and the runtime's manager of it.
struct BigRecipe : Bench::BigRecipeFiles {
  BigRecipe() : manager(new RecipeManager(Environment())) { manager->AddRecipe(Definition()); }
  ~BigRecipe() { manager.reset(); }

  std::unique_ptr<RecipeManager> manager;
};

void LoadEntry(benchmark::State& state) {
  BigRecipe recipe;
  Recipe::RecipeData data(*recipe.manager, 0);
  std::int32_t entry = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(data.ReadRecipeData(entry, false));
    entry = (entry + 397) % Entries;
  }
}
BENCHMARK(LoadEntry)->Unit(benchmark::kMillisecond);

void SaveEntry(benchmark::State& state) {
  BigRecipe recipe;
  Recipe::RecipeData data(*recipe.manager, 0);
  std::int32_t entry = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(data.SaveRecipeData(entry, Recipe::TagValues));
    entry = (entry + 397) % Entries;
  }
}
BENCHMARK(SaveEntry)->Unit(benchmark::kMillisecond);

void LoadEntryThroughManager(benchmark::State& state) {
  BigRecipe recipe;
  std::uint16_t entry = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(recipe.manager->LoadRecipeEntry(0, entry, true));
    entry = static_cast<std::uint16_t>((entry + 397) % Entries);
  }
}
BENCHMARK(LoadEntryThroughManager)->Unit(benchmark::kMillisecond);

void SaveEntryThroughManager(benchmark::State& state) {
  BigRecipe recipe;
  std::uint16_t entry = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(recipe.manager->SaveRecipe(0, entry, true));
    entry = static_cast<std::uint16_t>((entry + 397) % Entries);
  }
}
BENCHMARK(SaveEntryThroughManager)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
