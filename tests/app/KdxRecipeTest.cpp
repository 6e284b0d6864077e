// Recipes in the real kdx: a project with four recipes, of which the one in
// slot 3 ("Bread") has its files. The stored data are in an older layout,
// so the start converts them; then the PLC asks through the control/status
// handshake for entry 2 of slot 3 and the test watches the values the
// runtime writes to the simulated PLC, the debug log and the user log.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxOnDisplay.h"
#include "KdxProcess.h"

#include "tests/fixtures/DemoProject.h"
#include "tests/fixtures/EventSectionWriter.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fixtures/ScreenWriter.h"
#include "tests/fixtures/ScriptAssembler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;

// Recipes 0 to 3 (ids 100 to 103); only Bread (slot 3) has files. Their
// names and folder are texts of the runtime environment.
void AddBread(Fixtures::ProjectWriter& writer) {
  std::vector<Fixtures::RecipeRecordSpec> recipes(4);
  const std::uint32_t folder = 8000;
  writer.AddHeaderText(folder, "data/");
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    recipes[i].id = static_cast<std::uint16_t>(100 + i);
    recipes[i].nameText = static_cast<std::uint32_t>(8001 + i);
    writer.AddHeaderText(recipes[i].nameText, i == 3 ? "Bread" : "Unused" + std::to_string(i));
    recipes[i].folderText = folder;
  }
  Fixtures::AddRecipeSection(writer, recipes);
}

// Bread's files: entries Wheat, Spelt and Rye of Temp and Level.
void WriteBreadFiles(const std::string& project, std::uint32_t temp, std::uint32_t level) {
  // The project's layout adds "Extra"; the stored data still have the
  // version-6 layout of Temp and Level.
  Fixtures::RecipeElementFileSpec reference;
  reference.version = 7;
  reference.entryCount = 3;
  reference.maxNameLength = 6;
  reference.elements = {{"Temp", temp, 5, 255, 1}, {"Level", level, 5, 255, 2}, {"Extra", 0xFFFFFFFFu, 5, 255, 3}};
  reference.dataLineLength = 2 + 7 + 12 + 12;
  reference.headerLineLength = 2 + 7 + 5 + 6;
  Fixtures::RecipeElementFileSpec stored = reference;
  stored.version = 6;
  stored.elements.pop_back();
  Fixtures::WriteRecipeFiles(project, "Bread", Fixtures::RecipeElementFileBytes(reference),
                             Fixtures::RecipeElementFileBytes(stored),
                             {"*\tBread \tTemp\tLevel\t", " \tWheat \t        180\t         11\t",
                              " \tSpelt \t        190\t         22\t", " \tRye   \t        210\t         33\t"});
}

class KdxRecipe : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxRecipe() : AppTest::KdxDirs("kaveno-recipe"), plc(work) {}
  void SetUp() override {
    logPath = work + "/kdx.log";
    userLogDir = work + "/data/userlog";
    WriteProject();
  }
  void TearDown() override { AppTest::EndProcess(process); }

  void WriteProject() {
    Fixtures::ProjectWriter writer =
        plc.Project("demo", {"Value.Temp=0", "Value.Level=0", "Value.CW3=0", "Value.CW4=0", "Value.CW5=0"});
    // The recipe load's words: control and status words 3 to 5.
    Fixtures::TagSpec word;
    word.code = Fixtures::CodeSysUInt16;
    for (std::uint8_t id : {AppTest::PlcFiles::ControlWordId, AppTest::PlcFiles::StatusWordId})
      for (int i = 3; i < 6; ++i) {
        word.functionId = id;
        writer.AddCommTag(0, (id == AppTest::PlcFiles::ControlWordId ? "CW" : "SW") + std::to_string(i), word);
      }
    Fixtures::TagSpec int32;
    int32.code = Fixtures::CodeInt32;
    const std::uint32_t temp = writer.AddCommTag(0, "Temp", int32, Fixtures::TagRead | Fixtures::TagWrite);
    const std::uint32_t level = writer.AddCommTag(0, "Level", int32, Fixtures::TagRead | Fixtures::TagWrite);

    AddBread(writer);

    // The user action log in the work folder's "data/userlog".
    AppTest::AddUserLog(writer, work + "/data/", userLogDir);
    writer.WriteTo(project);
    WriteBreadFiles(project, temp, level);
  }

  void Start() { AppTest::StartForHandshake(process, *this, logPath); }

  std::string Log() const { return ReadFile(logPath); }
  std::string UserLog() const {
    const std::string name = AppTest::FirstFileIn(userLogDir);
    std::string text;
    for (char c : ReadFile(userLogDir + "/" + name))
      if (c != '\0') text += c;
    return text;
  }

  AppTest::PlcFiles plc;
  std::string logPath, userLogDir;
  std::unique_ptr<KdxProcess> process;
};

