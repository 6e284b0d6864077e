// libFuzzer target for a recipe's data file (".tab", UTF-16 text of
// fixed-width lines): the input is the data file of the recipe "Mix" (three
// entries, whole element files beside it). The start-up check reads it line
// by line and converts it where the lines do not fit; then the recipe's data
// are read as the recipe controls and functions read them: the entry names,
// each entry into the tags, a save and a rename written back. Every outcome
// but a crash, a leak or an undefined operation is fine.
#include "recipe/RecipeData.h"
#include "tags/comm/CommunicationAccess.h"
#include "tests/fuzz/support/FuzzFiles.h"
#include "tests/recipe/RecipeMix.h"
#include "utility/PathFunctions.h"
#include "utility/ShutDownError.h"

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSupport::Silence();
  static Fixtures::TestValueStore* store = [] {
    auto* s = new Fixtures::TestValueStore();
    RecipeTest::AddMixTags(*s);
    ValueStoreAbs::Install(s);
    Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(boost::make_shared<RecipeTest::ApplyingWrite>());
    return s;
  }();
  const std::string project = FuzzSupport::ScratchDir();
  RecipeTest::WriteMix(project, {RecipeTest::MixLine(false, "One", 1, "1.0000000e+00", "a")});
  FuzzSupport::WriteInput("data/Mix.tab", data, size);
  RecipeManager::Environment environment;
  environment.projectDirectory = [project] { return project; };
  environment.freeDiskSpace = [](const std::string&) { return std::uint64_t(1) << 30; };
  RecipeManager manager(environment);
  RecipeTest::AddMixDefinition(manager, *store);
  try {
    manager.CheckRecipe(0, "Mix");
    Recipe::RecipeData recipe(manager, 0);
    if (recipe.IsLoaded()) {
      const std::int32_t count = recipe.GetEntryCount();
      for (std::int32_t i = 0; i < count && i < 64; ++i) {
        recipe.IsProtected(i);
        recipe.ReadRecipeData(i, i == 0);
      }
      recipe.SaveRecipeData(0, 0);
      recipe.RenameEntry(count > 1 ? 1 : 0, "Renamed");
      recipe.ReloadNames();
    }
  } catch (const ShutDownError&) {
  }
  return 0;
}
