#include "recipe/RecipeManager.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/recipe/RecipeTestSupport.h"

#include <map>

#include <gtest/gtest.h>

namespace {

RecipeManager::Environment At(const std::string& dir) {
  RecipeManager::Environment environment;
  environment.projectDirectory = [dir] { return dir; };
  return environment;
}

struct Row {
  int type;
  bool shutDown;
  const char* text;
  SystemMessage::Action action;
};

}  // namespace

TEST(RecipeErrorReport, EveryTypeRaisesItsMessage) {
  const Row rows[] = {
      {8, true, "Error create Recipe data base (t)!", SystemMessage::ActionContinue},
      {9, false, "Error load Recipe tag - read file (t)!", SystemMessage::ActionContinue},
      {10, false, "Error load Recipe description - read file (t)!", SystemMessage::ActionContinue},
      {11, true, "Error can't copy file (t to s)!", SystemMessage::ActionContinue},
      {12, false, "Conversion of recipe t failed!", SystemMessage::ActionContinue},
      {13, false, "Error write Recipe data base (t)!", SystemMessage::ActionContinue},
      {14, false, "Error read Recipe data base (t)!", SystemMessage::ActionContinue},
      {6, false, "Execution of function t has failed (s) !", SystemMessage::ActionContinue},
      {2, false, "Can't find or read from file 't' !", SystemMessage::ActionContinue},
      {16, false, "Can't find or read from file 't' !", SystemMessage::ActionContinue},
      {1, false, "Can't create or write to file 't' !", SystemMessage::ActionContinue},
      {5, false, "The recipe name 't' already exist ! Choose another name.", SystemMessage::ActionContinue},
  };
  RecipeManager manager(At("/p/"));
  for (const Row& row : rows) {
    auto recorder = RecipeTest::RecordMessages();
    manager.SetRecipeError(row.type, "t", row.shutDown, "s");
    EXPECT_TRUE(manager.ShowPendingRecipeError());
    ASSERT_EQ(1u, recorder->seen.size()) << row.type;
    EXPECT_EQ(row.text, recorder->seen[0].text) << row.type;
    EXPECT_EQ(row.action, recorder->seen[0].action) << row.type;
  }
  SystemMessage::ClearObservers();
}

TEST(RecipeErrorReport, CodeAndDiskSpaceNumbers) {
  RecipeManager manager(At("/p/"));
  auto recorder = RecipeTest::RecordMessages();
  manager.ReportRecipeError(7, "Recipe entry not found or recipe not exist", 5);
  manager.ReportRecipeError(0);
  ASSERT_EQ(1u, recorder->seen.size());
  EXPECT_EQ("Recipe entry not found or recipe not exist (5)", recorder->seen[0].text);
  SystemMessage::ClearObservers();
}

TEST(RecipeErrorReport, OtherClientsReportsAreDroppedAndReportsStayStored) {
  RecipeManager manager(At("/p/"));
  auto recorder = RecipeTest::RecordMessages();
  EXPECT_TRUE(manager.ShowRecipeError(3, 12, 0, "x", 0, "", false, true));
  EXPECT_TRUE(recorder->seen.empty());
  manager.ShowRecipeError(255, 12, 0, "x", 0, "", false, true);
  EXPECT_EQ(1u, recorder->seen.size());
  manager.ReportRecipeError(12, std::string("y"));
  manager.ShowPendingRecipeError();
  EXPECT_EQ(3u, recorder->seen.size());
  manager.ClearRecipeError();
  EXPECT_TRUE(manager.ShowPendingRecipeError());
  EXPECT_EQ(3u, recorder->seen.size());
  SystemMessage::ClearObservers();
}

TEST(RecipeDataBasePaths, FolderRulesAndExactNames) {
  RecipeManager manager(At("/proj/"));
  const std::map<std::uint32_t, std::string> table{{1, "Abs"}, {2, "/abs/recipes"}, {3, "Rel"}, {4, "rel/dir"}};
  auto texts = [&table](std::uint32_t id) { return table.at(id); };
  auto noTags = [](std::int32_t) -> Value* { return nullptr; };
  for (std::uint32_t ref : {1u, 3u}) {
    Fixtures::RecipeRecordSpec spec;
    spec.nameText = ref;
    spec.folderText = ref + 1;
    const auto record = Fixtures::RecipeRecordBytes(spec);
    manager.AddRecipe(std::unique_ptr<Recipe::RecipeDefinition>(
        new Recipe::RecipeDefinition(0, record.data(), {}, texts, noTags, 0)));
  }
  std::string out;
  const std::pair<std::string, std::string> rows[] = {
      {"/abs/recipes/Abs.tab", manager.GetDataFilePath(out, "Abs")},
      {"/proj/rel/dir/Rel.tab", manager.GetDataFilePath(out, "Rel")},
      {"/proj/rel/dir/REL.act", manager.GetRecipeFilePath(out, RecipeManager::ActiveFile, "REL")},
      {"/proj/rel/dir/Rel.sav", manager.GetRecipeFilePath(out, RecipeManager::ConversionFile, "Rel")},
      {"/proj/appl/Rel.ref", manager.GetReferenceFilePath(out, "Rel")},
      {"/proj/data/Rel.rmod", manager.GetModifiedMarkerPath(out, "Rel")},
      {"/proj/data/Other.tab", manager.GetDataFilePath(out, "Other")},
      {"/proj/data/Other.act", manager.GetRecipeFilePath(out, 9, "Other")},
  };
  for (const auto& row : rows) EXPECT_EQ(row.first, row.second);
  EXPECT_EQ(2u, manager.GetRecipeCount());
  EXPECT_EQ(manager.GetRecipe(1), manager.FindRecipeByName("rEL"));
  EXPECT_EQ(nullptr, manager.GetRecipe(2));
}
