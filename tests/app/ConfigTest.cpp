/*
 * Exercises the configuration against real files in a temporary directory and checks the getters,
 * the reported reset flag and the text left on disk. Two files take part: a settings file that the
 * tests write and a load reads, and a state file that a load creates, keeps or replaces and that
 * the setters save to. Header() supplies the project data that decides whether a stored state
 * still belongs, and Loaded() runs a complete load with it. A load has to come before the getters
 * mean anything. The list parsing and the web variant are tested without the fixture, the latter
 * through a fake link that answers from memory.
 */
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "project/config/AppStateFile.h"
#include "project/config/IniTree.h"
#include "app/config/AppStateWeb.h"
#include "app/config/ConfigDefaultValues.h"
#include "app/config/Configuration.h"
#include "app/project/Project.h"
#include "tests/app/MessageBoxRecorder.h"

namespace fs = boost::filesystem;

namespace {

// Binary mode hands back the stored bytes unchanged, so tests can compare line ends and trailing
// blanks. A file that cannot be opened gives an empty string and no error, so comparing two reads
// proves nothing unless one is known not to be empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the previous content, and the stream's destructor flushes and closes the file before
// the function returns, so a load right afterwards sees the whole text. The folder has to exist
// already, as opening a file creates no directories.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A project header block with the fields the application state is built from.
std::vector<uint8_t> Header(uint32_t build = 7, uint16_t recipes = 2, uint16_t graphs = 3, uint16_t conversions = 5,
                            uint8_t language = 4, uint8_t alarmPrio = 1) {
  // Fields not set below stay zero.
  std::vector<uint8_t> h(656, 0);
  // Multi-byte fields are stored low byte first: build 7 becomes 7, 0, 0, 0 at offsets 16 to 19.
  // The 16-bit counts follow the same order, so 300 would be stored as 0x2C, 0x01.
  for (int i = 0; i < 4; ++i) h[16 + i] = static_cast<uint8_t>(build >> (8 * i));
  h[132] = alarmPrio;
  h[188] = recipes & 0xFF, h[189] = recipes >> 8;
  h[190] = graphs & 0xFF, h[191] = graphs >> 8;
  h[341] = language;
  h[494] = conversions & 0xFF, h[495] = conversions >> 8;
  return h;
}

// googletest builds a new fixture object for each test, so each one starts with its own directory,
// project and empty box record. The project is given the address of mode, which is declared before
// it and is therefore destroyed after it.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/kaveno-config-XXXXXX";
    root = mkdtemp(tmpl);
    // Kdx() and StateFile() append relative names straight to root, so the slash has to be part of
    // it.
    root += "/";
    fs::create_directories(root + "appl");
    fs::create_directories(root + "data");
    project.SetProjectDirectory(root);
    project.SetDataDirectory(root + "data/");
  }
  // The test body's locals are already destroyed here, so a configuration that saves in its
  // destructor has finished with the directory. The removal is recursive and also clears tests
  // that leave files behind.
  void TearDown() override { fs::remove_all(root); }

  std::string Kdx() const { return root + "appl/kdx.ini"; }
  std::string StateFile() const { return root + "data/AppState"; }

  // Builds a new configuration on each call, so values seen after a second call came through the
  // files and not from an earlier object. The flag starts as false, so a true in resetOut was set
  // by Load. The check is an EXPECT because googletest's ASSERT macros need a function that
  // returns void.
  boost::shared_ptr<Configuration> Loaded(bool* resetOut = nullptr, const std::vector<uint8_t>& h = Header()) {
    auto config = boost::make_shared<Configuration>(project);
    bool reset = false;
    EXPECT_TRUE(config->Load("demo", h.data(), reset));
    if (resetOut) *resetOut = reset;
    return config;
  }

  std::string root;
  int mode = 0;
  Project project{false, false, false, false, &mode};
  MessageBoxRecorder boxes;
};

// No load happens here: the three paths are fixed once the constructor has run, from the
// directories given to the project in SetUp.
TEST_F(ConfigTest, PathsFollowTheProject) {
  Configuration config(project);
  EXPECT_EQ(config.GetCommIniPath(), root + "appl/comm.ini");
  EXPECT_EQ(config.GetSettings().GetPath(), Kdx());
  EXPECT_EQ(config.GetStore().GetPath(), StateFile());
}

