/*
 * Builds one recipe in two halves that have to agree: the element and data files that
 * MixRecipeEnvironment writes, and the project record that MixRecipeDefinition wraps. Both use the
 * name "Mix", so a change of it in one half needs the same change in the other.
 */
#include "tests/fuzz/support/RecipeMix.h"

#include "tags/store/ValueManager.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fuzz/support/FuzzFiles.h"

#include <cstdint>
#include <vector>

namespace FuzzSupport {

RecipeManager::Environment MixRecipeEnvironment(const std::string& folder) {
  const std::string dir = ScratchDir() + folder;
  Fixtures::RecipeElementFileSpec spec;
  spec.version = 7;
  spec.entryCount = 4;
  spec.maxNameLength = 8;
  spec.elements = {{"A", 1, 5, 255, 1}, {"B", 2, 8, 255, 2}, {"C", 5, 13, 255, 3}};
  // Each width counts its closing tab: marker 1 + 1, name 8 + 1, then 11 + 1, 6 + 1 and 20 + 1 for
  // A, B and C, together 51. The padded data lines below must keep exactly this length.
  spec.dataLineLength = 2 + 9 + 12 + 7 + 21;
  spec.headerLineLength = 2 + 9 + 2 + 2 + 2;
  const std::vector<std::uint8_t> elements = Fixtures::RecipeElementFileBytes(spec);
  Fixtures::WriteRecipeFiles(dir, "Mix", elements, elements,
                             {"*\tMix     \tA\tB\tC\t", " \tOne     \t          1\t     2\t                    \t",
                              " \tTwo     \t          3\t     4\tab                  \t",
                              " \t        \t          0\t     0\t                    \t",
                              "*\tFour    \t          7\t     8\tcd                  \t"});
  RecipeManager::Environment environment;
  // Captures dir by copy, because the environment outlives this call.
  environment.projectDirectory = [dir] { return dir; };
  return environment;
}

std::unique_ptr<Recipe::RecipeDefinition> MixRecipeDefinition() {
  Fixtures::RecipeRecordSpec spec;
  spec.nameText = 1;
  spec.folderText = 2;
  spec.nameTag = 5;
  const std::vector<std::uint8_t> record = Fixtures::RecipeRecordBytes(spec);
  // Text id 1 gives "Mix" and every other id "data", which is how nameText 1 and folderText 2 get
  // their texts.
  return std::unique_ptr<Recipe::RecipeDefinition>(new Recipe::RecipeDefinition(
      0, record.data(), {}, [](std::uint32_t id) { return id == 1 ? "Mix" : "data"; },
      [](std::int32_t id) { return ValueManager::Instance()->GetValue(static_cast<std::uint32_t>(id)); }, 0));
}

}  // namespace FuzzSupport
