// Costs of one entry's load and save in a recipe of 500 elements and 1,000
// entries: on a recipe object that is kept (a recipe control's way), and
// through the recipe manager, which builds the recipe object for each
// operation and reads its entry list first.
#include "recipe/RecipeData.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeFile.h"
#include "recipe/RecipeManager.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fixtures/TestValueStore.h"

#include "project/values/NumericValue.h"
#include "tags/comm/AssignAndSyncWriteAbs.h"
#include "tags/comm/CommunicationAccess.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <memory>

namespace {

const std::uint32_t Elements = 500;
const std::uint16_t Entries = 1000;

class ApplyingWrite : public Tag::AssignAndSyncWriteAbs {
public:
    bool AssignAndSyncWrite(ValueFormatter&, const std::string&) override { return false; }
    bool UpdateTags(Tag::AssignCommandAbs& command) override { return command.Apply(); }
};

// A project folder with the recipe "Big" and its manager.
struct BigRecipe {
    BigRecipe() {
        store.InsertBucket(0, 1, Elements);
        Fixtures::RecipeElementFileSpec spec;
        spec.entryCount = Entries;
        spec.maxNameLength = 8;
        std::uint32_t headerLength = 2 + 9;
        for (std::uint32_t i = 0; i < Elements; ++i) {
            const std::uint32_t id = 1 + i;
            store.SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<int>(int(i))));
            const std::string name = "E" + std::to_string(i);
            spec.elements.push_back({name, id, 5, 255, static_cast<std::uint8_t>(1 + i % 250)});
            headerLength += static_cast<std::uint32_t>(name.size()) + 1;
        }
        spec.dataLineLength = 2 + 9 + Elements * 12;
        spec.headerLineLength = headerLength;
        ValueStoreAbs::Install(&store);
        Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(boost::make_shared<ApplyingWrite>());
        const auto bytes = Fixtures::RecipeElementFileBytes(spec);
        Fixtures::WriteRecipeFiles(dir.Path(), "Big", bytes, bytes, {});
        Recipe::RecipeFile file;
        file.ReadElementFile(dir.File("appl/Big.ref"), Recipe::ReferenceElementFile);
        file.CreateDataFile(dir.File("data/Big.tab"));

        RecipeManager::Environment environment;
        const std::string project = dir.Path();
        environment.projectDirectory = [project] { return project; };
        manager.reset(new RecipeManager(environment));
        Fixtures::RecipeRecordSpec record;
        record.nameText = 1;
        record.folderText = 2;
        const auto recordBytes = Fixtures::RecipeRecordBytes(record);
        manager->AddRecipe(std::unique_ptr<Recipe::RecipeDefinition>(new Recipe::RecipeDefinition(
            0, recordBytes.data(), {}, [](std::uint32_t id) { return id == 1 ? "Big" : "data"; },
            [](std::int32_t) -> Value* { return nullptr; }, 0)));
    }
    ~BigRecipe() {
        manager.reset();
        Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(nullptr);
        ValueStoreAbs::Install(nullptr);
    }

    Fixtures::TestValueStore store;
    Fixtures::TempDir dir;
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
