// The recipe control over a real recipe ("Mix": First, the protected
// Locked, Third and two empty slots): its lease of the recipe's working
// object, its rows, the registry that ties two controls of one recipe
// together, and the recipe functions that act through it, with their name
// keyboards and confirmations.
#include "controls/lists/Recipe.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/lists/ListBoxHelper.h"
#include "controls/lists/ListPositions.h"
#include "project/format/DisplayableValue.h"
#include "recipe/RecipeData.h"
#include "recipe/RecipeDefinition.h"
#include "sf/RecipeFunctions.h"
#include "sf/Factory.h"
#include "sf/SpecialFunctions.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/TestScreen.h"
#include "tests/recipe/RecipeProject.h"
#include "utility/WorkQueue.h"

namespace {

using RecipeControl = KPN::Controls::Recipe;
using KPN::Controls::RecipeRecord;
using RecipeTest::MixLine;

const std::uint16_t kNoQuestion = 0xFFFF, kQuestion = 0x0300;

class RecipeControlTest : public RecipeTest::RecipeProject {
 protected:
  void SetUp() override {
    RecipeProject::SetUp();
    WriteMix({MixLine(false, "First", 10, "1.0000000e+00", "abc"), MixLine(true, "Locked", 20, "2.5000000e+00", "lock"),
              MixLine(false, "Third", 30, "3.0000000e+00", "x"), MixLine(false, "", 0, "0.0000000e+00", ""),
              MixLine(false, "", 0, "0.0000000e+00", "")});
    manager.reset(new RecipeManager(Environment()));
    AddRecipe(0, kNoQuestion);
    // Recipe 1 over the same files asks before paste, clear and save as.
    AddRecipe(1, kQuestion);
    KPN::Utility::WorkQueue::Instance().ProcessPending();
  }
  void TearDown() override {
    controls.clear();
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    RecipeProject::TearDown();
  }
  void AddRecipe(std::uint16_t number, std::uint16_t question, std::uint16_t loadQuestion = kNoQuestion,
                 std::uint16_t changedQuestion = kNoQuestion) {
    Fixtures::RecipeRecordSpec spec;
    spec.id = number;
    spec.nameText = 1;
    spec.folderText = 2;
    for (auto& style : spec.fontStyles) style = kNoQuestion;
    spec.fontStyles[2] = spec.fontStyles[3] = spec.fontStyles[5] = question;
    spec.fontStyles[0] = loadQuestion;
    spec.fontStyles[11] = changedQuestion;
    const auto record = Fixtures::RecipeRecordBytes(spec);
    manager->AddRecipe(std::unique_ptr<Recipe::RecipeDefinition>(new Recipe::RecipeDefinition(
        number, record.data(), {}, [](std::uint32_t id) { return id == 1 ? "Mix" : "data"; },
        [](std::int32_t) -> Value* { return nullptr; }, 0)));
  }
  // height and fontSize 0: the list shows all rows, one pixel each.
  RecipeControl& Make(std::uint16_t recipe, uint8_t columns = 0x07, KPN::Controls::ListPositions* positions = nullptr,
                      int16_t height = 100, uint8_t fontSize = 0) {
    ControlRecords::Item item(0, 0, 200, height, 0, 1);
    item.bytes[8] = 5;  // the object index
    RecipeRecord record;
    record.recipeNumber = recipe;
    record.columns = columns;
    KPN::Controls::VisualProperties style;
    style.bytes[KPN::Controls::VisualProperties::kFontSize] = fontSize;
    controls.emplace_back(
        new RecipeControl(&screen, item.bytes.data(), KPN::Controls::TableColors(), record, style, *manager, positions,
                          [this](uint16_t id, KPN::Controls::KeyboardTargetAbs&) { keyboards.push_back(id); }));
    return *controls.back();
  }
  bool Run(SF::SpecialFunctions& table, std::uint16_t id, std::uint16_t recipe, std::uint32_t second = 0) {
    return table.Execute(id, SF::Param(SF::Param::Kind16, recipe), SF::Param(SF::Param::Kind16, second), nullptr,
                         SF::Caller::Screen, 0);
  }
  // The operator types the name into the control's keyboard and confirms.
  static void Enter(RecipeControl& control, const std::string& name) {
    control.GetNameValue()->SetText(name);
    control.EndEditing();
  }
  std::string Name(std::size_t entry) const { return MixFile().at(entry + 1).substr(2, 8); }