// A missing settings file is no error: the load succeeds without a box and each getter gives its
// default. The memory default is in bytes, 3 * 1048576 = 3145728.
TEST_F(ConfigTest, SettingsDefaultsWhenFileMissing) {
  auto c = Loaded();
  EXPECT_EQ(c->GetSchedulerStrategy(), 2u);
  EXPECT_EQ(c->GetSchedulerQuantumVisualization(), 100u);
  EXPECT_EQ(c->GetSchedulerQuantumCommunication(), 5u);
  EXPECT_EQ(c->GetSchedulerQuantumSuspend(), 5u);
  EXPECT_EQ(c->GetMinimumFreeMemory(), 3145728u);
  EXPECT_EQ(c->GetScreenCacheMaxCount(), -1);
  EXPECT_EQ(c->GetOverlapCheck(), 1u);
  EXPECT_EQ(c->GetRpcResponseTimeout(), 1000u);
  EXPECT_EQ(c->GetKVBMemoryThreshold(), 20u);
  EXPECT_EQ(c->GetWebRedirectPort(), 80u);
  EXPECT_EQ(c->GetWebMaxRequestBody(), 1048576u);
  EXPECT_EQ(c->GetWebcamTimeout(), 10u);
  EXPECT_FALSE(c->GetTurnCommOffOnConnectFail());
  EXPECT_FALSE(c->GetPrefetchingAfterDataSync());
  EXPECT_FALSE(c->GetUseK8StringHandling());
  EXPECT_FALSE(c->GetStreamButtonSecureWin32Touch());
  EXPECT_FALSE(c->GetShowProgressAnimationAtRecipe());
  EXPECT_FALSE(c->GetAllowDataStoringOnBootDevice());
  EXPECT_FALSE(c->GetBacklightVolatile());
  EXPECT_FALSE(c->GetCreateGraphBufferOnDemand(0));
  EXPECT_EQ(c->GetSettings().GetTree().size(), 6u);
  EXPECT_TRUE(boxes.texts.empty());
}

// A value that does not convert falls back to its default silently. Port 70000 does not fit 16
// bits, and a cache count of 40000 is refused although it would fit an unsigned 16-bit number.
// MinimumFreeMemory is given in units of 1048576 bytes, so 8 reads as 8388608. A trailing blank is
// accepted, as in "3 ", but "3x" is not, and text after a semicolon counts as part of the value.
TEST_F(ConfigTest, SettingsValuesConvertOrFallBack) {
  struct Case {
    const char* line;
    std::function<bool(const ConfigAbs&)> check;
  } cases[] = {
      {"[Performance]\nOverlapCheck=2\n", [](const ConfigAbs& c) { return c.GetOverlapCheck() == 2; }},
      {"[Web]\nRedirectPort=8080\n", [](const ConfigAbs& c) { return c.GetWebRedirectPort() == 8080; }},
      {"[Web]\nRedirectPort=70000\n", [](const ConfigAbs& c) { return c.GetWebRedirectPort() == 80; }},
      {"[Web]\nMaxRequestBody=4096\n", [](const ConfigAbs& c) { return c.GetWebMaxRequestBody() == 4096; }},
      {"[Performance]\nOverlapCheck=2 ; two\n", [](const ConfigAbs& c) { return c.GetOverlapCheck() == 1; }},
      {"[General]\nBacklightVolatile=true\n", [](const ConfigAbs& c) { return c.GetBacklightVolatile(); }},
      {"[General]\nBacklightVolatile=1\n", [](const ConfigAbs& c) { return c.GetBacklightVolatile(); }},
      {"[General]\nBacklightVolatile=yes\n", [](const ConfigAbs& c) { return !c.GetBacklightVolatile(); }},
      {"[General]\nBacklightVolatile=2\n", [](const ConfigAbs& c) { return !c.GetBacklightVolatile(); }},
      {"[Performance]\nScreenCacheMaxCount=70000\n",
       [](const ConfigAbs& c) { return c.GetScreenCacheMaxCount() == -1; }},
      {"[Performance]\nScreenCacheMaxCount=40000\n",
       [](const ConfigAbs& c) { return c.GetScreenCacheMaxCount() == -1; }},
      {"[Performance]\nScreenCacheMaxCount=0\n", [](const ConfigAbs& c) { return c.GetScreenCacheMaxCount() == 0; }},
      {"[Performance]\nScreenCacheMaxCount=50\n", [](const ConfigAbs& c) { return c.GetScreenCacheMaxCount() == 50; }},
      {"[Performance]\nMinimumFreeMemory=8\n", [](const ConfigAbs& c) { return c.GetMinimumFreeMemory() == 8388608; }},
      {"[Performance]\nMinimumFreeMemory=2\n", [](const ConfigAbs& c) { return c.GetMinimumFreeMemory() == 2097152; }},
      {"[Scheduler]\nStrategy=3 \n", [](const ConfigAbs& c) { return c.GetSchedulerStrategy() == 3; }},
      {"[Scheduler]\nStrategy=3x\n", [](const ConfigAbs& c) { return c.GetSchedulerStrategy() == 2; }},
      {"[Scheduler]\nStrategy=-1\n", [](const ConfigAbs& c) { return c.GetSchedulerStrategy() == 2; }},
      {"[Performance]\nCreateGraphBufferOnDemand=0 1 1\n",
       [](const ConfigAbs& c) {
         // Three words answer for indexes 0 to 2; index 3 lies beyond the list and reads as false.
         return !c.GetCreateGraphBufferOnDemand(0) && c.GetCreateGraphBufferOnDemand(1) &&
                c.GetCreateGraphBufferOnDemand(2) && !c.GetCreateGraphBufferOnDemand(3);
       }},
      {"[Performance]\nCreateGraphBufferOnDemand=true\n",
       [](const ConfigAbs& c) { return !c.GetCreateGraphBufferOnDemand(0); }},
      // A syntax error anywhere gives every default, also for earlier keys.
      {"[Performance]\nOverlapCheck=2\nOverlapCheck=0\n", [](const ConfigAbs& c) { return c.GetOverlapCheck() == 1; }},
      {"[Performance]\nOverlapCheck=2\n[Q2Q\n", [](const ConfigAbs& c) { return c.GetOverlapCheck() == 1; }},
      {"Strategy=7\n[Scheduler]\nQuantumSuspend=9\n",
       [](const ConfigAbs& c) { return c.GetSchedulerStrategy() == 2 && c.GetSchedulerQuantumSuspend() == 9; }},
      {"[Q2Q]\nRpcResponseTimeout=2500\n", [](const ConfigAbs& c) { return c.GetRpcResponseTimeout() == 2500; }},
  };
  // The state file of the first round stays for the later ones, while the settings file is
  // replaced each time, so the settings are what differs between rounds.
  for (const Case& k : cases) {
    WriteFile(Kdx(), k.line);
    auto c = Loaded();
    EXPECT_TRUE(k.check(*c)) << k.line;
    EXPECT_TRUE(boxes.texts.empty()) << k.line;
  }
}