TEST_F(KdxRecipe, StartConvertsTheDataAndThePlcLoadsEntryTwoOfSlotThree) {
  Start();
  // The start-up check converted the stored data to the project's layout.
  const std::string log = Log();
  std::size_t at = 0;
  for (const char* step : {"Checking recipe Bread", "Converting Recipes ( 33% )", "Converting Recipes ( 66% )",
                           "Converting Recipes ( 100% )", "Converting Recipes finalizing", "Converting Recipes done"}) {
    at = log.find(step, at);
    ASSERT_NE(std::string::npos, at) << step << "\n" << log;
  }
  EXPECT_EQ(
      (std::vector<std::string>{"*\tBread \tTemp\tLevel\t", " \tWheat \t        180\t         11\t",
                                " \tSpelt \t        190\t         22\t", " \tRye   \t        210\t         33\t"}),
      Fixtures::ReadRecipeDataFile(project + "data/Bread.tab"));
  EXPECT_EQ(Fixtures::ReadBytes(project + "appl/Bread.ref"), Fixtures::ReadBytes(project + "data/Bread.act"));

  // Control word 5: entry 2 in bits 4-15, slot 3 in bits 0-3; control
  // word 2 bit 6 asks for the load.
  ASSERT_TRUE(plc.Writes("CW5=35\nCW2=64\n"));
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return plc.LastWrite("Temp") == 210 && plc.LastWrite("Level") == 33; }))
      << plc.Record() << Log();
  // The acknowledge (status word 2 bits 6-7) stays until the PLC withdraws
  // its request after the load completed.
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return (plc.LastWrite("SW2") & 0xC0) == 0xC0; })) << plc.Record();
  // The echo of the slot and the entry is at the PLC once the load is
  // done, while the acknowledge is still set: a PLC reads it before it
  // withdraws its request.
  EXPECT_TRUE(AppTest::WaitFor(30000, [&] { return plc.LastWrite("SW5") == 35; })) << plc.Record();
  EXPECT_EQ(0xC0, plc.LastWrite("SW2") & 0xC0) << plc.Record();
  ASSERT_TRUE(plc.Writes("CW2=0\n"));
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return (plc.LastWrite("SW2") & 0xC0) == 0; })) << plc.Record();
  EXPECT_EQ(35, plc.LastWrite("SW5")) << plc.Record();
  EXPECT_TRUE(AppTest::WaitFor(
      30000, [&] { return Log().find("[MTSTOP]: Recipe_ReadRecipeData_Bread") != std::string::npos; }));
  EXPECT_NE(std::string::npos, Log().find("[MTSTART]: Recipe_ReadRecipeData_Bread")) << Log();

  process->Terminate();
  EXPECT_EQ(0, process->Wait()) << process->Stderr();
  const std::string events = UserLog();
  const std::size_t start = events.find("<Load Recipe Start>");
  ASSERT_NE(std::string::npos, start) << events;
  EXPECT_NE(std::string::npos, events.find("Rye", start)) << events;
  EXPECT_NE(std::string::npos, events.find("<Load Recipe End>", start)) << events;
}

// The PLC's function request runs the recipe load command 0x0802 of the
// special-function table with the slot and entry in its second parameter.
// An operator's button: the start screen's key button loads entry 2 of
// Bread (recipe id 103) with a real click on a private display.
class KdxRecipeButton : public AppTest::KdxOnDisplay {
 protected:
  KdxRecipeButton() : AppTest::KdxOnDisplay("KdxRecipeButton") {}
  // scripted: the start screen's enter script loads entry 1 of Bread by
  // its recipe command, then entry 2 through the special function.
  bool scripted = false;
  void WriteProject() override {
    Fixtures::ProjectWriter writer = plc.Project("demo", {"Value.Temp=0", "Value.Level=0"});
    const std::uint32_t temp =
        writer.AddCommTag(0, "Temp", Fixtures::SpecOf(Fixtures::CodeInt32), Fixtures::TagRead | Fixtures::TagWrite);
    const std::uint32_t level =
        writer.AddCommTag(0, "Level", Fixtures::SpecOf(Fixtures::CodeInt32), Fixtures::TagRead | Fixtures::TagWrite);
    AddBread(writer);
    // Buttons of screens (and scripts) may load entries.
    writer.AddIdByte(0x0802, scripted ? 0x03 : 0x01);
    Fixtures::ScreenSpec screen;
    screen.name = "Recipes";
    Fixtures::ItemSpec key;
    key.typeId = 2000;
    key.index = 1;
    key.left = 300, key.top = 300, key.right = 500, key.bottom = 400;
    key.touch = 1;
    key.record = Fixtures::KeyButtonRecord(0x0802, 1, 1, 103, 2, 0);
    screen.items.push_back(key);
    if (scripted) {
      using namespace Fixtures;
      const std::vector<std::uint8_t> recipeId = {103, 0, 0, 0}, entry = {2, 0, 0, 0};
      ScriptSectionWriter scripts;
      scripts.AddScript(
          {"Bake",
           Assemble({{"", "cmd", {U8(3), U8(1), U16(3), U16(1)}},
                     {"", "specfunc", {U16(0x0802), U8(0), U8(1), U16(4), Raw(recipeId), U8(1), U16(4), Raw(entry)}},
                     {"", "stop", {}}}),
           {},
           {},
           {}});
      scripts.Install(writer);
      screen.enterScript = 0;
    }
    writer.AddScreenFile(1, "Recipes_1.kvs", Fixtures::BuildScreenFile(screen), 0, 0);
    writer.SetStartScreen(1);
    // An event on a read of Bread (recipe 3) publishes MQTT message 7.
    Fixtures::EventSectionWriter events;
    events.AddEvent(Fixtures::EventSpec{7,
                                        0,
                                        0,
                                        {events.AddTrigger(Fixtures::EventTriggerSpec::Mqtt(7))},
                                        Fixtures::EventSectionWriter::WordRecord(3)});
    events.AddTo(writer);
    writer.WriteTo(project);
    WriteBreadFiles(project, temp, level);
  }
};

