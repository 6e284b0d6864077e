/*
 * Runs the recipe check of a project start against real files in a temporary folder. appl/Mix.ref
 * is the layout the project wants, data/Mix.act the layout the stored data were written with, and
 * data/Mix.tab the entries, one line each below a header. If the two layouts differ, the check
 * converts the table and then copies the reference over the stored layout, so the next start finds
 * them equal. Tests write these files first, run the manager, then compare the lines, the progress
 * texts and the messages.
 */
#include "recipe/RecipeData.h"

#include "utility/ByteOrder.h"
#include "recipe/RecipeManager.h"

#include "tests/fixtures/KillAtRandom.h"
#include "tests/recipe/RecipeProject.h"

#include "utility/FileFunctions.h"
#include "utility/ShutDownError.h"

#include <sys/stat.h>

using RecipeTest::MixLine;

namespace {

class RecipeDataBaseTest : public RecipeTest::RecipeProject {
 protected:
  bool Exists(const std::string& name) const { return KPN::Utility::PathExists(dir.File(name)); }
  std::vector<std::string> Lines(const std::string& name) const { return Fixtures::ReadRecipeDataFile(dir.File(name)); }

  // The stored data of Mix in the version-6 layout: Temp and "Spd" (the
  // project renamed it to Speed and added Label since).
  void WriteOldLayout() {
    Fixtures::RecipeElementFileSpec old;
    old.version = 6;
    old.entryCount = 3;
    old.maxNameLength = 8;
    old.elements = {{"Temp", RecipeTest::TempTag, 5, 255, 1}, {"Spd", RecipeTest::SpeedTag, 11, 255, 2}};
    // Mark, name, Temp and Spd, each with its tab: 1+1, 8+1, 11+1 and 14+1, so 38. The header line
    // below has the same first two cells but unpadded element names: Temp with tab is 5, Spd with
    // tab is 4.
    old.dataLineLength = 2 + 9 + 12 + 15;
    old.headerLineLength = 2 + 9 + 5 + 4;
    // The new layout goes in as the reference and the old one as the stored layout. This
    // difference is what makes the check convert.
    Fixtures::WriteRecipeFiles(
        dir.Path(), "Mix", Fixtures::RecipeElementFileBytes(RecipeTest::MixElements(3)),
        Fixtures::RecipeElementFileBytes(old),
        {"*\tMix     \tTemp\tSpd\t", " \tFirst   \t         10\t 1.0000000e+00\t",
         "*\tSecond  \t         20\t 2.0000000e+00\t", " \tThird   \t        -30\t 3.0000000e+00\t"});
  }
};

// Elements are carried over by name: Spd finds no partner in the new layout, so its values are
// given up even though the old record names the speed tag. Progress is reported per entry with the
// fraction cut off, hence 33, 66 and 100 for three entries.
TEST_F(RecipeDataBaseTest, ChangedLayoutIsConvertedWithProgressAndCommitted) {
  WriteOldLayout();
  ASSERT_TRUE(Manager().CheckRecipes());
  EXPECT_EQ((std::vector<std::string>{"Checking recipe Mix", "Converting Recipes ( 33% )", "Converting Recipes ( 66% )",
                                      "Converting Recipes ( 100% )", "Converting Recipes finalizing",
                                      "Converting Recipes done"}),
            splash);
  // Names, marks and the values of Temp stay; the renamed and the added
  // element start from their defaults.
  EXPECT_EQ((std::vector<std::string>{"*\tMix     \tTemp\tSpeed\tLabel\t",
                                      " \tFirst   \t         10\t 0.0000000e+00\t        \t",
                                      "*\tSecond  \t         20\t 0.0000000e+00\t        \t",
                                      " \tThird   \t        -30\t 0.0000000e+00\t        \t"}),
            Lines("data/Mix.tab"));
  // Equal bytes here are the sign of a finished conversion. If the stored layout kept its old
  // content, the next start would convert lines that are already in the new form.
  EXPECT_EQ(Fixtures::ReadBytes(dir.File("appl/Mix.ref")), Fixtures::ReadBytes(dir.File("data/Mix.act")));
  EXPECT_FALSE(Exists("data/Mix.sav"));
  EXPECT_TRUE(Exists("data/Mix.rmod"));
  EXPECT_TRUE(messages->seen.empty());
  // The next start finds nothing to do.
  splash.clear();
  Manager().CheckRecipes();
  EXPECT_EQ(std::vector<std::string>{"Checking recipe Mix"}, splash);
}

TEST_F(RecipeDataBaseTest, LinesNarrowerThanTheStoredLengthKeepEveryEntryInItsPlace) {
  // The element file counts 11 places for Temp (a 32-bit element), but
  // Temp is a 16-bit tag: its cells are 6 wide, and so are the lines
  // the conversion writes. Every entry must still be found where it is.
  store.SetValue(RecipeTest::TempTag, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<short>(0)));
  // These lines still have the 11-place Temp cells, so the check has to rewrite them for the
  // 16-bit tag before the entries are read.
  WriteMix({MixLine(false, "First", 10, "1.0000000e+00", "a"), MixLine(true, "Second", 20, "2.0000000e+00", "b"),
            MixLine(false, "Third", -30, "3.0000000e+00", "c")});
  ASSERT_TRUE(Manager().CheckRecipes());
  // The written lines are 5 characters shorter than the element file says. Finding the third entry
  // by that stored length would overshoot by 10 characters from the two entries before it alone.
  EXPECT_EQ(" \tThird   \t   -30\t 3.0000000e+00\tc       \t", Lines("data/Mix.tab").at(3));
  Recipe::RecipeData data(*manager, 0);
  ASSERT_EQ(3, data.GetEntryCount());
  const struct {
    const char* name;
    long temp;
    const char* label;
  } entries[] = {{"First", 10, "a"}, {"Second", 20, "b"}, {"Third", -30, "c"}};
  for (std::int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].name, data.GetEntryName(i));
    // Reading an entry puts its values into the tags, which is where the next two lines look for
    // them.
    ASSERT_TRUE(data.ReadRecipeData(i, false));
    EXPECT_EQ(entries[i].temp, Tag(RecipeTest::TempTag).GetInt64());
    EXPECT_EQ(entries[i].label, Text(RecipeTest::LabelTag));
  }
  // A save rewrites its own line only.
  Tag(RecipeTest::TempTag).Set(std::int64_t(7));
  // The loop ended on entry 2, so the speed and label tags still hold its 3.0 and c. Saving
  // therefore changes just the name and Temp of that line, and the expected text depends on this
  // order.
  ASSERT_TRUE(data.SaveEntry(Recipe::ActionSave, 2, "Last"));
  EXPECT_EQ((std::vector<std::string>{RecipeTest::MixHeader(), " \tFirst   \t    10\t 1.0000000e+00\ta       \t",
                                      "*\tSecond  \t    20\t 2.0000000e+00\tb       \t",
                                      " \tLast    \t     7\t 3.0000000e+00\tc       \t"}),
            Lines("data/Mix.tab"));
}