// Unlike a bad value, an unknown name stops the load. Names are matched by case: "performance" is
// refused although "Performance" is a known category.
TEST_F(ConfigTest, UnknownCategoryOrPropertyFailsTheLoadWithABox) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"[performance]\nOverlapCheck=2\n", "Error in kdx.ini: Category 'performance' is unknown!"},
      {"[General]\nBacklight=1\n", "Error in kdx.ini: Property 'Backlight' is unknown!"},
  };
  for (const Case& k : cases) {
    // The recorder keeps collecting over the loop, so without clearing it the second case would
    // find two boxes.
    boxes.texts.clear();
    WriteFile(Kdx(), k.file);
    Configuration config(project);
    bool reset = false;
    auto h = Header();
    EXPECT_FALSE(config.Load("demo", h.data(), reset));
    // This has to be an ASSERT, since the lines below index the first element.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], k.text);
    EXPECT_EQ(boxes.captions[0], "Error");
    EXPECT_EQ(boxes.styles[0], 0x11u);
  }
}

// Without a state file the load reports a reset and writes the new state itself, before any setter
// runs. The list lengths come from Header(): 2 recipes, 5 conversions, 3 graphs. The whole text is
// compared, so key order, the blank after each list entry and the absence of values never set,
// such as the audio volume, are all pinned.
TEST_F(ConfigTest, FirstStartResetsAndWritesTheStateInKeyOrder) {
  bool reset = false;
  auto c = Loaded(&reset);
  EXPECT_TRUE(reset);
  // Each entry carries its own blank, the last one too, as in the stored lists.
  const std::string zeros127 = [] {
    std::string s;
    for (int i = 0; i < 127; ++i) s += "0 ";
    return s;
  }();
  EXPECT_EQ(ReadFile(StateFile()),
            "[Project]\nName=demo\nSignature=2009879978\nBuildCount=7\n"
            "[General]\nLanguage=4\nAlarmPriority=1\nRecipes=0 0 \nCurrentConversions=0 0 0 0 0 \n"
            "GraphsRunning=0 0 0 \nGraphsArchiveNo=0 0 0 \n"
            "[Communication]\nSdoNodeOff=" +
                zeros127 + "\nPdoOff=false\n");
  EXPECT_EQ(c->GetLanguage(), 4);
  EXPECT_TRUE(c->GetAlarmPriority());

  // The next start of the same project and build keeps the state.
  c->SetAudioVolume(50);
  // Destroying the first configuration before the second load ensures that the 50 read below has
  // come from the file.
  c.reset();
  reset = false;
  c = Loaded(&reset);
  EXPECT_FALSE(reset);
  EXPECT_EQ(c->GetAudioVolume(), 50u);
}

