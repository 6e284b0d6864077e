/*
 * Drives RecipeManager directly, without the function table, and checks its loads, saves, copies
 * and leases on one project. Each operation returns a bool, and the tests compare its effect with
 * the Temp tag, the lines of the data file, the recorded messages and the user-log events. The
 * recorders keep adding to their lists, so a test clears them before the step it wants to look at
 * alone. Entry n of the recipe is line n + 1 of the file.
 */
#include "recipe/RecipeManager.h"

#include "recipe/RecipeData.h"
#include "tests/recipe/RecipeProject.h"

using RecipeTest::MixLine;

namespace {

class RecipeManagerTest : public RecipeTest::RecipeProject {
 protected:
  // Entry 1 is protected and entry 2 is the only empty one; the tests for refused saves and for
  // the functions that look for the next empty entry rely on both.
  void SetUp() override {
    RecipeProject::SetUp();
    WriteMix({MixLine(false, "First", 10, "1.0000000e+00", "abc"), MixLine(true, "Locked", 20, "2.5000000e+00", "lock"),
              MixLine(false, "", 0, "0.0000000e+00", ""), MixLine(false, "abc", 30, "1.2345680e+03", "x")});
    Manager();
  }
  std::int64_t Temp() { return Tag(RecipeTest::TempTag).GetInt64(); }
};

// Leases are counted: two acquires and one release leave one lease, so the mark set on the object
// is still there for the third acquire. The last two releases bring the count back to zero.
TEST_F(RecipeManagerTest, LeasesShareOneObjectUntilTheLastRelease) {
  Recipe::RecipeData* first = manager->AcquireRecipeData(0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, manager->AcquireRecipeData(0));
  manager->ReleaseRecipeData(0);
  first->MarkCopied(3, false);
  EXPECT_EQ(3, manager->AcquireRecipeData(0)->GetCopiedEntry());
  manager->ReleaseRecipeData(0);
  manager->ReleaseRecipeData(0);
  // A number the project does not have gets no lease and no report.
  EXPECT_EQ(nullptr, manager->AcquireRecipeData(1));
  EXPECT_TRUE(messages->seen.empty());
}

TEST_F(RecipeManagerTest, LoadsWithoutRecipeControl) {
  // Without a recipe control on the screen, the recipe's entry 0.
  ASSERT_TRUE(manager->LoadRecipeEntry(0, 3, true));
  EXPECT_EQ(30, Temp());
  // Temp returns to 10 although entry 3 was loaded just before, so LoadRecipe does not repeat the
  // last loaded entry.
  ASSERT_TRUE(manager->LoadRecipe(0, true));
  EXPECT_EQ(10, Temp());
  // The current entry by 0xFFFF.
  ASSERT_TRUE(manager->SetCurrentEntryIndex(0, 3));
  ASSERT_TRUE(manager->LoadRecipeEntry(0, 0xFFFF, true));
  EXPECT_EQ(30, Temp());
  EXPECT_TRUE(messages->seen.empty());
}

// One failing call with its label for the test output and the complete list of messages it must
// raise, in order. An empty list means that the call fails silently.
struct Failing {
  const char* what;
  std::function<bool(RecipeManager&)> run;
  std::vector<std::string> texts;
};

// Where the cause has a message of its own, it comes first and the message of the called function
// follows; a missing recipe raises the latter alone.
TEST_F(RecipeManagerTest, FailuresRaiseTheFunctionsMessage) {
  const std::vector<Failing> cases = {
      {"load of a missing entry",
       [](RecipeManager& m) { return m.LoadRecipeEntry(0, 9, true); },
       {"Recipe entry not found or recipe not exist (9)", "'Load' recipe function failed"}},
      {"load of a missing recipe",
       [](RecipeManager& m) { return m.LoadRecipe(7, true); },
       {"'Load' recipe function failed"}},
      {"rename to a missing entry",
       [](RecipeManager& m) { return m.ChangeEntryName(0, 9, "x", true); },
       {"Recipe entry not found or recipe not exist (9)", "'Change Entry Name' recipe function failed"}},
      {"save-and-load of a protected entry",
       [](RecipeManager& m) { return m.SaveAsLoadRecipeEntry(0, 1, "x", true); },
       {"Execution of function 'Save Recipe Entry' has failed (Write protection) !",
        "'Save As Load Recipe' recipe function failed"}},
      {"save as by a tag without recipe control",
       [](RecipeManager& m) { return m.SaveAsRecipeEntryVar(0, 2, 0x823, RecipeTest::LabelTag, true); },
       {}},
  };
  for (const Failing& c : cases) {
    // Without this the messages of the earlier cases would be part of the comparison.
    messages->seen.clear();
    EXPECT_FALSE(c.run(*manager)) << c.what;
    EXPECT_EQ(c.texts, MessageTexts()) << c.what;
  }
}

TEST_F(RecipeManagerTest, EntryOperationsThroughTheManager) {
  static_cast<StringValue&>(Tag(RecipeTest::LabelTag)).SetText("byTag");
  // The new entry goes to entry 2, the only empty one. LabelTag supplies the name and is also an
  // element of the recipe, so "byTag" appears in both the name and the label cell.
  ASSERT_TRUE(manager->SaveAsNextRecipeEntryVar(0, 0x824, RecipeTest::LabelTag, true));
  EXPECT_EQ(MixLine(false, "byTag", 0, "0.0000000e+00", "byTag"), MixFile().at(3));
  // Copy to next: no empty entry is left.
  EXPECT_FALSE(manager->CopyNextRecipeEntry(0, 0, true));
  EXPECT_EQ(std::vector<std::string>{"Execution of function 'Copy to next' has failed (No empty Recipe Entry) !"},
            MessageTexts());
  // Makes entry 2 empty again, so that the same kind of copy that was just refused now finds a
  // place.
  ASSERT_TRUE(manager->ClearRecipeEntry(0, 2, true));
  // Drops the events of the steps above; the comparison below expects the copy's event alone.
  events.clear();
  ASSERT_TRUE(manager->CopyNextRecipeEntry(0, 3, true));
  EXPECT_EQ(MixLine(false, "abc", 30, "1.2345680e+03", "x"), MixFile().at(3));
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{21, "abc"}}), events);
  ASSERT_TRUE(manager->SearchRecipeEntry(0, "ab", 101, true));
  ASSERT_TRUE(manager->ChangeRecipeProtection(0, 0, true));
  // The protection mark is the first character of a line, and entry 0 had a blank there.
  EXPECT_EQ('*', MixFile().at(1)[0]);
  EXPECT_TRUE(manager->CopyRecipeEntry(0, 3, true));
}