  TestScreen screen;
  std::vector<std::unique_ptr<RecipeControl>> controls;
  std::vector<uint16_t> keyboards;
};

TEST_F(RecipeControlTest, ARecipeNumberWithoutRecipeShowsNothingAndTakesNoLease) {
  RecipeControl& control = Make(7);
  EXPECT_EQ(nullptr, control.GetRecipeData());
  EXPECT_EQ(0, control.GetHelper()->GetProvider().GetItemCount());
  EXPECT_EQ(-1, control.GetSelectedEntry());
  EXPECT_EQ(std::vector<std::string>{"Recipe with id < 7 > not found"}, MessageTexts());
  // Everything it is asked refuses quietly.
  EXPECT_FALSE(control.SelectLoadedEntry());
  EXPECT_FALSE(control.Scroll(0x0809));
  EXPECT_EQ(-1, control.NewEntry());
  EXPECT_FALSE(control.ClearEntry(0));
  EXPECT_EQ("", control.GetEntry(0));
}

TEST_F(RecipeControlTest, RowsShareTheLeaseOfTheRecipe) {
  RecipeControl& control = Make(0);
  ASSERT_NE(nullptr, control.GetRecipeData());
  EXPECT_EQ(control.GetRecipeData(), manager->AcquireRecipeData(0));
  manager->ReleaseRecipeData(0);
  EXPECT_EQ(5, control.GetHelper()->GetProvider().GetItemCount());
  struct Case {
    int32_t row;
    int column;
    const char* text;
  } cases[] = {{0, 0, " "}, {1, 0, "*"}, {1, 1, "1"}, {2, 2, "Third"}, {3, 2, ""}, {9, 0, ""}, {-1, 2, ""}};
  for (const Case& c : cases) EXPECT_EQ(c.text, control.CellText(c.row, c.column)) << c.row << "/" << c.column;
}

TEST_F(RecipeControlTest, TwoControlsOfOneRecipeMarkEachOtherAndRefreshOnTheirNextShowing) {
  RecipeControl& a = Make(0);
  RecipeControl& b = Make(0);
  RecipeControl& other = Make(1);
  Recipe::RecipeControlRegistry& registry = manager->GetControlRegistry();
  a.SelectEntry(2);
  Tag(RecipeTest::TempTag).Set(std::int64_t(33));
  ASSERT_TRUE(a.SaveEntry(2));
  EXPECT_EQ(MixLine(false, "Third", 33, "0.0000000e+00", ""), MixFile().at(3));
  const auto key = [](RecipeControl& r) {
    return static_cast<const void*>(static_cast<Recipe::RecipeControlAbs*>(&r));
  };
  EXPECT_FALSE(registry.NeedsRefresh(key(a)));
  EXPECT_TRUE(registry.NeedsRefresh(key(b)));
  EXPECT_FALSE(registry.NeedsRefresh(key(other)));
  b.OnScreenActivated();
  EXPECT_FALSE(registry.NeedsRefresh(key(b)));
  // The first shown control of a recipe is what the functions find.
  EXPECT_EQ(&a, registry.FindShown(0));
  a.SetInvisible(true);
  EXPECT_EQ(&b, registry.FindShown(0));
  EXPECT_EQ(&other, registry.FindShown(1));
  EXPECT_EQ(nullptr, registry.FindShown(3));
}

TEST_F(RecipeControlTest, TheCurrentControlIsForgottenWithTheControl) {
  Recipe::RecipeControlRegistry& registry = manager->GetControlRegistry();
  EXPECT_EQ(Recipe::RecipeControlRegistry::NoRecipe, registry.GetCurrentRecipe());
  RecipeControl& control = Make(0);
  control.SetCurrent();
  EXPECT_EQ(static_cast<Recipe::RecipeControlAbs*>(&control), registry.GetCurrentControl());
  EXPECT_EQ(0, registry.GetCurrentRecipe());
  controls.clear();
  EXPECT_EQ(nullptr, registry.GetCurrentControl());
  EXPECT_EQ(nullptr, registry.FindShown(0));
}

TEST_F(RecipeControlTest, AControlShownAgainWhileTheScreensRestoreTakesBackItsRowAndOffset) {
  // Rows of 25 pixels, two in view.
  KPN::Controls::ListPositions positions;
  positions.SetRemember(true);
  RecipeControl& first = Make(0, 0x07, &positions, 50, 20);
  first.OnScreenActivated();
  ASSERT_EQ(0, first.GetSelectedEntry());
  first.SelectEntry(2);
  EXPECT_EQ(-25, first.GetHelper()->GetOffset());
  first.OnScreenLeft();
  controls.clear();
  // The restore takes the remembered row over the loaded entry and makes it
  // the recipe's selected entry again.
  positions.SetRemember(false);
  positions.SetRestore(true);
  RecipeControl& again = Make(0, 0x07, &positions, 50, 20);
  again.GetRecipeData()->SelectEntry(1);
  again.OnScreenActivated();
  EXPECT_EQ(2, again.GetSelectedEntry());
  EXPECT_EQ(-25, again.GetHelper()->GetOffset());
  EXPECT_EQ("Third", again.GetRecipeData()->GetPreviousName());
  // The restore is the screen's, not the functions': "Select loaded recipe
  // entry" without a loaded entry still goes to the first row.
  again.GetRecipeData()->GetDefinition()->SetCurrentEntryIndex(0xFFFF);
  EXPECT_FALSE(again.SelectLoadedEntry());
  EXPECT_EQ(0, again.GetSelectedEntry());
  controls.clear();
  // Without the restore the control shows the loaded entry.
  positions.SetRestore(false);
  RecipeControl& changedTo = Make(0, 0x07, &positions, 50, 20);
  changedTo.OnScreenActivated();
  EXPECT_EQ(0, changedTo.GetSelectedEntry());
  EXPECT_EQ(0, changedTo.GetHelper()->GetOffset());
  controls.clear();  // before the table it remembers into
}

TEST_F(RecipeControlTest, ThePlcLoadSelectsTheLoadedEntry) {
  RecipeControl& control = Make(0);
  EXPECT_EQ(0, control.GetSelectedEntry());
  ASSERT_TRUE(manager->LoadEntryByPlc(0, 2, nullptr));
  EXPECT_EQ(30, Tag(RecipeTest::TempTag).GetInt64());
  EXPECT_EQ(2, control.GetSelectedEntry());
}

TEST_F(RecipeControlTest, CopyPasteClearAndScrollActOnTheSelectedEntry) {
  auto table = Table();
  RecipeControl& control = Make(0);
  // Without a control of the recipe shown, nothing happens.
  const auto before = MixFile();
  control.SelectEntry(2);
  control.SetInvisible(true);
  Run(*table, 0x0805, 0);
  EXPECT_EQ(before, MixFile());
  control.SetInvisible(false);
  control.SelectEntry(0);
  messages->seen.clear();
  EXPECT_TRUE(Run(*table, 0x0803, 0));
  EXPECT_EQ(0, control.GetMarkedEntry());
  EXPECT_EQ(0, control.GetRecipeData()->GetCopiedEntry());
  // Pasting onto the protected entry is refused.
  control.SelectEntry(1);
  Run(*table, 0x0804, 0);
  EXPECT_EQ(MixLine(true, "Locked", 20, "2.5000000e+00", "lock"), MixFile().at(2));
  EXPECT_EQ(1u, messages->seen.size());
  // Onto the empty slot 3.
  EXPECT_TRUE(Run(*table, 0x0809, 0));
  EXPECT_TRUE(Run(*table, 0x0809, 0));
  EXPECT_EQ(3, control.GetSelectedEntry());
  EXPECT_TRUE(Run(*table, 0x0804, 0));
  EXPECT_NE(std::string::npos, MixFile().at(4).find("abc")) << MixFile().at(4);
  EXPECT_TRUE(Run(*table, 0x0805, 0));
  EXPECT_EQ(std::string::npos, MixFile().at(4).find("abc")) << MixFile().at(4);
  // The user log: copy, copy into the slot, paste, clear with the name it had.
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(19, events[events.size() - 4].first);
  EXPECT_EQ(21, events[events.size() - 3].first);
  EXPECT_EQ(20, events[events.size() - 2].first);
  EXPECT_EQ(17, events.back().first);
  EXPECT_NE("", events.back().second);
  // Last and first entry.
  EXPECT_TRUE(Run(*table, 0x080D, 0));
  EXPECT_EQ(4, control.GetSelectedEntry());
  EXPECT_TRUE(Run(*table, 0x080C, 0));
  EXPECT_EQ(0, control.GetSelectedEntry());
}

TEST_F(RecipeControlTest, AClearAsksFirstWhereTheRecipeSaysAndGoesAheadOnTheAnswer) {
  auto table = Table();
  RecipeControl& control = Make(1);
  control.SelectEntry(2);
  EXPECT_TRUE(Run(*table, 0x0805, 1));
  EXPECT_EQ(0x0805, table->GetPendingConfirmation().id);
  EXPECT_EQ(MixLine(false, "Third", 30, "3.0000000e+00", "x"), MixFile().at(3));
  table->GetPendingConfirmation().answer = 1;
  EXPECT_TRUE(Run(*table, 0x0805, 1));
  EXPECT_EQ(std::string::npos, MixFile().at(3).find("Third"));
  KPN::Utility::WorkQueue::Instance().ProcessPending();
}

TEST_F(RecipeControlTest, SaveAsOpensTheNameKeyboardThenAsksThenSaves) {
  auto table = Table();
  RecipeControl& control = Make(1);
  control.SelectEntry(2);
  // 0x80F: the built-in text keyboard; 0x817: the keyboard its parameter names.
  EXPECT_TRUE(Run(*table, 0x080F, 1));
  EXPECT_TRUE(Run(*table, 0x0817, 1, 4711));
  EXPECT_EQ((std::vector<uint16_t>{0xFEB0, 4711}), keyboards);
  EXPECT_EQ(5, control.GetPendingOperation());
  Enter(control, "Newer");
  // Asked first: nothing saved yet, the operation waits.
  EXPECT_EQ(0x0817, table->GetPendingConfirmation().id);
  EXPECT_EQ("Third   ", Name(2));
  EXPECT_EQ(5, control.GetPendingOperation());
  table->GetPendingConfirmation().answer = 1;
  EXPECT_TRUE(Run(*table, 0x0817, 1, 4711));
  EXPECT_EQ("Newer   ", Name(2));
  EXPECT_EQ(255, control.GetPendingOperation());
  // A refused confirmation drops the operation.
  EXPECT_TRUE(Run(*table, 0x080F, 1));
  Enter(control, "Never");
  table->GetPendingConfirmation().answer = 2;
  EXPECT_TRUE(Run(*table, 0x080F, 1));
  EXPECT_EQ("Newer   ", Name(2));
  EXPECT_EQ(255, control.GetPendingOperation());
  KPN::Utility::WorkQueue::Instance().ProcessPending();
}

TEST_F(RecipeControlTest, SaveAsByATagNamesTheSelectedEntryAfterTheTagsText) {
  auto table = Table();
  static_cast<StringValue&>(Tag(RecipeTest::LabelTag)).SetText("byTag");
  // Without a control of the recipe on the screen nothing is saved.
  const auto before = MixFile();
  Run(*table, 0x0823, 0, RecipeTest::LabelTag);
  EXPECT_EQ(before, MixFile());
  RecipeControl& control = Make(0);
  control.SelectEntry(2);
  Run(*table, 0x0823, 0, RecipeTest::LabelTag);
  EXPECT_EQ("byTag", control.GetEntry(2));
  EXPECT_EQ(0u, Name(2).find("byTag")) << MixFile().at(3);
  // The protected entry refuses it.
  control.SelectEntry(1);
  Run(*table, 0x0823, 0, RecipeTest::LabelTag);
  EXPECT_EQ(MixLine(true, "Locked", 20, "2.5000000e+00", "lock"), MixFile().at(2));
  EXPECT_EQ("Locked", control.GetEntry(1));
}

TEST_F(RecipeControlTest, NewNextNamesTheFirstEmptySlotAndSelectsIt) {
  auto table = Table();
  RecipeControl& control = Make(0);
  EXPECT_TRUE(Run(*table, 0x081F, 0));
  EXPECT_EQ(3, control.GetNewEntryValue());
  Enter(control, "Fresh");
  EXPECT_EQ("Fresh   ", Name(3));
  EXPECT_EQ(3, control.GetSelectedEntry());
  EXPECT_TRUE(Run(*table, 0x081F, 0));
  Enter(control, "Last");
  EXPECT_EQ(4, control.GetSelectedEntry());
  // Full: the new-entry value is -1 and nothing opens.
  keyboards.clear();
  Run(*table, 0x081F, 0);
  EXPECT_EQ(-1, control.GetNewEntryValue());
  EXPECT_TRUE(keyboards.empty());
}

TEST_F(RecipeControlTest, SearchFromTheBeginningOrAnywhereInTheName) {
  auto table = Table();
  RecipeControl& control = Make(0);
  struct Case {
    std::uint16_t id;
    const char* text;
    int32_t found;
  } cases[] = {{0x0814, "hir", 2}, {0x081A, "hir", 0}, {0x081A, "Thi", 2}, {0x0814, "ock", 1}, {0x0814, "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    control.SelectEntry(0);
    ASSERT_TRUE(Run(*table, c.id, 0));
    EXPECT_EQ(c.id == 0x0814 || c.id == 0x081A ? 0xFEB0 : 0, keyboards.back());
    // The search starts on an empty name.
    EXPECT_EQ("", control.GetEnteredName());
    Enter(control, c.text);
    EXPECT_EQ(c.found, control.GetSelectedEntry());
    EXPECT_EQ(255, control.GetPendingOperation());
  }
}

// A manager that keeps the operations asked of it, as a web process's
// manager hands each to its runtime.
class KeepingManager : public RecipeManager {
 public:
  using RecipeManager::RecipeManager;
  bool LoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) override {
    asked.push_back("load " + std::to_string(recipe) + " " + std::to_string(entry));
    return RecipeManager::LoadRecipeEntry(recipe, entry, notify);
  }
  bool PasteRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) override {
    asked.push_back("paste " + std::to_string(recipe) + " " + std::to_string(entry));
    return RecipeManager::PasteRecipeEntry(recipe, entry, notify);
  }
  bool CopyNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify) override {
    asked.push_back("copy next " + std::to_string(recipe) + " " + std::to_string(entry));
    return RecipeManager::CopyNextRecipeEntry(recipe, entry, notify);
  }
  std::vector<std::string> asked;
};