// Volume 50 serves as the marker: it differs from the default 100, so reading 100 after a load
// shows that the stored state was thrown away. Project name, signature and build count all have to
// match the header and the loaded name; the name is compared without regard to case.
TEST_F(ConfigTest, StateIsResetWhenItBelongsElsewhere) {
  Loaded()->SetAudioVolume(50);
  struct Case {
    const char* what;
    std::string from, to;
    bool reset;
  } cases[] = {
      {"same", "", "", false},
      {"capital name still matches", "Name=demo", "Name=DEMO", false},
      {"other project", "Name=demo", "Name=other", true},
      {"signature off by one", "Signature=2009879978", "Signature=2009879979", true},
      {"other build", "BuildCount=7", "BuildCount=8", true},
      {"syntax error", "[General]", "[General", true},
  };
  // Each case edits this copy and not the current file, because a load that resets replaces the
  // file for the next round.
  const std::string original = ReadFile(StateFile());
  for (const Case& k : cases) {
    std::string text = original;
    // The pattern has to occur in the text: with npos as position, replace throws
    // std::out_of_range.
    if (!k.from.empty()) text.replace(text.find(k.from), k.from.size(), k.to);
    WriteFile(StateFile(), text);
    bool reset = false;
    auto c = Loaded(&reset);
    EXPECT_EQ(reset, k.reset) << k.what;
    EXPECT_EQ(c->GetAudioVolume(), k.reset ? 100u : 50u) << k.what;
  }
}

// A list of the wrong length does not count as a foreign state, so no reset is reported. Too many
// entries make the list zeros of the right length, while too few are kept as they are.
TEST_F(ConfigTest, LoadRepairsListsOfTheWrongLength) {
  Loaded();
  std::string text = ReadFile(StateFile());
  // Edits the captured text in place, so the three replacements add up before the file is written
  // once.
  auto replace = [&](const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
  };
  replace("Recipes=0 0 ", "Recipes=4 5 6");
  replace("CurrentConversions=0 0 0 0 0 ", "CurrentConversions=3 2");
  replace("GraphsArchiveNo=0 0 0 ", "GraphsArchiveNo=9 9 9");
  WriteFile(StateFile(), text);
  bool reset = false;
  auto c = Loaded(&reset);
  EXPECT_FALSE(reset);
  EXPECT_EQ(c->GetRecipe(0), 0);             // three entries for two recipes: replaced by zeros
  EXPECT_EQ(c->GetCurrentConversion(0), 3);  // two entries for five conversions stay
  EXPECT_EQ(c->GetCurrentConversion(1), 2);
  EXPECT_EQ(c->GetGraphArchiveNo(2), 9);
  // The repaired list also reaches the file during the load, with no setter called.
  EXPECT_NE(ReadFile(StateFile()).find("Recipes=0 0 \n"), std::string::npos);
}

// A setter compares the new value with the current one and skips the save when they are equal. For
// a key that is not stored, the default stands in: volume 100 and an active user logger write
// nothing.
TEST_F(ConfigTest, ChangedValueWritesSaveOnlyOnChange) {
  auto c = Loaded();
  auto stamp = [&] { return ReadFile(StateFile()); };
  const std::string before = stamp();
  c->SetAudioVolume(100);  // absent key compares with its default
  c->SetUserLoggerActive(1);
  c->SetLanguage(4);  // already stored
  EXPECT_EQ(stamp(), before);
  // Zero has to be stored like any other number; were it taken for an absent key, the getter would
  // return 100 again.
  c->SetAudioVolume(0);
  EXPECT_NE(stamp().find("AudioVolume=0\n"), std::string::npos);
  EXPECT_EQ(c->GetAudioVolume(), 0u);
  c->SetUserLoggerActive(0);
  EXPECT_FALSE(c->GetUserLoggerActive());
  // These always write and save.
  fs::remove(StateFile());
  // The stored value is false already. With the file deleted beforehand, its return proves a write
  // that comparing contents could not show.
  c->SetPdoOff(false);
  EXPECT_TRUE(fs::exists(StateFile()));
  fs::remove(StateFile());
  c->SetWindowFrameVisible(true);
  EXPECT_TRUE(fs::exists(StateFile()));
}

