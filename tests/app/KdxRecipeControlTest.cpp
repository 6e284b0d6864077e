// The recipe control in the real kdx on a private display: a generated
// recipe "Bread" with five entry slots (Wheat, Spelt, Rye and two empty
// ones) shown by a recipe control whose selection follows a PLC tag; key
// buttons run the recipe functions on the selected entry, the name and
// search functions open the text keyboard 65200, and the PLC's recipe load
// selects the entry it loaded. The data file, the PLC's record and the user
// log show what each operation did. The previous-screen key brings the
// first screen back with the entry selected there.
#include "KdxOnDisplay.h"

#include "tests/fixtures/DemoProject.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fixtures/ScreenWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using AppTest::Box;
using AppTest::Near;
using Picture = Fixtures::VirtualDisplay::Picture;

const uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kGreen = 0x00C000;
const uint16_t kRecipeId = 100;
// The control: rows of 20 pixels, all five entries visible.
const int kLeft = 100, kTop = 60, kRight = 300, kRow = 20, kEntries = 5;
int RowY(int r) { return kTop + r * kRow + kRow / 2; }
const int kBlankX = kRight - 20;
// The control on the second screen.
const int kTopB = 260;

// Function keys: the id and where it is.
struct Key {
  uint16_t id;
  Box box;
  uint32_t second;
};
const Key kCopy{0x0803, {400, 40, 560, 80}, 0}, kPaste{0x0804, {400, 90, 560, 130}, 0},
    kClear{0x0805, {400, 140, 560, 180}, 0}, kLoad{0x0802, {400, 190, 560, 230}, 0},
    kSave{0x0801, {400, 240, 560, 280}, 0}, kProtect{0x0800, {400, 290, 560, 330}, 0},
    kRename{0x0807, {400, 340, 560, 380}, 0}, kNewNext{0x081F, {600, 40, 760, 80}, 0},
    kSearch{0x0814, {600, 90, 760, 130}, 0}, kNext{0x0809, {600, 140, 760, 180}, 0};
const Box kToSecond{600, 400, 760, 440}, kToFirst{600, 400, 760, 440}, kBack{400, 400, 560, 440};
// The text keyboard (200 x 100) opens right of the control: green above,
// its information text (the selected entry's name) below.
const Box kKeyboard{kRight, kTop, kRight + 200, kTop + 50}, kInfoText{kRight, kTop + 50, kRight + 200, kTop + 100};

// An entry's data line: names of up to 6 characters, Temp and Level.
std::string Line(bool protect, const std::string& name, long temp, long level) {
  return Fixtures::RecipeDataLine(protect, name, 6, {temp, level});
}

class KdxRecipeControl : public AppTest::KdxOnDisplay {
 protected:
  KdxRecipeControl() : AppTest::KdxOnDisplay("KdxRecipeControl") {}

  void SetUp() override {
    userLogDir = work + "/data/userlog";
    AppTest::KdxOnDisplay::SetUp();
  }

  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project(
        "recipes", {"Value.Temp=0", "Value.Level=0", "Value.Sel=0", "Value.CW3=0", "Value.CW4=0", "Value.CW5=0"});
    // The recipe load's words: control and status words 3 to 5.
    Fixtures::TagSpec word = Fixtures::SpecOf(Fixtures::CodeSysUInt16);
    for (std::uint8_t id : {AppTest::PlcFiles::ControlWordId, AppTest::PlcFiles::StatusWordId})
      for (int i = 3; i < 6; ++i) {
        word.functionId = id;
        writer.AddCommTag(0, (id == AppTest::PlcFiles::ControlWordId ? "CW" : "SW") + std::to_string(i), word);
      }
    const uint32_t temp =
        writer.AddCommTag(0, "Temp", Fixtures::SpecOf(narrowTemp ? Fixtures::CodeInt16 : Fixtures::CodeInt32),
                          Fixtures::TagRead | Fixtures::TagWrite);
    const uint32_t level =
        writer.AddCommTag(0, "Level", Fixtures::SpecOf(Fixtures::CodeInt32), Fixtures::TagRead | Fixtures::TagWrite);
    const uint32_t sel =
        writer.AddCommTag(0, "Sel", Fixtures::SpecOf(Fixtures::CodeInt32), Fixtures::TagRead | Fixtures::TagWrite);