TEST_F(RecipeControlTest, TheKeysOfAControlThatChangeTheFileGoThroughTheRecipeManager) {
  KeepingManager* keeping = new KeepingManager(Environment());
  manager.reset(keeping);
  AddRecipe(0, kNoQuestion);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  auto table = Table();
  RecipeControl& control = Make(0);
  // Load: the control on the screen loaded it; the tags have the entry,
  // the list still selects it.
  control.SelectEntry(2);
  ASSERT_TRUE(Run(*table, 0x0802, 0));
  EXPECT_EQ(30, Tag(RecipeTest::TempTag).GetInt64());
  EXPECT_EQ(2, control.GetSelectedEntry());
  // Copy Third, paste it into the empty slot 3.
  ASSERT_TRUE(Run(*table, 0x0803, 0));
  control.SelectEntry(3);
  ASSERT_TRUE(Run(*table, 0x0804, 0));
  EXPECT_NE(std::string::npos, MixFile().at(4).find("Third")) << MixFile().at(4);
  // Copy next: First into the next empty slot, 4.
  control.SelectEntry(0);
  ASSERT_TRUE(Run(*table, 0x0821, 0));
  EXPECT_NE(std::string::npos, MixFile().at(5).find("abc")) << MixFile().at(5);
  const std::vector<std::string> expected = {"load 0 2", "paste 0 3", "copy next 0 0"};
  EXPECT_EQ(expected, keeping->asked);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
}