// While saving is suspended, setters change the state in memory and the file keeps its old bytes.
TEST_F(ConfigTest, SuspendedSavingWritesOnlyOnSaveIfModified) {
  auto c = Loaded();
  const std::string before = ReadFile(StateFile());
  c->SuspendSaving();
  c->SetAudioVolume(10);
  c->SetOpenDefaultPrinter("pr1");
  EXPECT_EQ(ReadFile(StateFile()), before);
  // Resuming writes nothing by itself; the two pending changes wait for SaveIfModified.
  c->ResumeSaving();
  EXPECT_EQ(ReadFile(StateFile()), before);
  c->SaveIfModified();
  const std::string after = ReadFile(StateFile());
  EXPECT_NE(after.find("AudioVolume=10"), std::string::npos);
  EXPECT_NE(after.find("KaveoOpenDefaultPrinter=pr1"), std::string::npos);
}

// These setters collect values that the getters do not show until a save merges them into the
// stored list: "0 0 0 0 0 " becomes "0 0 7 0 0 ". Code that sets a value and reads it back at once
// still gets the old one.
TEST_F(ConfigTest, ConversionsAndSdoNodesAreCachedUntilTheNextSave) {
  auto c = Loaded();
  c->SetCurrentConversion(2, 7);
  c->SetCurrentConversion(0xFFFF, 9);
  EXPECT_EQ(c->GetCurrentConversion(2), 0);  // not yet in the stored list
  EXPECT_EQ(c->GetCurrentConversion(0xFFFF), 0);
  // The list has 127 nodes, numbered 0 to 126. Setting node 127 is ignored, and it still reads as
  // off after the save.
  c->SetSdoNodeOff(127, 1);
  c->SetSdoNodeOff(126, 1);
  EXPECT_FALSE(c->GetSdoNodeOff(126));
  c->SaveIfModified();
  EXPECT_EQ(c->GetCurrentConversion(2), 7);
  EXPECT_TRUE(c->GetSdoNodeOff(126));
  EXPECT_FALSE(c->GetSdoNodeOff(127));

  // Growing to 7 fills the list up to seven entries, and going down to 3 cuts it to "0 0 7 ". A
  // count of 1 leaves those three entries in place.
  c->SetCurrentConversionCount(7);
  EXPECT_EQ(c->GetStore().CountEntries("General.CurrentConversions"), 7);
  c->SetCurrentConversionCount(3);
  EXPECT_EQ(c->GetStore().GetText("General.CurrentConversions", ""), "0 0 7 ");
  c->SetCurrentConversionCount(1);
  EXPECT_EQ(c->GetStore().CountEntries("General.CurrentConversions"), 3);
}

// The SDO nodes read in one pass say what each node's own reading says.
TEST_F(ConfigTest, SdoNodesReadTogetherAgreeWithEachNodeRead) {
  Loaded();
  const std::string original = ReadFile(StateFile());
  // Builds a full list of 127 words that are "0" except at the given positions, so a bad word can
  // be placed anywhere without changing the length.
  const auto words = [](std::vector<std::pair<size_t, std::string>> set) {
    std::vector<std::string> list(127, "0");
    for (const auto& w : set) list[w.first] = w.second;
    std::string text;
    for (const std::string& w : list) text += w + " ";
    return text;
  };
  const std::string lists[] = {
      words({{0, "1"}, {5, "1"}, {126, "1"}}),
      words({{3, "1"}, {10, "2"}, {11, "1"}}),  // the list ends at the word that is no 0 or 1
      words({{0, "true"}, {1, "1"}}),
      "1 1 0 1",
  };
  // In the second list node 11 reads as off, because the "2" at position 10 ends the list before
  // it. In the third, "true" ends it at the first word. The last has four words, so nodes from 4
  // on have no entry.
  for (const std::string& list : lists) {
    std::string text = original;
    const std::string key = "SdoNodeOff=";
    const size_t at = text.find(key) + key.size();
    // Exchanges just the value between the equals sign and the line end; the key and the line
    // after it stay intact.
    text.replace(at, text.find('\n', at) - at, list);
    WriteFile(StateFile(), text);
    auto c = Loaded();
    const std::vector<bool> off = c->GetSdoNodesOff();
    // Runs past the 127 stored nodes on purpose. The size check comes first because indexing the
    // vector beyond its end is undefined, whereas GetSdoNodeOff has to answer false for such a
    // node.
    for (unsigned node = 0; node < 130; ++node)
      EXPECT_EQ(node < off.size() && off[node], c->GetSdoNodeOff(node)) << list << " node " << node;
  }
}