    Fixtures::RecipeRecordSpec bread;
    bread.id = kRecipeId;
    bread.nameText = 8001;
    bread.folderText = 8000;
    for (auto& style : bread.fontStyles) style = 0xFFFF;  // no confirmations
    writer.AddHeaderText(8000, "data/");
    writer.AddHeaderText(8001, "Bread");
    Fixtures::AddRecipeSection(writer, {bread});
    AppTest::AddUserLog(writer, work + "/data/", userLogDir);

    Fixtures::ScreenSpec first;
    first.kind = 5;
    first.name = "Recipes";
    first.items.push_back(Control(1, kTop, withTag ? sel : 0xFFFFFFFF));
    uint32_t index = 10;
    for (const Key& key : {kCopy, kPaste, kClear, kLoad, kSave, kProtect, kRename, kNewNext, kSearch, kNext}) {
      writer.AddIdByte(key.id, 0x01);
      first.items.push_back(AppTest::ItemAt(2000, index++, key.box,
                                            Fixtures::KeyButtonRecord(key.id, 1, 1, kRecipeId, key.second, 0),
                                            std::vector<Fixtures::Bytes>{}));
    }
    const Fixtures::Bytes look = AppTest::BackgroundStyle(0xC0C0C0);
    first.items.push_back(AppTest::ItemAt(1000, index++, kToSecond, Fixtures::ScreenButtonRecord(2), {look, look}));
    Fixtures::ScreenSpec second;
    second.kind = 5;
    second.name = "More";
    // Lists remember their positions under their object index: the
    // second control has its own.
    second.items.push_back(Control(3, kTopB, 0xFFFFFFFF));
    second.items.push_back(AppTest::ItemAt(1000, 2, kToFirst, Fixtures::ScreenButtonRecord(1), {look, look}));
    writer.AddIdByte(0x0020, 0x01);
    second.items.push_back(AppTest::ItemAt(2000, 4, kBack, Fixtures::KeyButtonRecord(0x0020, 1, 1, 0, 0, 0),
                                           std::vector<Fixtures::Bytes>{}));

    // The text keyboard: a green area; typed keys and Return reach it.
    Fixtures::ScreenSpec keyboard = AppTest::FilledScreen("Text", 3, 200, 100, kGreen);
    struct Fixtures::TextStyleRecord info;
    info.fontSize = 16;
    info.alignment = 0x05;
    const auto infoBytes = info.Bytes();
    keyboard.items.push_back(AppTest::ItemAt(2000, 2, Box{0, 50, 200, 100},
                                             Fixtures::KeyButtonRecord(0x0810, 1, 1, 0, 0, 1), 0,
                                             {Fixtures::Bytes(infoBytes.begin(), infoBytes.end())}, 0x21));
    writer.AddScreenFile(1, "Recipes_1.kvs", Fixtures::BuildScreenFile(first), 0, 0);
    writer.AddScreenFile(2, "More_2.kvs", Fixtures::BuildScreenFile(second), 0, 0);
    writer.AddScreenFile(65200, "Text_65200.kvs", Fixtures::BuildScreenFile(keyboard), 0, 0);
    writer.SetStartScreen(1);
    writer.WriteTo(project);