// The free space is compared with the need before anything is written, so the table stays byte for
// byte as it was and no Mix.sav is left. The exception ends the start instead of letting it go on
// with data in the old layout.
TEST_F(RecipeDataBaseTest, FullDiskStopsTheConversionAndKeepsTheData) {
  WriteOldLayout();
  const auto before = Fixtures::ReadBytes(dir.File("data/Mix.tab"));
  freeBytes = 300;  // 354 bytes needed
  EXPECT_THROW(Manager().CheckRecipes(), ShutDownError);
  ASSERT_EQ(1u, messages->seen.size());
  // The message counts whole kilobytes, and 300 bytes come to 0.
  EXPECT_EQ("Not enough Diskspace available (0 kB)", messages->seen[0].text);
  EXPECT_EQ(before, Fixtures::ReadBytes(dir.File("data/Mix.tab")));
  EXPECT_FALSE(Exists("data/Mix.sav"));
}

// The layouts are equal here, but two lines do not fit them. Their cells are kept as text and
// filled with blanks on the right, so the numbers end up at the left of the cell, unlike the
// right-aligned ones in a line that already fitted.
TEST_F(RecipeDataBaseTest, LinesOfOtherWidthsAreRepadded) {
  WriteMix({MixLine(false, "Kept", 1, "1.0000000e+00", "a"),
            " \tWide \t2\t2.0000000e+00\tb\t",  // every cell, other widths
            "*\tOpen\t3\t3.0000000e+00\tc"});   // the closing TAB missing
  ASSERT_TRUE(Manager().CheckRecipes());
  EXPECT_EQ((std::vector<std::string>{RecipeTest::MixHeader(), MixLine(false, "Kept", 1, "1.0000000e+00", "a"),
                                      " \tWide    \t2          \t2.0000000e+00 \tb       \t",
                                      "*\tOpen    \t3          \t3.0000000e+00 \tc       \t"}),
            Lines("data/Mix.tab"));
}