TEST_F(RecipeManagerTest, PlcLoadBySlotReportsToEveryProcessAndRestoresTheCaller) {
  // Four recipes; slot 3 is recipe number 3 (with the files of Mix).
  for (std::uint16_t number = 1; number < 4; ++number) AddMixRecipe(number);
  manager->SetCallerClient(4);
  int completions = 0;
  std::uint8_t during = 0;
  const std::uint16_t word = 0x0023;
  // The low four bits of the word are the slot and the rest is the entry: 0x0023 gives slot 3 and
  // entry 2. The completion runs inside the call, so it may capture locals by reference.
  ASSERT_TRUE(manager->LoadEntryByPlc(word & 0x000F, word >> 4, [&] {
    ++completions;
    during = manager->GetCallerClient();
  }));
  EXPECT_EQ(1, completions);
  // While the load runs the caller is 255 in place of 4, and the old number is back once the call
  // returns.
  EXPECT_EQ(255, during);
  EXPECT_EQ(4, manager->GetCallerClient());
  EXPECT_EQ(0, Temp());  // entry 2 holds zeros
  // A failed load runs no completion, now or later.
  EXPECT_FALSE(manager->LoadEntryByPlc(3, 9, [&] { ++completions; }));
  // An empty completion is accepted, and the load still reaches the tags.
  ASSERT_TRUE(manager->LoadEntryByPlc(3, 3, nullptr));
  EXPECT_EQ(1, completions);
  EXPECT_EQ(4, manager->GetCallerClient());
  EXPECT_EQ(30, Temp());
  // Slots beyond the recipes, and beyond 15, name none.
  EXPECT_EQ(nullptr, manager->FindRecipeByPlcIndex(4));
  EXPECT_EQ(nullptr, manager->FindRecipeByPlcIndex(16));
  // Slot 16 does not fit into four bits; it is refused and not wrapped round to slot 0.
  EXPECT_FALSE(manager->LoadEntryByPlc(16, 0, nullptr));
}

}  // namespace
