#include "recipe/RecipeData.h"

#include "tests/recipe/RecipeProject.h"

#include "utility/FileFunctions.h"

#include <functional>

using Recipe::RecipeData;
using RecipeTest::MixLine;

namespace {

const std::string Protected = "Execution of function 'Save Recipe Entry' has failed (Write protection) !";

class RecipeDataTest : public RecipeTest::RecipeProject {
 protected:
  void SetUp() override {
    RecipeProject::SetUp();
    WriteDefaultMix();
  }
  void WriteDefaultMix() {
    WriteMix({MixLine(false, "First", 10, "1.0000000e+00", "abc"), MixLine(true, "Locked", 20, "2.5000000e+00", "lock"),
              MixLine(false, "", 0, "0.0000000e+00", ""), MixLine(false, "abc", 30, "1.2345680e+03", "x"),
              MixLine(false, "cab", 40, "-5.0000000e-01", "y")});
  }
  RecipeData& Data(bool nameRequired = false, bool unique = false, std::vector<Fixtures::RecipeRangeSpec> ranges = {}) {
    Manager(nameRequired, unique, ranges);
    data.reset(new RecipeData(*manager, 0));
    return *data;
  }
  std::unique_ptr<RecipeData> data;
};

TEST_F(RecipeDataTest, ListsTheEntriesOfTheDataFile) {
  RecipeData& d = Data();
  ASSERT_TRUE(d.IsLoaded());
  ASSERT_EQ(5, d.GetEntryCount());
  EXPECT_EQ("Locked", d.GetEntryName(1));
  EXPECT_TRUE(d.IsProtected(1));
  EXPECT_FALSE(d.IsProtected(0));
  EXPECT_EQ("", d.GetEntryName(9));
  EXPECT_EQ("First", d.GetCurrentEntryName());
}

TEST_F(RecipeDataTest, LoadPutsTheLineIntoTheTagsAndMakesItCurrent) {
  RecipeData& d = Data();
  ASSERT_TRUE(d.ReadRecipeData(3, true));
  EXPECT_EQ(30, Tag(RecipeTest::TempTag).GetInt64());
  EXPECT_FLOAT_EQ(1234.568f, static_cast<float>(Tag(RecipeTest::SpeedTag).GetDouble()));
  EXPECT_EQ("x", Text(RecipeTest::LabelTag));
  EXPECT_EQ(3, Tag(RecipeTest::IndexTag).GetInt64());
  EXPECT_EQ("abc", Text(RecipeTest::NameTag));
  EXPECT_EQ(3, d.GetDefinition()->GetCurrentEntry());
  EXPECT_TRUE(d.GetDefinition()->IsLoaded());
  EXPECT_EQ((std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0, 3}}), stored);
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{13, "abc"}, {14, "abc"}}), events);
  // The current entry by its index, and a completion that runs once.
  int completions = 0;
  d.SetCompletion([&completions] { ++completions; });
  ASSERT_TRUE(d.ReadRecipeData(RecipeData::CurrentEntry, false));
  ASSERT_TRUE(d.ReadRecipeData(0, false));
  EXPECT_EQ(1, completions);
  EXPECT_EQ(10, Tag(RecipeTest::TempTag).GetInt64());
}

TEST_F(RecipeDataTest, EntryIndexesOutsideTheListFail) {
  RecipeData& d = Data();
  EXPECT_FALSE(d.CheckEntryIndex(-1));
  EXPECT_TRUE(messages->seen.empty());
  EXPECT_FALSE(d.ReadRecipeData(5, true));
  ASSERT_EQ(1u, messages->seen.size());
  EXPECT_EQ("Recipe entry not found or recipe not exist (5)", messages->seen[0].text);
  // A recipe number without definition.
  RecipeData none(*manager, 4);
  EXPECT_EQ(0, none.GetEntryCount());
  EXPECT_EQ("---", none.GetCurrentEntryName());
  EXPECT_FALSE(none.SaveRecipeData(0, Recipe::TagValues));
  EXPECT_EQ("Recipe with id < 4 > not found", messages->seen.at(1).text);
}