TEST_F(RecipeDataBaseTest, MissingEntriesOfAShortDataFileBecomeNew) {
  WriteMix({MixLine(false, "Only", 1, "1.0000000e+00", "a")});
  // Both layouts announce two entries while the table has one line. They are equal, so this is no
  // conversion: the check itself appends the missing entry with an empty name and default values.
  const auto bytes = Fixtures::RecipeElementFileBytes(RecipeTest::MixElements(2));
  Fixtures::WriteBytes(dir.File("appl/Mix.ref"), bytes);
  Fixtures::WriteBytes(dir.File("data/Mix.act"), bytes);
  ASSERT_TRUE(Manager().CheckRecipes());
  EXPECT_EQ((std::vector<std::string>{RecipeTest::MixHeader(), MixLine(false, "Only", 1, "1.0000000e+00", "a"),
                                      MixLine(false, "", 0, "0.0000000e+00", "")}),
            Lines("data/Mix.tab"));
}

TEST_F(RecipeDataBaseTest, FilesMoveIntoTheRecipeDataFolder) {
  // The definition's folder is "data/" (text 2): its own folder, nothing
  // moves; a project that moved the recipe keeps its data.
  WriteMix({MixLine(false, "One", 1, "1.0000000e+00", "a")});
  // The recipe already lies in its folder, so this is the case in which the files must stay where
  // they are.
  ASSERT_TRUE(Manager().CheckRecipe(0, "Mix"));
  EXPECT_TRUE(Exists("data/Mix.tab"));

  RecipeManager::Environment environment = Environment();
  RecipeManager moved(environment);
  Fixtures::RecipeRecordSpec spec;
  spec.nameText = 1;
  spec.folderText = 2;
  const auto record = Fixtures::RecipeRecordBytes(spec);
  // The second manager gets a definition of the same recipe whose texts name the folder store
  // instead of data. The tag lookup returns null for every id, as moving files needs no values.
  moved.AddRecipe(std::unique_ptr<Recipe::RecipeDefinition>(new Recipe::RecipeDefinition(
      0, record.data(), {}, [](std::uint32_t id) { return id == 1 ? "Mix" : "store"; },
      [](std::int32_t) -> Value* { return nullptr; }, 0)));
  ::mkdir(dir.File("store").c_str(), 0755);
  // A leftover file of the same name waits in the target folder. The header found there after the
  // move proves that it was replaced by the project's data.
  Fixtures::WriteRecipeDataFile(dir.File("store/Mix.tab"), {"stale"});
  ASSERT_TRUE(moved.RelocateRecipeFiles("Mix"));
  EXPECT_FALSE(Exists("data/Mix.tab"));
  EXPECT_FALSE(Exists("data/Mix.act"));
  EXPECT_EQ(RecipeTest::MixHeader(), Lines("store/Mix.tab").at(0));
  EXPECT_TRUE(Exists("store/Mix.act"));
}

// Each case damages one file in an otherwise good set and lists the exact messages expected, in
// order. The check must still return true without throwing, and the messages must carry the
// continue action, so one bad recipe does not stop the start.
TEST_F(RecipeDataBaseTest, MissingAndDamagedFilesAreReportedWithoutEndingTheStart) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::vector<std::string> texts;
  };
  const std::string project = dir.Path();
  const std::vector<Case> cases = {
      {"no data file",
       [&] { std::remove((project + "data/Mix.tab").c_str()); },
       {"Can't find or read from file '" + project + "data/Mix.tab' !"}},
      {"no stored layout",
       [&] { std::remove((project + "data/Mix.act").c_str()); },
       {"Can't find or read from file '" + project + "data/Mix.act' !"}},
      {"stored layout damaged",
       [&] {
         auto bytes = Fixtures::RecipeElementFileBytes(RecipeTest::MixElements(1));
         // Breaking the first byte spoils the signature, which gives two messages: the reason,
         // then the file concerned.
         bytes[0] = 'X';
         Fixtures::WriteBytes(project + "data/Mix.act", bytes);
       },
       {"Header information in file is invalid (Signature) !",
        "Error load Recipe description - read file (" + project + "data/Mix.act)!"}},
      {"names area beyond the file",
       [&] {
         auto bytes = Fixtures::RecipeElementFileBytes(RecipeTest::MixElements(1));
         // The offset lies close to the 32-bit limit, so adding a length to it in 32 bits could
         // wrap to a small number and look valid. The file must be refused with the load message
         // alone.
         KPN::Utility::WriteLe32At(bytes, Fixtures::RecipeNamesOffsetField, 0xFFFFFF00u);
         Fixtures::WriteBytes(project + "appl/Mix.ref", bytes);
       },
       {"Error load Recipe description - read file (" + project + "appl/Mix.ref)!"}},
  };
  for (const Case& c : cases) {
    // The files are written anew for each case, so damage from the one before does not carry over.
    // The messages are cleared after that, leaving just those of the check.
    WriteMix({MixLine(false, "One", 1, "1.0000000e+00", "a")});
    c.damage();
    messages->seen.clear();
    EXPECT_NO_THROW(EXPECT_TRUE(Manager().CheckRecipes())) << c.what;
    EXPECT_EQ(c.texts, MessageTexts()) << c.what;
    for (const RecipeTest::Seen& seen : messages->seen) EXPECT_EQ(SystemMessage::ActionContinue, seen.action) << c.what;
  }
}