    Fixtures::RecipeElementFileSpec elements;
    elements.version = 7;
    elements.entryCount = kEntries;
    elements.maxNameLength = 6;
    elements.elements = {{"Temp", temp, 5, 255, 1}, {"Level", level, 5, 255, 2}};
    elements.dataLineLength = 2 + 7 + 12 + 12;
    elements.headerLineLength = 2 + 7 + 5 + 6;
    const auto bytes = Fixtures::RecipeElementFileBytes(elements);
    Fixtures::WriteRecipeFiles(
        project, "Bread", bytes, bytes,
        {Fixtures::RecipeHeaderLine("Bread", 6, {"Temp", "Level"}), Line(false, "Wheat", 180, 11),
         Line(false, "Spelt", 190, 22), Line(false, "Rye", 210, 33), Line(false, "", 0, 0), Line(false, "", 0, 0)});
  }

  static Fixtures::ItemSpec Control(uint32_t index, int top, uint32_t selectedTag) {
    Fixtures::RecipeControlSpec spec;
    spec.recipe = 0;
    spec.selectedTag = selectedTag;
    return Fixtures::RecipeControlItem(index, {kLeft, top, kRight, top + kEntries * kRow}, spec);
  }

  // Waits until the selected (inverse) row of the control at top is row r.
  bool SelectedAt(const std::string& name, int r, int top = kTop, int timeoutMs = 20000) {
    return Watch(name, timeoutMs, [&](const Picture& p) {
      for (int i = 0; i < kEntries; ++i)
        if (Near(p.At(kBlankX, top + i * kRow + kRow / 2), kBlack) != (i == r)) return false;
      return true;
    });
  }
  bool KeyboardShown(bool shown) {
    return Watch(shown ? "keyboard" : "no-keyboard", 20000,
                 [&](const Picture& p) { return (AppTest::Share(p, kKeyboard, kGreen) > 0.9) == shown; });
  }
  void Type(const std::string& keys) const { KdxOnDisplay::Type(keys, 80); }
  void Tap(int row) { ClickAt(kBlankX, RowY(row)); }
  void Press(const Key& key) { Click(key.box); }

  std::vector<std::string> DataLines() const { return Fixtures::ReadRecipeDataFile(project + "data/Bread.tab"); }
  // Waits until the data file's line of the entry is the line given.
  bool EntryBecomes(int entry, const std::string& line, int timeoutMs = 20000) const {
    return AppTest::WaitFor(timeoutMs, [&] {
      const std::vector<std::string> lines = DataLines();
      return int(lines.size()) > entry + 1 && lines[std::size_t(entry) + 1] == line;
    });
  }
  std::string UserLog() const {
    std::string text;
    for (char c : AppTest::ReadFile(userLogDir + "/" + AppTest::FirstFileIn(userLogDir)))
      if (c != '\0') text += c;
    return text;
  }
  std::string Lines() const {
    std::string text;
    for (const std::string& line : DataLines()) text += line + "\n";
    return text;
  }

  std::string userLogDir;
  // The first control follows and writes the PLC's tag "Sel".
  bool withTag = false;
  // Temp is a 16-bit tag, while the element files still count the 11
  // places of a 32-bit element.
  bool narrowTemp = false;
};

class KdxRecipeControlTag : public KdxRecipeControl {
 protected:
  KdxRecipeControlTag() { withTag = true; }
};

class KdxRecipeControlNarrowTag : public KdxRecipeControl {
 protected:
  KdxRecipeControlNarrowTag() { narrowTemp = true; }
};

}  // namespace

TEST_F(KdxRecipeControlTag, RowsFollowTheEntriesAndTheSelectedEntryTag) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  // No entry was loaded yet: the first row is selected and published.
  ASSERT_TRUE(SelectedAt("first", 0, kTop, 60000)) << process->Stderr() << Log();
  EXPECT_TRUE(PlcGets("Sel", 0)) << plc.Record();
  // The names are drawn: dark pixels in the name column of Wheat's row,
  // none in the empty slot's.
  const Picture p = display->Capture(0, 0, 800, 480);
  auto dark = [&](int row) {
    int n = 0;
    for (int x = kLeft + 30; x < kLeft + 90; ++x)
      for (int y = kTop + row * kRow + 4; y < kTop + (row + 1) * kRow - 4; ++y)
        if (Near(p.At(x, y), kBlack, 100)) ++n;
    return n;
  };
  EXPECT_GT(dark(1), 5) << "no name in Spelt's row";
  EXPECT_EQ(0, dark(4)) << "text in an empty slot";

  // The PLC's selection moves the list; a tap selects and writes back.
  ASSERT_TRUE(plc.Writes("Sel=2\n"));
  EXPECT_TRUE(SelectedAt("plc-2", 2)) << Log();
  Tap(1);
  EXPECT_TRUE(PlcGets("Sel", 1)) << plc.Record();
  EXPECT_TRUE(SelectedAt("tapped-1", 1));
  // "Recipe scroll" next entry.
  Press(kNext);
  EXPECT_TRUE(PlcGets("Sel", 2)) << plc.Record();
  EXPECT_TRUE(SelectedAt("next-2", 2));
}