TEST_F(RecipeDataTest, SaveTakesTheTagsAndTouchesTheMarker) {
  RecipeData& d = Data();
  Tag(RecipeTest::TempTag).Set(std::int64_t(-7));
  Tag(RecipeTest::SpeedTag).Set(1234.568);
  static_cast<StringValue&>(Tag(RecipeTest::LabelTag)).SetText("tab\there");
  ASSERT_TRUE(d.SaveEntry(Recipe::ActionSave, 2, "New\tname"));
  // TAB, CR and LF become blanks, so the line keeps its width.
  EXPECT_EQ(" \tNew name\t         -7\t 1.2345680e+03\ttab here\t", MixFile().at(3));
  // Byte for byte: the other lines untouched, UTF-16LE with its mark.
  const std::string golden = dir.File("golden.tab");
  Fixtures::WriteRecipeDataFile(
      golden,
      {RecipeTest::MixHeader(), MixLine(false, "First", 10, "1.0000000e+00", "abc"),
       MixLine(true, "Locked", 20, "2.5000000e+00", "lock"), " \tNew name\t         -7\t 1.2345680e+03\ttab here\t",
       MixLine(false, "abc", 30, "1.2345680e+03", "x"), MixLine(false, "cab", 40, "-5.0000000e-01", "y")});
  EXPECT_EQ(Fixtures::ReadBytes(golden), Fixtures::ReadBytes(dir.File("data/Mix.tab")));
  EXPECT_TRUE(KPN::Utility::PathExists(dir.File("data/Mix.rmod")));
  EXPECT_EQ((std::vector<std::pair<int, std::string>>{{15, "New name"}}), events);
}

struct SaveCase {
  int mode;
  bool saved;
};

TEST_F(RecipeDataTest, ProtectedEntriesAreOnlyRewrittenWithTheirFileValues) {
  for (const SaveCase c : {SaveCase{Recipe::TagValues, false}, SaveCase{Recipe::DefaultValues, false},
                           SaveCase{Recipe::ClearedEntry, false}, SaveCase{Recipe::KeepFileValues, true}}) {
    messages->seen.clear();
    RecipeData& d = Data();
    EXPECT_EQ(c.saved, d.SaveRecipeData(1, c.mode)) << c.mode;
    EXPECT_EQ(c.saved ? std::vector<std::string>{} : std::vector<std::string>{Protected}, MessageTexts());
    EXPECT_EQ(MixLine(true, "Locked", 20, "2.5000000e+00", "lock"), MixFile().at(2));
  }
}

// One row per entry operation: what it does to entry 2 or 3 and the line
// and user-log events it leaves.
struct Operation {
  const char* what;
  std::function<bool(RecipeData&)> run;
  std::string line;  // of the entry changed
  int entry;
  std::vector<std::pair<int, std::string>> events;
};