// The stored lists are words apart by any white space; a list ends at its
// first word that is no number in range.
TEST(StateLists, WordsSplitAtAnyWhiteSpaceAndEndAtTheFirstBadWord) {
  // items is what parsing yields, words counts everything between white space whether valid or
  // not: "1 70000 2" gives one item but three words. The limit 65535 is itself allowed, and
  // 4294967296 must end the list and not wrap round to 0.
  const struct {
    const char* text;
    std::vector<uint32_t> items;
    size_t words;
  } cases[] = {
      {"", {}, 0},
      {"   ", {}, 0},
      {"0 33 ", {0, 33}, 2},
      {"\t1\n2\r\n3\v4\f5", {1, 2, 3, 4, 5}, 5},
      {"7  8   9", {7, 8, 9}, 3},
      {"1 70000 2", {1}, 3},
      {"1 x 2", {1}, 3},
      {"1 -2 3", {1}, 3},
      {"+4 5", {4, 5}, 2},
      {"65535 4294967296", {65535}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.items, Config::ListPrefix(c.text, 0xFFFF));
    EXPECT_EQ(c.words, Config::CountWords(c.text));
    // Goes one index past the last item, so reading at the first bad word or at the end of the
    // text is covered too and has to give no value.
    for (size_t n = 0; n <= c.items.size(); ++n) {
      const std::optional<uint32_t> entry = Config::ListEntry(c.text, n, 0xFFFF);
      if (n < c.items.size()) {
        // The substitute is above the limit 0xFFFF, so a missing entry can never equal an expected
        // item.
        EXPECT_EQ(c.items[n], entry.value_or(0xFFFFFFFF));
      } else {
        EXPECT_FALSE(entry.has_value());
      }
    }
  }
  // The limit belongs to the call: with 1 as the largest value, the 2 ends the list, though it was
  // a valid item above.
  EXPECT_EQ(std::vector<uint32_t>({1, 0}), Config::ListPrefix("1 0 2", 1));
}