TEST_F(KdxRecipeControl, ButtonsActOnTheSelectedEntry) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(SelectedAt("first", 0, kTop, 60000)) << process->Stderr() << Log();

  // Load the selected Rye: its values reach the PLC.
  Tap(2);
  ASSERT_TRUE(SelectedAt("selected-2", 2));
  Press(kLoad);
  ASSERT_TRUE(PlcGets("Temp", 210)) << plc.Record() << Log();
  EXPECT_TRUE(PlcGets("Level", 33)) << plc.Record();

  // Copy Spelt and paste it on the first empty slot.
  Tap(1);
  ASSERT_TRUE(SelectedAt("selected-1", 1));
  Press(kCopy);
  Tap(3);
  ASSERT_TRUE(SelectedAt("selected-3", 3));
  Press(kPaste);
  ASSERT_TRUE(AppTest::WaitFor(20000,
                               [&] {
                                 const auto lines = DataLines();
                                 return lines.size() > 4 && lines[4].find("190") != std::string::npos &&
                                        lines[4].find("22") != std::string::npos;
                               }))
      << Lines() << Log();

  // Clear it again.
  Press(kClear);
  ASSERT_TRUE(AppTest::WaitFor(20000,
                               [&] {
                                 const auto lines = DataLines();
                                 return lines.size() > 4 && lines[4].find("190") == std::string::npos;
                               }))
      << Lines() << Log();

  // Save the PLC's values into Wheat; then protect it.
  ASSERT_TRUE(plc.Writes("Temp=222\nLevel=44\n"));
  Tap(0);
  ASSERT_TRUE(SelectedAt("selected-0", 0));
  Press(kSave);
  EXPECT_TRUE(EntryBecomes(0, Line(false, "Wheat", 222, 44))) << Lines() << Log();
  Press(kProtect);
  EXPECT_TRUE(EntryBecomes(0, Line(true, "Wheat", 222, 44))) << Lines() << Log();

  // Rename Spelt through the text keyboard.
  Tap(1);
  ASSERT_TRUE(SelectedAt("selected-1", 1));
  Press(kRename);
  ASSERT_TRUE(KeyboardShown(true)) << Log();
  Type("ctrl+a BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace O a t Return");
  EXPECT_TRUE(KeyboardShown(false));
  EXPECT_TRUE(EntryBecomes(1, Line(false, "Oat", 190, 22))) << Lines() << Log();

  // A new entry in the first empty slot: named, then selected.
  Press(kNewNext);
  ASSERT_TRUE(KeyboardShown(true)) << Log();
  Type("B a r l e y Return");
  EXPECT_TRUE(SelectedAt("selected-3", 3)) << Log();
  EXPECT_TRUE(AppTest::WaitFor(20000,
                               [&] {
                                 const auto lines = DataLines();
                                 return lines.size() > 4 && lines[4].find("Barley") != std::string::npos;
                               }))
      << Lines() << Log();

  // A search for "ye" finds Rye.
  Press(kSearch);
  ASSERT_TRUE(KeyboardShown(true)) << Log();
  Type("y e Return");
  EXPECT_TRUE(SelectedAt("selected-2", 2)) << Log();
  EXPECT_TRUE(SelectedAt("found-rye", 2));

  process->Terminate();
  EXPECT_EQ(0, process->Wait()) << process->Stderr();
  const std::string events = UserLog();
  for (const char* event : {"<Load Recipe End>", "<Copy Recipe Entry>", "<Paste Recipe Entry>", "<Clear Recipe>",
                            "<Save Recipe>", "<Protect Recipe>", "<Rename Recipe>", "<Recipe New to Next>"})
    EXPECT_NE(std::string::npos, events.find(event)) << event << "\n" << events;
}

TEST_F(KdxRecipeControlNarrowTag, EveryEntryIsLoadedAfterTheCellsWereNarrowed) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(SelectedAt("first", 0, kTop, 60000)) << process->Stderr() << Log();
  // The start rewrote the data in the 16-bit tag's 6 places.
  EXPECT_EQ(" \tRye   \t   210\t         33\t", DataLines().at(3)) << Lines();
  const struct {
    int row;
    long temp, level;
  } entries[] = {{2, 210, 33}, {1, 190, 22}, {0, 180, 11}};
  for (const auto& entry : entries) {
    Tap(entry.row);
    ASSERT_TRUE(SelectedAt("selected-" + std::to_string(entry.row), entry.row));
    Press(kLoad);
    EXPECT_TRUE(PlcGets("Temp", entry.temp)) << entry.row << plc.Record() << Log();
    EXPECT_TRUE(PlcGets("Level", entry.level)) << entry.row << plc.Record();
  }
}

