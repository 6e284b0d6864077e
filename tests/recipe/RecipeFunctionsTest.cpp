/*
 * Runs the recipe functions the way their callers do: PLC commands through ExecuteFromPlc, script
 * and button calls through Execute, and single RecipeFunction objects called directly. The fixture
 * puts four recipes over one data file, so what a command does through slot 3 can be read from the
 * same lines as a save through recipe 0. Results are checked in the tags, the data file and the
 * recorded messages. A PLC load waits in the shared WorkQueue until ProcessPending runs, which is
 * why completions are counted before and after that call.
 */
#include "sf/RecipeFunctions.h"

#include "recipe/RecipeData.h"
#include "sf/Factory.h"
#include "sf/SpecialFunctions.h"
#include "tests/recipe/RecipeProject.h"
#include "utility/WorkQueue.h"

using Recipe::RecipeFunction;
using RecipeTest::MixLine;

namespace {

class RecipeFunctionsTest : public RecipeTest::RecipeProject {
 protected:
  void SetUp() override {
    RecipeProject::SetUp();
    WriteMix({MixLine(false, "First", 10, "1.0000000e+00", "abc"), MixLine(true, "Locked", 20, "2.5000000e+00", "lock"),
              MixLine(false, "Third", 30, "3.0000000e+00", "x")});
    Manager();
    // Slots 1 to 3 are further recipes over the same files; slot 3 is
    // recipe number 3 with id 3.
    AddMixRecipe(1, 0x0300);  // asks before a save
    AddMixRecipe(2);
    AddMixRecipe(3);
    // The queue is one shared instance, so it is emptied here and a test's own ProcessPending
    // meets only work from that test.
    KPN::Utility::WorkQueue::Instance().ProcessPending();
  }
  std::int64_t Temp() { return Tag(RecipeTest::TempTag).GetInt64(); }
};

TEST_F(RecipeFunctionsTest, PlcLoadCommandLoadsTheEntryOfTheSlotOnTheGuiThread) {
  auto table = Table();
  // A recognizable client number, so that the check after the load can tell whether it was put
  // back.
  manager->SetCallerClient(7);
  int finished = 0;
  // Second parameter 0x0023: entry 2 of the recipe in slot 3.
  table->ExecuteFromPlc(0x0802, SF::Param(), SF::Param(SF::Param::Kind16, 0x0023), 0, [&finished] { ++finished; });
  // The call has only queued the load; a completion counted here would mean it ran on the calling
  // thread.
  EXPECT_EQ(0, finished);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(1, finished);
  EXPECT_EQ(30, Temp());
  EXPECT_EQ(7, manager->GetCallerClient());
  // A slot without recipe: the command is finished at once.
  table->ExecuteFromPlc(0x0802, SF::Param(), SF::Param(SF::Param::Kind16, 0x0025), 0, [&finished] { ++finished; });
  // 0x0025 names slot 5, while only slots 0 to 3 are filled. Nothing is queued, so the count rises
  // without a further ProcessPending.
  EXPECT_EQ(2, finished);
}

// The three commands run in the order they were queued, and the save has to precede the
// protection, since a protected entry refuses a save.
TEST_F(RecipeFunctionsTest, PlcSaveProtectAndRename) {
  auto table = Table();
  Tag(RecipeTest::TempTag).Set(std::int64_t(99));
  static_cast<StringValue&>(Tag(RecipeTest::NameTag)).SetText("Renamed");
  int finished = 0;
  const auto done = [&finished] { ++finished; };
  table->ExecuteFromPlc(0x0801, SF::Param(), SF::Param(SF::Param::Kind16, 0x0023), 0, done);
  table->ExecuteFromPlc(0x0807, SF::Param(), SF::Param(SF::Param::Kind16, 0x0023), 0, done);
  table->ExecuteFromPlc(0x0800, SF::Param(), SF::Param(SF::Param::Kind16, 0x0023), 0, done);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(3, finished);
  // Speed and Label are zero and empty because no entry was loaded first: the save takes all three
  // element tags as they stand, not just the changed Temp.
  EXPECT_EQ(MixLine(true, "Renamed", 99, "0.0000000e+00", ""), MixFile().at(3));
}

TEST_F(RecipeFunctionsTest, ButtonAndScriptFunctionsWithoutRecipeControl) {
  auto table = Table();
  // Calls the function object without the table, which makes its bool result visible to the test.
  const auto run = [this](RecipeFunction::Kind kind, std::uint16_t id, std::uint32_t recipe, std::uint32_t second) {
    SF::Completion none;
    return RecipeFunction(kind, manager.get())(id, SF::Param(SF::Param::Kind16, recipe),
                                               SF::Param(SF::Param::Kind16, second), nullptr, 0, SF::Caller::Script,
                                               none);
  };
  // Load through the table: the entry the second parameter names.
  table->Execute(0x0802, SF::Param(SF::Param::Kind16, 0), SF::Param(SF::Param::Kind16, 2), nullptr, SF::Caller::Script,
                 0);
  EXPECT_EQ(30, Temp());
  // Save: the recipe's current entry (2 now); the protected entry 1 is refused.
  Tag(RecipeTest::TempTag).Set(std::int64_t(31));
  // The empty second parameter leaves the choice to the current entry. Speed and Label keep the
  // values the load put into their tags, so only Temp differs in the file.
  table->Execute(0x0801, SF::Param(SF::Param::Kind16, 0), SF::Param(), nullptr, SF::Caller::Script, 0);
  EXPECT_EQ(MixLine(false, "Third", 31, "3.0000000e+00", "x"), MixFile().at(3));
  manager->SetCurrentEntryIndex(0, 1);
  // The second parameter is 0, an unprotected entry, yet the save is refused: it goes by the
  // current entry 1.
  EXPECT_FALSE(run(RecipeFunction::SaveEntry, 0x0801, 0, 0));
  EXPECT_EQ(std::vector<std::string>{"Execution of function 'Save Recipe Entry' has failed (Write protection) !"},
            MessageTexts());
  // The functions of the recipe control find none and do nothing.
  messages->seen.clear();
  // Taken after the save above, so the comparison covers just the calls in the loop.
  const auto before = MixFile();
  for (RecipeFunction::Kind kind :
       {RecipeFunction::Copy, RecipeFunction::Paste, RecipeFunction::Clear, RecipeFunction::Default,
        RecipeFunction::Scroll, RecipeFunction::SelectLoaded, RecipeFunction::SaveAs, RecipeFunction::Search,
        RecipeFunction::SaveAsNext, RecipeFunction::NewNext, RecipeFunction::CopyNext})
    EXPECT_FALSE(run(kind, 0x0803, 0, 0)) << kind;
  EXPECT_EQ(before, MixFile());
  EXPECT_TRUE(messages->seen.empty());
  // An unknown recipe id.
  EXPECT_FALSE(run(RecipeFunction::LoadEntry, 0x0802, 9, 0));
  EXPECT_FALSE(run(RecipeFunction::ChangeProtection, 0x0800, 9, 0));
}

TEST_F(RecipeFunctionsTest, ButtonSaveAsksFirstAndSavesWithTheAnswer) {
  auto table = Table();
  Tag(RecipeTest::TempTag).Set(std::int64_t(77));
  const SF::Param recipe(SF::Param::Kind16, 1);
  // From a script nothing is asked.
  table->Execute(0x0801, recipe, SF::Param(), nullptr, SF::Caller::Script, 0);
  EXPECT_EQ(MixLine(false, "First", 77, "0.0000000e+00", ""), MixFile().at(1));
  // From a button the question comes first; the answer runs it again.
  Tag(RecipeTest::TempTag).Set(std::int64_t(78));
  table->Execute(0x0801, recipe, SF::Param(), nullptr, SF::Caller::Screen, 0);
  // The first button call only leaves its function id in the pending confirmation; the file still
  // holds 77.
  EXPECT_EQ(0x0801, table->GetPendingConfirmation().id);
  EXPECT_EQ(MixLine(false, "First", 77, "0.0000000e+00", ""), MixFile().at(1));
  // The answer must be stored before the same call is repeated, otherwise the repeat has no answer
  // to act on.
  table->GetPendingConfirmation().answer = 1;
  table->Execute(0x0801, recipe, SF::Param(), nullptr, SF::Caller::Screen, 0);
  EXPECT_EQ(MixLine(false, "First", 78, "0.0000000e+00", ""), MixFile().at(1));
  // Runs what the calls may have left in the queue while the table and the manager still exist.
  KPN::Utility::WorkQueue::Instance().ProcessPending();
}

}  // namespace