TEST_F(RecipeDataTest, EntryOperations) {
  const std::string defaults = MixLine(false, "", 0, "0.0000000e+00", "");
  const std::vector<Operation> operations = {
      {"save as",
       [](RecipeData& d) { return d.SaveEntry(Recipe::ActionSaveAsToNext, 2, "Kept"); },
       MixLine(false, "Kept", 5, "5.0000000e-01", "tag"),
       2,
       {{15, "Kept"}}},
      {"save to next",
       [](RecipeData& d) { return d.SaveEntry(Recipe::ActionSaveToNext, 2, "Next"); },
       MixLine(false, "Next", 5, "5.0000000e-01", "tag"),
       2,
       {{23, "Next"}}},
      {"new",
       [](RecipeData& d) { return d.NewEntry(Recipe::ActionNewToNext, 2, "Fresh"); },
       MixLine(false, "Fresh", 0, "0.0000000e+00", ""),
       2,
       {{22, "Fresh"}}},
      {"copy",
       [](RecipeData& d) { return d.CopyEntry(0, 2); },
       MixLine(false, "First", 10, "1.0000000e+00", "abc"),
       2,
       {}},
      {"paste",
       [](RecipeData& d) {
         d.MarkCopied(3, true);
         return d.CopyEntry(d.GetCopiedEntry(), 2);
       },
       MixLine(false, "abc", 30, "1.2345680e+03", "x"),
       2,
       {{19, "abc"}}},
      {"clear", [](RecipeData& d) { return d.SaveRecipeData(3, Recipe::ClearedEntry); }, defaults, 3, {}},
      {"restore defaults",
       [](RecipeData& d) { return d.SaveRecipeData(3, Recipe::DefaultValues); },
       MixLine(false, "abc", 0, "0.0000000e+00", ""),
       3,
       {}},
      {"rename",
       [](RecipeData& d) { return d.RenameEntry(3, "Renamed"); },
       MixLine(false, "Renamed", 30, "1.2345680e+03", "x"),
       3,
       {{18, "abc\tRenamed"}}},
      {"protect",
       [](RecipeData& d) { return d.ToggleProtection(3); },
       MixLine(true, "abc", 30, "1.2345680e+03", "x"),
       3,
       {{24, "abc"}}},
  };
  for (const Operation& op : operations) {
    WriteDefaultMix();
    messages->seen.clear();
    events.clear();
    Tag(RecipeTest::TempTag).Set(std::int64_t(5));
    Tag(RecipeTest::SpeedTag).Set(0.5);
    static_cast<StringValue&>(Tag(RecipeTest::LabelTag)).SetText("tag");
    RecipeData& d = Data();
    ASSERT_TRUE(op.run(d)) << op.what << ": " << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(op.line, MixFile().at(op.entry + 1)) << op.what;
    EXPECT_EQ(op.events, events) << op.what;
    EXPECT_TRUE(messages->seen.empty()) << op.what;
    // The list follows the file.
    RecipeData again(*manager, 0);
    EXPECT_EQ(again.GetEntryName(op.entry), d.GetEntryName(op.entry)) << op.what;
  }
}

TEST_F(RecipeDataTest, FailuresNameTheirAction) {
  RecipeData& d = Data(true, true);
  struct Case {
    const char* what;
    std::function<bool()> run;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"paste onto protected", [&] { return !d.IsBlockedForFunction(1, 0x0804); },
       "Execution of function 'Paste Recipe Entry' has failed (Write protection) !"},
      {"rename protected", [&] { return !d.IsBlockedForFunction(1, 0x0807); },
       "Execution of function 'Change Recipe Name Entry' has failed (Write protection) !"},
      {"empty name", [&] { return d.SaveEntry(Recipe::ActionSave, 2, "  "); }, "Can't save recipe with empty name !"},
      {"name of another entry", [&] { return d.RenameEntry(0, "ABC"); },
       "The recipe name 'ABC' already exist ! Choose another name."},
  };
  for (const Case& c : cases) {
    messages->seen.clear();
    EXPECT_FALSE(c.run()) << c.what;
    EXPECT_EQ(std::vector<std::string>{c.message}, MessageTexts()) << c.what;
  }
  EXPECT_EQ("Unknown recipe action", RecipeData::GetActionName(6));
  EXPECT_EQ("Unknown recipe action", RecipeData::GetActionName(254));
  EXPECT_EQ("'Copy to next'", RecipeData::GetActionName(253));
}

TEST_F(RecipeDataTest, FirstEmptyEntrySkipsProtectedOnes) {
  WriteMix({MixLine(false, "A", 1, "1.0000000e+00", ""), MixLine(true, "", 2, "1.0000000e+00", ""),
            MixLine(false, "", 3, "1.0000000e+00", "")});
  RecipeData& d = Data();
  EXPECT_EQ(2, d.FindFirstEmptyEntry(Recipe::ActionSaveAsToNext));
  ASSERT_TRUE(d.SetEntryName(2, "B"));
  EXPECT_EQ(-1, d.FindFirstEmptyEntry(Recipe::ActionSaveAsToNext));
  EXPECT_EQ(std::vector<std::string>{"Execution of function 'Save As to next' has failed (No empty Recipe Entry) !"},
            MessageTexts());
}