TEST_F(RecipeControlTest, ALoadOverChangedValuesAsksItsOwnQuestion) {
  // Recipe 2 asks only before a load that would overwrite changed values.
  AddRecipe(2, kNoQuestion, kNoQuestion, kQuestion);
  auto table = Table();
  RecipeControl& control = Make(2);
  control.SelectEntry(2);
  ASSERT_TRUE(control.ReadRecipe(2, true));
  EXPECT_FALSE(control.ShowsChangedValues());
  // Unchanged: loaded at once.
  control.SelectEntry(0);
  Run(*table, 0x0802, 2);
  EXPECT_EQ(10, Tag(RecipeTest::TempTag).GetInt64());
  EXPECT_EQ(0xFFFF, table->GetPendingConfirmation().id);
  // The operator changed a value the loaded entry holds: asked first.
  Tag(RecipeTest::TempTag).Set(std::int64_t(11));
  EXPECT_TRUE(control.ShowsChangedValues());
  control.SelectEntry(2);
  Run(*table, 0x0802, 2);
  EXPECT_EQ(0x0802, table->GetPendingConfirmation().id);
  EXPECT_EQ(11, Tag(RecipeTest::TempTag).GetInt64());
  // Yes: the entry is loaded over them.
  table->GetPendingConfirmation().answer = 1;
  Run(*table, 0x0802, 2);
  EXPECT_EQ(30, Tag(RecipeTest::TempTag).GetInt64());
  KPN::Utility::WorkQueue::Instance().ProcessPending();
}

}  // namespace