TEST_F(KdxRecipeControl, APlcLoadSelectsTheEntryAndTheOtherControlShowsAChange) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(SelectedAt("first", 0, kTop, 60000)) << process->Stderr() << Log();
  // Control word 5: entry 2 in bits 4-15, slot 0; control word 2 bit 6
  // asks for the load.
  ASSERT_TRUE(plc.Writes("CW5=32\nCW2=64\n"));
  ASSERT_TRUE(PlcGets("Temp", 210, 30000)) << plc.Record() << Log();
  EXPECT_TRUE(SelectedAt("plc-load", 2)) << Log();
  EXPECT_TRUE(SelectedAt("selected-2", 2));

  // A save through this control marks the one on the second screen (kept
  // since it was shown); that one shows the change when its screen comes
  // again.
  Click(kToSecond);
  ASSERT_TRUE(SelectedAt("second-screen", 2, kTopB, 30000)) << Log();
  Click(kToFirst);
  ASSERT_TRUE(SelectedAt("back", 2)) << Log();
  Press(kSave);
  ASSERT_TRUE(Logged("Recipe control of recipe 0 marked for refresh")) << Log();
  Click(kToSecond);
  EXPECT_TRUE(SelectedAt("second-again", 2, kTopB, 30000)) << Log();
  EXPECT_TRUE(Logged("Recipe control of recipe 0 refreshed")) << Log();
}

TEST_F(KdxRecipeControl, TheNameKeyboardsInformationTextNamesTheSelectedEntry) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(SelectedAt("first", 0, kTop, 60000)) << process->Stderr() << Log();
  // The text's pixels: white with the dark letters of the name.
  auto infoPixels = [&](const Picture& p) {
    std::vector<bool> dark;
    for (int y = kInfoText.top + 2; y < kInfoText.bottom - 2; ++y)
      for (int x = kInfoText.left + 2; x < kInfoText.right - 2; ++x) dark.push_back(!Near(p.At(x, y), kWhite, 100));
    return dark;
  };
  auto count = [](const std::vector<bool>& dark) {
    int n = 0;
    for (bool d : dark) n += d ? 1 : 0;
    return n;
  };
  std::vector<bool> spelt, rye;
  for (auto* seen : {&spelt, &rye}) {
    Tap(seen == &spelt ? 1 : 2);
    ASSERT_TRUE(SelectedAt("selected", seen == &spelt ? 1 : 2));
    Press(kRename);
    ASSERT_TRUE(KeyboardShown(true)) << Log();
    ASSERT_TRUE(Watch("info", 20000, [&](const Picture& p) {
      *seen = infoPixels(p);
      return count(*seen) > 10;
    })) << Log();
    // Escape leaves the name alone.
    Type("Escape");
    ASSERT_TRUE(KeyboardShown(false));
  }
  // Two different names: two different pictures.
  EXPECT_NE(spelt, rye);
  EXPECT_EQ(Line(false, "Spelt", 190, 22), DataLines().at(2));
}

TEST_F(KdxRecipeControl, ThePreviousScreenKeyBringsBackTheSelectedEntry) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool missing";
  Start();
  ASSERT_TRUE(SelectedAt("first", 0, kTop, 60000)) << process->Stderr() << Log();
  Tap(3);
  ASSERT_TRUE(SelectedAt("selected-3", 3));
  // No entry is loaded: the second screen's control shows the first row.
  Click(kToSecond);
  ASSERT_TRUE(SelectedAt("second-screen", 0, kTopB, 30000)) << Log();
  Click(kBack);
  EXPECT_TRUE(SelectedAt("back", 3)) << Log();
  // Changed to by a screen key, the control shows the loaded entry again
  // (none: the first row).
  Click(kToSecond);
  ASSERT_TRUE(SelectedAt("second-again", 0, kTopB, 30000)) << Log();
  Click(kToFirst);
  EXPECT_TRUE(SelectedAt("changed-to", 0)) << Log();
}