// Setters for one entry rewrite the list around it, so setting recipe 1 to 33 turns "0 0 " into "0
// 33 ". Positions are different: each keyboard index has a key of its own, and the two coordinates
// share one value.
TEST_F(ConfigTest, ListEntriesAndPositions) {
  auto c = Loaded();
  c->SetGraphRunning(1, true);
  c->SetGraphArchiveNo(2, 12);
  c->SetRecipe(1, 33);
  c->SetRecipe(5, 1);  // beyond the list: rewritten unchanged
  EXPECT_TRUE(c->GetGraphRunning(1));
  EXPECT_FALSE(c->GetGraphRunning(0));
  EXPECT_EQ(c->GetGraphArchiveNo(2), 12);
  EXPECT_EQ(c->GetRecipe(1), 33);
  EXPECT_EQ(c->GetStore().GetText("General.Recipes", ""), "0 33 ");

  // Starting at 1 shows that a failed read sets both coordinates to 0 and does not leave them as
  // they were.
  uint16_t x = 1, y = 1;
  EXPECT_FALSE(c->GetKeyboardPos(12, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  c->SetKeyboardPos(12, 100, 40);
  EXPECT_TRUE(c->GetKeyboardPos(12, x, y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(c->GetStore().GetText("General.KeyboardPos12", ""), "100 40");
  int32_t wx = 0, wy = 0;
  EXPECT_FALSE(c->GetWindowPos(wx, wy));
  // Window coordinates are signed, so a negative one has to survive being stored as text.
  c->SetWindowPos(-5, 7);
  EXPECT_TRUE(c->GetWindowPos(wx, wy));
  EXPECT_EQ(wx, -5);
  EXPECT_EQ(wy, 7);
}

// The destructor writes pending changes even though ResumeSaving was never called. The temporary
// file beside the state must be gone afterwards.
TEST_F(ConfigTest, ValuesSurviveDestructionEvenWhileDeferred) {
  auto c = Loaded();
  c->SuspendSaving();
  c->SetKeyboardPos(3, 1, 2);
  c.reset();
  EXPECT_NE(ReadFile(StateFile()).find("KeyboardPos3=1 2"), std::string::npos);
  EXPECT_FALSE(fs::exists(StateFile() + ".tmp"));
}

// The directory in the file's place makes the write fail. The new value still counts in memory and
// the store stays dirty; if the failure cleared that mark, the later SaveIfModified would have
// nothing to write and the value would be lost.
TEST_F(ConfigTest, AnUnwritableStateStaysPending) {
  auto c = Loaded();
  fs::remove(StateFile());
  fs::create_directory(StateFile());  // the path now names a directory
  c->SetAudioVolume(3);
  EXPECT_TRUE(c->GetStore().IsDirty());
  EXPECT_EQ(c->GetAudioVolume(), 3u);
  fs::remove(StateFile());
  c->SaveIfModified();
  EXPECT_FALSE(c->GetStore().IsDirty());
  EXPECT_NE(ReadFile(StateFile()).find("AudioVolume=3"), std::string::npos);
}

// The load's write on a thread of its own ends as the write at once does:
// the same file, the same pending state; what the caller changes meanwhile
// is neither lost nor taken for written.
TEST_F(ConfigTest, TheLoadsWriteInTheBackgroundEndsAsTheWriteAtOnce) {
  // The comma operator first runs a complete load, which creates the state file, and then yields
  // the path to read. The result is the state of a first start, without an audio volume.
  const std::string stored = ReadFile((Loaded(), StateFile()));
  struct Case {
    const char* what;
    bool stored;  // a state of this project and build is there before the load
    // Runs between Load and FinishStateWrite, when a background write may still be under way.
    std::function<void(Configuration&)> meanwhile;
    bool dirty;
  } cases[] = {
      {"first start", false, [](Configuration&) {}, false},
      {"next start", true, [](Configuration&) {}, false},
      {"a change saved meanwhile", true, [](Configuration& c) { c.SetAudioVolume(50); }, false},
      {"a change put meanwhile, saving suspended", true,
       [](Configuration& c) {
         c.SuspendSaving();
         c.SetAudioVolume(10);
         c.ResumeSaving();
       },
       true},
      {"a change put meanwhile, then saved", true,
       [](Configuration& c) {
         c.SuspendSaving();
         c.SetAudioVolume(10);
         c.ResumeSaving();
         c.SaveIfModified();
       },
       false},
  };
  for (const Case& k : cases) {
    std::string written[2];
    // The flag doubles as the index into written: 0 holds the result of writing at once, 1 that of
    // the background write.
    for (const bool background : {false, true}) {
      fs::remove(StateFile());
      if (k.stored) WriteFile(StateFile(), stored);
      auto c = boost::make_shared<Configuration>(project);
      // Has to come before Load, since the load is what starts the write.
      if (background) c->WriteLoadedStateInBackground();
      bool reset = false;
      ASSERT_TRUE(c->Load("demo", Header().data(), reset)) << k.what;
      EXPECT_EQ(reset, !k.stored) << k.what;
      k.meanwhile(*c);
      // Called in both runs. The dirty mark and the file may be looked at after this point, as a
      // background write could still be changing them before it.
      c->FinishStateWrite();
      EXPECT_EQ(c->GetStore().IsDirty(), k.dirty) << k.what << (background ? " in the background" : " at once");
      // Read while the configuration still exists: its destructor would write the suspended change
      // and hide that the change was pending.
      written[background] = ReadFile(StateFile());
      EXPECT_FALSE(fs::exists(StateFile() + ".tmp")) << k.what;
    }
    // A missing file reads as an empty string, so equality alone would also hold if neither run
    // had written anything.
    EXPECT_FALSE(written[0].empty()) << k.what;
    EXPECT_EQ(written[1], written[0]) << k.what;
  }
  // A write that fails leaves the state pending, as at once.
  fs::remove(StateFile());
  fs::create_directory(StateFile());
  auto c = boost::make_shared<Configuration>(project);
  c->WriteLoadedStateInBackground();
  bool reset = false;
  ASSERT_TRUE(c->Load("demo", Header().data(), reset));
  c->FinishStateWrite();
  EXPECT_TRUE(c->GetStore().IsDirty());
  // The configuration goes while the directory still blocks the path; the other way round, its
  // destructor could write the pending state into the place just cleared.
  c.reset();
  fs::remove(StateFile());
}

// The second constructor argument is what differs from the fixture's project. With it set, the
// state path comes from the temporary data folder and not from the project's data directory.
TEST_F(ConfigTest, SimulationKeepsTheStateInTheSimulatorDataFolder) {
  Project sim(false, true, false, false, &mode);
  sim.SetProjectDirectory(root);
  Configuration config(sim);
  EXPECT_EQ(config.GetStore().GetPath(), config.GetTempDataFolder().path + "AppState");
  EXPECT_NE(config.GetTempDataFolder().path.find("KDX_SIMULATOR_DATA/"), std::string::npos);
}

// The settings file on disk says 2, yet the default 1 is returned. Language still comes from the
// header. Setters have no effect: after setting volume 5 the getter gives 100, and no state file
// appears.
TEST_F(ConfigTest, DefaultValuesReadAndWriteNoFile) {
  WriteFile(Kdx(), "[Performance]\nOverlapCheck=2\n");
  ConfigDefaultValues c(project);
  bool reset = false;
  auto h = Header();
  EXPECT_TRUE(c.Load("demo", h.data(), reset));
  EXPECT_TRUE(reset);
  EXPECT_EQ(c.GetOverlapCheck(), 1u);
  EXPECT_EQ(c.GetLanguage(), 4);
  c.SetAudioVolume(5);
  c.SetLanguage(9);
  EXPECT_EQ(c.GetAudioVolume(), 100u);
  EXPECT_EQ(c.GetLanguage(), 4);
  EXPECT_FALSE(fs::exists(StateFile()));
}

// A link that answers message 23 with a stored text once it is "ready".
class FakeLink : public AppStateWeb::Link {
 public:
  // A message sent before the link is ready is dropped, not queued, so becoming ready later does
  // not deliver it.
  void SendMessage(const std::vector<uint8_t>& m) override {
    if (ready) sent.push_back(m);
  }
  // The answer arrives inside this call, through the handler, as soon as the last message sent is
  // a request. Counting the steps lets a test see how long the caller kept waiting.
  bool ServiceLink() override {
    ++steps;
    if (!alive) return false;
    if (answer && handler && !sent.empty() && sent.back()[0] == 23) handler(reply);
    return true;
  }
  void SetAppStateHandler(std::function<void(const std::string&)> h) override { handler = h; }
  bool ready = false, alive = true, answer = true;
  int steps = 0;
  std::string reply;
  std::vector<std::vector<uint8_t>> sent;
  std::function<void(const std::string&)> handler;
};

TEST(AppStateWebTest, MessagesAndBoundedWait) {
  FakeLink link;
  AppStateWeb web("visu", &link);
  auto h = Header();
  bool reset = false;
  // Not ready: the save is dropped, the read gets no answer and gives up.
  link.answer = false;
  // A load without an answer still succeeds and reports a reset, so an unreachable peer leads to a
  // fresh state and not to a failed start.
  EXPECT_TRUE(web.Load("demo", h.data(), reset));
  EXPECT_TRUE(reset);
  EXPECT_TRUE(link.sent.empty());
  // The step count equals the limit exactly: with a living link that never answers, this bound is
  // what ends the wait.
  EXPECT_EQ(link.steps, AppStateWeb::kMaxServiceSteps);

  link.ready = true;
  web.SetUnsigned("General.AudioVolume", 5, true);
  ASSERT_EQ(link.sent.size(), 1u);
  // Byte 0 is the message kind, byte 4 the name length and bytes 8 to 11 the text length. The name
  // starts at byte 12 and the text follows it directly, so the total is 12 + 4 + textLen.
  const std::vector<uint8_t>& m = link.sent[0];
  EXPECT_EQ(m[0], 22);
  EXPECT_EQ(m[4], 4);  // name length
  // Low byte first: bytes 44, 1, 0, 0 mean 44 + 256 = 300.
  const uint32_t textLen = m[8] | (m[9] << 8) | (m[10] << 16) | (m[11] << 24);
  EXPECT_EQ(m.size(), 12u + 4 + textLen);
  EXPECT_EQ(std::string(m.begin() + 12, m.begin() + 16), "visu");

  link.answer = true;
  // Signature stands before Name here, unlike in a written state, and the state is still accepted:
  // the keys are looked up by name, not by position.
  link.reply = "[Project]\nSignature=2009879978\nName=demo\nBuildCount=7\n[General]\nAudioVolume=9\n";
  reset = false;
  EXPECT_TRUE(web.Load("demo", h.data(), reset));
  EXPECT_FALSE(reset);
  EXPECT_EQ(web.GetUnsigned("General.AudioVolume", 0), 9u);
  // Index 0 still holds the save from before; the request sent by this load comes after it.
  EXPECT_EQ(link.sent[1][0], 23);
}

}  // namespace