TEST_F(KdxRecipeButton, AKeyButtonLoadsAnEntry) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ClickAt(400, 350);
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return plc.LastWrite("Temp") == 210 && plc.LastWrite("Level") == 33; }))
      << plc.Record() << Log();
  EXPECT_NE(std::string::npos, Log().find("[MTSTART]: Recipe_ReadRecipeData_Bread")) << Log();
  EXPECT_NE(std::string::npos, Log().find("Load recipe entry\n")) << Log();
  // The read reaches the recipe-read event in the next event cycle.
  EXPECT_TRUE(Logged("[MTSTART]: SendMqttMessage_DoExecute_7", 10000)) << Log();
}

// With the project's setting for it, a recipe load shows the loading
// animation while it runs.
class KdxRecipeAnimation : public KdxRecipeButton {
 protected:
  void WriteProject() override {
    KdxRecipeButton::WriteProject();
    std::ofstream(project + "appl/kdx.ini") << "[General]\nShowProgressAnimationAtRecipe=true\n";
  }
};

TEST_F(KdxRecipeAnimation, ARecipeLoadShowsTheLoadingAnimationWhileItRuns) {
  Start();
  ASSERT_TRUE(WaitForFirstScreen()) << process->Stderr() << Log();
  ClickAt(400, 350);
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return plc.LastWrite("Temp") == 210 && plc.LastWrite("Level") == 33; }))
      << plc.Record() << Log();
  ASSERT_TRUE(Logged("Loading animation hidden")) << Log();
  const std::string log = Log();
  const std::size_t shown = log.find("Loading animation shown"),
                    start = log.find("[MTSTART]: Recipe_ReadRecipeData_Bread");
  ASSERT_NE(std::string::npos, shown) << log;
  EXPECT_LT(shown, start) << log;
  EXPECT_LT(log.find("[MTSTOP]: Recipe_ReadRecipeData_Bread"), log.find("Loading animation hidden")) << log;
}

class KdxRecipeScript : public KdxRecipeButton {
 protected:
  KdxRecipeScript() { scripted = true; }
};

TEST_F(KdxRecipeScript, AScriptLoadsEntriesByItsRecipeCommandAndBySpecialFunction) {
  Start();
  ASSERT_TRUE(AppTest::WaitFor(60000, [&] { return plc.LastWrite("Temp") == 210 && plc.LastWrite("Level") == 33; }))
      << plc.Record() << Log();
  EXPECT_NE(std::string::npos, plc.Record().find("Temp=190")) << plc.Record();
  EXPECT_EQ(std::string::npos, Log().find("Error in script")) << Log();
}

TEST_F(KdxRecipe, PlcFunctionRequestLoadsAnEntry) {
  Start();
  // Words 3 to 5: the function id, its first and its second parameter
  // (entry 1 of slot 3); control word 2 bit 15 asks for the function.
  ASSERT_TRUE(plc.Writes("CW3=2050\nCW4=0\nCW5=19\nCW2=32768\n"));
  ASSERT_TRUE(AppTest::WaitFor(30000, [&] { return plc.LastWrite("Temp") == 190 && plc.LastWrite("Level") == 22; }))
      << plc.Record() << Log();
  EXPECT_NE(std::string::npos, Log().find("Load recipe entry (from PLC)")) << Log();
}

}  // namespace