TEST_F(RecipeDataTest, ProtectionFollowsTheRanges) {
  // Entry 3 may be protected only while tag 5 (the index tag, 0) is set.
  RecipeData& d = Data(false, false, {{3, 3, RecipeTest::IndexTag, true, 0, -1}});
  const std::vector<std::string> before = MixFile();
  EXPECT_FALSE(d.ToggleProtection(3));
  EXPECT_FALSE(d.IsProtected(3));
  EXPECT_EQ(before, MixFile());
  Tag(RecipeTest::IndexTag).Set(std::int64_t(1));
  EXPECT_TRUE(d.SetProtection(3, 2));
  EXPECT_TRUE(d.IsProtected(3));
}

TEST_F(RecipeDataTest, SearchByPrefixOrContainedText) {
  RecipeData& d = Data();
  ASSERT_TRUE(d.Search("ab", true));
  EXPECT_EQ(3, d.GetSearchPosition());
  EXPECT_FALSE(d.SearchNext(true));
  ASSERT_TRUE(d.Search("ab", false));
  EXPECT_EQ(3, d.GetSearchPosition());
  ASSERT_TRUE(d.SearchNext(false));
  EXPECT_EQ(4, d.GetSearchPosition());
  EXPECT_FALSE(d.Search("AB", false));
  EXPECT_EQ(-1, d.GetSearchPosition());
  EXPECT_FALSE(d.SearchNext(false));
}

TEST_F(RecipeDataTest, CopyOntoItselfLoadsTheEntry) {
  RecipeData& d = Data();
  ASSERT_TRUE(d.CopyEntry(3, 3));
  EXPECT_EQ(30, Tag(RecipeTest::TempTag).GetInt64());
  EXPECT_EQ(3, d.GetDefinition()->GetCurrentEntry());
}

TEST_F(RecipeDataTest, NestedBusyGuardsShareOneAnimation) {
  struct Counting : Recipe::LoadingAnimationAbs {
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    int starts = 0, stops = 0;
  };
  Manager();
  auto animation = std::make_shared<Counting>();
  manager->SetLoadingAnimation(animation);
  {
    Recipe::RecipeBusyIndicator outer(*manager, true);
    {
      Recipe::RecipeBusyIndicator inner(*manager, true);
      Recipe::RecipeBusyIndicator quiet(*manager, false);
      EXPECT_EQ(2, Recipe::RecipeBusyIndicator::ActiveCount());
    }
    EXPECT_EQ(0, animation->stops);
  }
  EXPECT_EQ(1, animation->starts);
  EXPECT_EQ(1, animation->stops);
}

}  // namespace

namespace {

// Damaged data files: whatever the bytes, the operations answer and the
// process goes on.
TEST_F(RecipeDataTest, DamagedDataFilesNeverCrash) {
  const std::string line = MixLine(false, "First", 10, "1.0000000e+00", "abc");
  const std::vector<std::vector<std::uint8_t>> variants = {
      {},
      {0xFF, 0xFE},
      {0xFF, 0xFE, 'x'},
      {0xFE, 0xFF, 0, 'a', 0, '\t'},
      {0xFF, 0xFE, '\t', 0, '\t', 0, 0xD8, 0xD8, '\r', 0, '\n', 0},
      std::vector<std::uint8_t>(300, 0xD8),
  };
  for (std::size_t v = 0; v < variants.size() + 2; ++v) {
    if (v < variants.size()) {
      Fixtures::WriteBytes(dir.File("data/Mix.tab"), variants[v]);
    } else {
      // The header and a line cut short, or without its TABs.
      Fixtures::WriteRecipeDataFile(dir.File("data/Mix.tab"),
                                    {RecipeTest::MixHeader(), v == variants.size() ? line.substr(0, 20) : "x y z"});
    }
    messages->seen.clear();
    RecipeData& d = Data();
    EXPECT_LE(d.GetEntryCount(), 1) << v;
    EXPECT_FALSE(d.ReadRecipeData(0, true) && d.ReadRecipeData(1, true)) << v;
    d.SaveRecipeData(0, Recipe::TagValues);
    d.ReloadNames();
    EXPECT_GE(d.FindFirstEmptyEntry(Recipe::ActionSaveAsToNext), -1) << v;
  }
}

}  // namespace