// A stored layout torn by a kill during its copy is reported once and made
// again from the whole reference, and the data are checked against it.
TEST_F(RecipeDataBaseTest, ATornStoredLayoutIsCopiedAgainFromTheReference) {
  WriteMix({MixLine(false, "One", 1, "1.0000000e+00", "a")});
  const auto reference = Fixtures::ReadBytes(dir.File("appl/Mix.ref"));
  // Half of the reference stands in for a copy that was cut off midway.
  Fixtures::WriteBytes(dir.File("data/Mix.act"),
                       std::vector<std::uint8_t>(reference.begin(), reference.begin() + reference.size() / 2));
  ASSERT_TRUE(Manager().CheckRecipe(0, "Mix"));
  const std::vector<std::string> texts = MessageTexts();
  ASSERT_FALSE(texts.empty());
  // Just the last message is compared, as the reader may report a more exact reason before it.
  EXPECT_EQ("Error load Recipe description - read file (" + dir.File("data/Mix.act") + ")!", texts.back());
  EXPECT_EQ(reference, Fixtures::ReadBytes(dir.File("data/Mix.act")));
  EXPECT_EQ((std::vector<std::string>{RecipeTest::MixHeader(), MixLine(false, "One", 1, "1.0000000e+00", "a")}),
            Lines("data/Mix.tab"));
  // The second check finds a whole layout again and must stay silent, which shows that the repair
  // was written to disk.
  messages->seen.clear();
  ASSERT_TRUE(Manager().CheckRecipe(0, "Mix"));
  EXPECT_TRUE(messages->seen.empty());
}

// The copy of the reference over the stored layout, killed at any moment,
// leaves a whole file.
TEST_F(RecipeDataBaseTest, ACopyOfTheLayoutKilledAtAnyMomentLeavesItWhole) {
  WriteMix({MixLine(false, "One", 1, "1.0000000e+00", "a")});
  const auto reference = Fixtures::ReadBytes(dir.File("appl/Mix.ref"));
  // The manager is obtained before the rounds start, so the work being interrupted is the copy and
  // not the set-up.
  RecipeManager& recipes = Manager();
  ASSERT_TRUE(TestSupport::KillAtRandom(
      25, [&](int) { recipes.CommitRecipeDescription("Mix"); },
      [&](int round) { EXPECT_EQ(reference, Fixtures::ReadBytes(dir.File("data/Mix.act"))) << round; }, 5000));
  // The next copy leaves nothing of the killed ones.
  ASSERT_TRUE(recipes.CommitRecipeDescription("Mix"));
  EXPECT_EQ(std::vector<std::string>(), TestSupport::LeftBeside(dir.File("data/Mix.act")));
}

// A missing appl folder counts as nothing to check, and adds no line to the progress texts
// compared below.
TEST_F(RecipeDataBaseTest, OnlyReferenceFilesWithADefinitionAreChecked) {
  EXPECT_TRUE(Manager().CheckRecipes());  // no appl/ folder
  WriteMix({MixLine(false, "One", 1, "1.0000000e+00", "a")});
  // The upper-case ending is found too, so the search ignores the case of the extension. Other has
  // a valid layout but no recipe definition.
  Fixtures::WriteBytes(dir.File("appl/Other.REF"), Fixtures::RecipeElementFileBytes(RecipeTest::MixElements(1)));
  EXPECT_TRUE(Manager().CheckRecipes());
  EXPECT_EQ((std::vector<std::string>{"Checking recipe Mix", "Checking recipe Other"}), splash);
  // Asked for directly, the undefined recipe gives false, while the run over the folder still
  // returned true. Neither case puts out a message.
  EXPECT_FALSE(manager->CheckRecipe(0, "Other"));
  EXPECT_TRUE(messages->seen.empty());
}

}  // namespace
