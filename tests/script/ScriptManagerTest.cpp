/*
 * Tests the manager around the interpreter: the tables read from the script section, nested and
 * keyed runs, load counts, tag subscriptions and startup mode. The tests describe their scripts
 * with a ScriptSectionWriter, load them into a manager and compare the recorded access log,
 * environment calls, messages and tag values. The braces given to AddScript hold, in order, the
 * name, the code, the tags read before a run, the observed tags and the indexes of called scripts.
 */
#include "tests/script/ScriptTestSupport.h"

#include "tags/store/UpdateObserver.h"

namespace ScriptTest {
namespace {

std::vector<uint8_t> Stop() { return Assemble({{"", "stop", {}}}); }

// Calls script s (call kind 1: its own block, 0: nested), then stops.
std::vector<uint8_t> Calls(uint16_t s, uint8_t kind) {
  return Assemble({{"", "call", {U8(kind), U16(s)}}, {"", "stop", {}}});
}

TEST(ScriptStorage, TablesLookupsAndNames) {
  Harness h;
  ScriptSectionWriter scripts;
  scripts.AddScript({"  mixer one ", Stop(), {1, 2}, {3}, {1}});
  scripts.AddScript({"second", Stop(), {}, {}, {}});
  scripts.AddExternalId(1, 500);
  scripts.AddExternalId(0, 500);  // repeated id: the first entry stays
  scripts.AddExternalId(0, 7);
  scripts.AddCallKey({1, 40, {}});  // a key without bindings still names its script
  scripts.AddCallKey({0, 41, {{10, 11, true}, {12, 13, false}}});
  ASSERT_TRUE(h.Load(scripts));
  ScriptManager& m = *h.manager;
  EXPECT_EQ(2, m.GetScriptCount());
  EXPECT_EQ(1, m.GetScriptIndex(500));
  EXPECT_EQ(0, m.GetScriptIndex(7));
  // An id that is not in the table gives kNoScript, which callers must tell apart from index 0, a
  // valid script.
  EXPECT_EQ(ScriptManager::kNoScript, m.GetScriptIndex(8));
  EXPECT_EQ(1, m.GetKeyScriptIndex(40));
  EXPECT_EQ(0, m.GetKeyScriptIndex(41));
  EXPECT_EQ(ScriptManager::kNoScript, m.GetKeyScriptIndex(42));
  // A known key without bindings gives an empty list, not null.
  ASSERT_NE(nullptr, m.GetBindings(40));
  EXPECT_TRUE(m.GetBindings(40)->empty());
  ASSERT_EQ(2u, m.GetBindings(41)->size());
  EXPECT_EQ(13u, (*m.GetBindings(41))[1].argument);
  EXPECT_EQ(1, (*m.GetBindings(41))[0].copyBack);
  // Names come back trimmed and in upper case with the inner space kept. An index beyond the
  // scripts gives an empty name instead of failing.
  EXPECT_EQ("MIXER ONE", m.GetScriptName(0));
  EXPECT_EQ("SECOND", m.GetScriptName(1));
  EXPECT_EQ("", m.GetScriptName(2));
  EXPECT_TRUE(m.IsValidScriptIndex(1));
  EXPECT_FALSE(m.IsValidScriptIndex(2));
  EXPECT_FALSE(m.RunEventScript(2, false));
}

TEST(ScriptStorage, NoScriptsStillReadsExternalIdsAndKeys) {
  Harness h;
  ScriptSectionWriter scripts;
  scripts.AddExternalId(3, 9);
  scripts.AddCallKey({3, 4, {}});
  ASSERT_TRUE(h.Load(scripts));
  EXPECT_EQ(0, h.manager->GetScriptCount());
  // The lookups return the stored index without checking it against the script count, so 3 comes
  // back although there are no scripts. It is the run that refuses it.
  EXPECT_EQ(3, h.manager->GetScriptIndex(9));
  EXPECT_EQ(3, h.manager->GetKeyScriptIndex(4));
  EXPECT_FALSE(h.manager->RunKeyScript(4, false));
}

TEST(ScriptStorage, ATableBeyondTheFileFailsTheLoadWithOneMessage) {
  Harness h;
  ScriptSectionWriter scripts;
  scripts.AddScript({"A", Stop(), {}, {}, {}});
  std::map<std::size_t, uint8_t> fields;
  std::vector<uint8_t> bytes(Harness::kHeaderSize, 0);
  // The steps of Harness::Load are repeated by hand because the header has to be altered between
  // building the section and writing the file.
  const std::vector<uint8_t> section = scripts.Build(Harness::kHeaderSize, fields, 90000);
  bytes.insert(bytes.end(), section.begin(), section.end());
  for (const auto& f : fields) bytes[f.first] = f.second;
  bytes[384] = 0xFF;  // 255 scripts: the table runs past the end
  std::ofstream(h.env.path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Load never ran here, so h.manager is null and the test needs a manager of its own.
  ScriptManager manager(h.env, h.store, h.access);
  KPN::Utility::FileStream stream;
  stream.Open(h.env.path, KPN::Utility::FileStream::ModeRead);
  KPN::DeSer::SectionReader reader(stream, bytes.size(), h.env.path);
  EXPECT_FALSE(manager.Deserialize(reader, bytes.data()));
  ASSERT_EQ(1u, h.log->seen.size());
  EXPECT_NE(std::string::npos, h.log->seen[0].text.find(h.env.path));
}

// The read tags of a run are read once per communication before it; a
// nested run reads only those no enclosing run has read.
TEST(ScriptRuns, NestedRunsPreReadOnlyWhatTheOuterRunDidNotRead) {
  Harness h;
  h.AddTag<int16_t>(1, 0, 0);
  h.AddTag<int16_t>(2, 0, 0);
  h.AddTag<int16_t>(3, 0, 1);
  h.AddTag<int16_t>(4, 0);     // internal: never read
  h.AddTag<int16_t>(5, 0, 9);  // no such communication: refused
  ScriptSectionWriter scripts;
  scripts.AddScript({"OUTER", Calls(1, 0), {1, 3, 4, 5}, {}, {1}});
  scripts.AddScript({"INNER", Stop(), {1, 2, 3}, {}, {}});
  ASSERT_TRUE(h.Load(scripts));
  EXPECT_TRUE(h.manager->RunEventScript(0, false));
  // OUTER reads tag 1 on communication 0 and tag 3 on communication 1 before its block begins.
  // INNER lists 1, 2 and 3, but 1 and 3 are already read, so tag 2 is its only read. Being called
  // with kind 0, it adds no begin or end of its own.
  EXPECT_EQ((std::vector<std::string>{"read 0 1", "read 1 1", "begin", "read 0 1", "end"}), h.access.log);
  ASSERT_EQ(1u, h.access.lastRead.size());
  // Each read replaces lastRead, so this is the list of INNER's read.
  EXPECT_EQ(h.Get(2)->GetData(), h.access.lastRead[0]);
  EXPECT_EQ(0u, h.manager->GetDepth());
}

TEST(ScriptRuns, ACallOfKindOneRunsInABlockOfItsOwn) {
  Harness h;
  ScriptSectionWriter scripts;
  scripts.AddScript({"OUTER", Calls(1, 1), {}, {}, {}});
  scripts.AddScript({"INNER", Stop(), {}, {}, {}});
  ASSERT_TRUE(h.Load(scripts));
  EXPECT_TRUE(h.manager->RunEventScript(0, false));
  // The inner pair lies inside the outer one: the calling script's block stays open while the
  // called script runs.
  EXPECT_EQ((std::vector<std::string>{"begin", "begin", "end", "end"}), h.access.log);
}

TEST(ScriptRuns, RestrictedAccessHoldsForTheRunOnly) {
  Harness h;
  Value* plc = h.AddTag<int16_t>(1, 0, 0);
  ScriptSectionWriter scripts;
  scripts.AddScript({"A", Assemble({{"", "stop", {}}}), {1}, {}, {}});
  ASSERT_TRUE(h.Load(scripts));
  // The flag is gone again once the run returns, so the probe lets the access note it at the
  // moment the block begins.
  h.access.probe = plc;
  EXPECT_TRUE(h.manager->RunEventScript(0, false));
  EXPECT_TRUE(h.access.probeRestricted);
  EXPECT_FALSE(plc->GetData()->IsRestrictedAccess());
}

TEST(ScriptRuns, CallKeysCopyArgumentsInAndFlaggedOnesBack) {
  Harness h;
  h.AddTag<int32_t>(10, 0);     // parameter p
  h.AddTag<int32_t>(11, 5, 0);  // argument for p, copied back
  h.AddTag<int32_t>(12, 0);     // parameter q
  h.AddTag<int32_t>(13, 7, 1);  // argument for q, not copied back
  ScriptSectionWriter scripts;
  scripts.AddScript(
      {"DOUBLE",
       Assemble({{"", "add", {Tag(10), Tag(10), Tag(10)}}, {"", "add", {Tag(12), Tag(12), Tag(12)}}, {"", "stop", {}}}),
       {},
       {},
       {}});
  scripts.AddCallKey({0, 77, {{10, 11, true}, {12, 13, false}}});
  ASSERT_TRUE(h.Load(scripts));
  EXPECT_TRUE(h.manager->RunKeyScript(77, false));
  // Parameter 10 takes 5 from tag 11, is doubled to 10 and goes back. Parameter 12 takes 7 from
  // tag 13 and becomes 14, but tag 13 keeps its 7 because that binding is not flagged.
  EXPECT_EQ(10, h.Get(11)->AsInt64());
  EXPECT_EQ(7, h.Get(13)->AsInt64());
  EXPECT_EQ(14, h.Get(12)->AsInt64());
  // The argument tags are read before the copy, one read per communication.
  EXPECT_EQ((std::vector<std::string>{"read 0 1", "read 1 1", "begin", "end"}), h.access.log);
  // No call key 78 was added, so the run is refused.
  EXPECT_FALSE(h.manager->RunKeyScript(78, false));

  // The same through a loaded script.
  ASSERT_TRUE(h.manager->LoadScript(0));
  EXPECT_TRUE(h.manager->RunLoadedKeyScript(77));
  // The first run left 10 in tag 11, so doubling it once more gives 20.
  EXPECT_EQ(20, h.Get(11)->AsInt64());
}

TEST(ScriptRuns, LoadingCountsAndCalledScripts) {
  Harness h;
  ScriptSectionWriter scripts;
  scripts.AddScript({"A", Calls(1, 0), {}, {}, {1, 9}});  // 9 is beyond the count: ignored
  scripts.AddScript({"B", Stop(), {}, {}, {}});
  ASSERT_TRUE(h.Load(scripts));
  ScriptManager& m = *h.manager;
  EXPECT_FALSE(m.RunLoadedScript(0));  // not loaded: message 17
  EXPECT_EQ(1u, h.ScriptErrors().size());
  ASSERT_TRUE(m.LoadScript(0));
  ASSERT_TRUE(m.LoadScript(0));
  EXPECT_TRUE(m.IsLoaded(1));
  // Loading A also loads B, the script it calls, so two loads of script 0 count twice for script 1
  // as well.
  EXPECT_EQ(2, m.GetLoadCount(1));
  EXPECT_TRUE(m.RunLoadedScript(0));
  EXPECT_TRUE(m.RunScript(1, 0));
  // With two loads outstanding the first unload only lowers the count and returns false. The
  // second one brings it to zero and drops both A and B.
  EXPECT_FALSE(m.UnloadScript(0));
  EXPECT_TRUE(m.IsLoaded(0));
  m.UnloadScript(0);
  EXPECT_FALSE(m.IsLoaded(0));
  EXPECT_FALSE(m.IsLoaded(1));
  EXPECT_FALSE(m.LoadScript(2));
}

TEST(ScriptRuns, SubscribingAndUnsubscribingLeavesTheTagsAsTheyWere) {
  Harness h;
  Value* read = h.AddTag<int16_t>(1, 0, 0);
  Value* calledRead = h.AddTag<int16_t>(2, 0, 0);
  Value* watched = h.AddTag<int16_t>(3, 0, 0);
  Value* argument = h.AddTag<int16_t>(4, 0, 0);
  ScriptSectionWriter scripts;
  scripts.AddScript({"A", Stop(), {1}, {3}, {1}});
  scripts.AddScript({"B", Stop(), {2}, {}, {}});
  scripts.AddCallKey({0, 5, {{1, 4, false}}});
  ASSERT_TRUE(h.Load(scripts));
  struct Observer : UpdateObserver {
    void OnTagChanged(DataModel::DataAbs*) override {}
  };
  Observer observer;
  ScriptManager& m = *h.manager;
  // The checks are relative to this number, so they hold whatever observers the value already has.
  const std::size_t observersBefore = watched->GetData()->GetObserverCount();
  ASSERT_TRUE(m.SubscribeScriptTags(0, &observer));
  ASSERT_TRUE(m.SubscribeKeyTags(5));
  EXPECT_TRUE(m.AreSubscriptionsChanged());
  // The access counts each request, so 1 also shows that SubscribeKeyTags did not subscribe the
  // script's own read tag a second time.
  EXPECT_EQ(1, h.access.subscriptions[read]);
  // Tag 2 is listed by B alone; it is subscribed because A names B among its called scripts.
  EXPECT_EQ(1, h.access.subscriptions[calledRead]);
  EXPECT_EQ(1, h.access.subscriptions[argument]);
  EXPECT_EQ(observersBefore + 1, watched->GetData()->GetObserverCount());
  // Cleared here so that the later check shows that unsubscribing sets the flag by itself.
  m.ClearSubscriptionsChanged();
  ASSERT_TRUE(m.UnsubscribeScriptTags(0, &observer));
  ASSERT_TRUE(m.UnsubscribeKeyTags(5));
  EXPECT_TRUE(m.AreSubscriptionsChanged());
  EXPECT_EQ(0, h.access.subscriptions[read]);
  EXPECT_EQ(0, h.access.subscriptions[calledRead]);
  EXPECT_EQ(0, h.access.subscriptions[argument]);
  EXPECT_EQ(observersBefore, watched->GetData()->GetObserverCount());
  // The key was already unsubscribed above, so a second attempt fails and must not lower the
  // counts again.
  EXPECT_FALSE(m.UnsubscribeKeyTags(5));
  // kNoKey is accepted as nothing to do, whereas a script index beyond the two loaded ones is
  // refused.
  EXPECT_TRUE(m.SubscribeKeyTags(ScriptManager::kNoKey));
  EXPECT_FALSE(m.SubscribeScriptTags(2, &observer));
}

TEST(ScriptRuns, TooDeepNestingStopsTheInnerRun) {
  Harness h;
  h.AddTag<int32_t>(1, 0);
  ScriptSectionWriter scripts;
  // The script counts its runs and calls itself.
  scripts.AddScript(
      {"SELF", Assemble({{"", "inc", {Tag(1)}}, {"", "call", {U8(0), U16(0)}}, {"", "stop", {}}}), {}, {}, {}});
  ASSERT_TRUE(h.Load(scripts));
  EXPECT_TRUE(h.manager->RunEventScript(0, false));
  // The outermost run counts as the first level, so the inc runs exactly kMaxDepth times. The call
  // after that is refused with a single message, and the outer run still returns true.
  EXPECT_EQ(int64_t(ScriptManager::kMaxDepth), h.Get(1)->AsInt64());
  ASSERT_EQ(1u, h.ScriptErrors().size());
  EXPECT_NE(std::string::npos, h.ScriptErrors()[0].find("SELF (Nesting < ?? >")) << h.ScriptErrors()[0];
  EXPECT_EQ(0u, h.manager->GetDepth());
}

TEST(ScriptRuns, StartupScreenChangesAreNoted) {
  Harness h;
  // HasScreen answers from this set, so screen 3 exists for the script.
  h.env.screens = {3};
  ScriptSectionWriter scripts;
  scripts.AddScript({"A", Assemble({{"", "screen", {U16(3), U8(1)}}, {"", "stop", {}}}), {}, {}, {}});
  ASSERT_TRUE(h.Load(scripts));
  EXPECT_TRUE(h.manager->RunEventScript(0, false));
  // The same screen change outside startup mode is carried out but not noted.
  EXPECT_FALSE(h.manager->IsScreenChangedAtStartup());
  h.manager->SetStartupMode(true);
  EXPECT_TRUE(h.manager->RunEventScript(0, false));
  h.manager->SetStartupMode(false);
  // The note outlasts the mode: it is read after startup mode has been switched off.
  EXPECT_TRUE(h.manager->IsScreenChangedAtStartup());
  EXPECT_EQ((std::vector<std::string>{"screen 3 1", "screen 3 1"}), h.env.calls);
}

}  // namespace
}  // namespace ScriptTest

namespace ScriptTest {
namespace {

TEST(ScriptRuns, ALoadedScriptCallingItselfRunsCopiesUpToTheDepthLimit) {
  Harness h;
  h.AddTag<int32_t>(1, 0);
  h.AddTag<int32_t>(2, 0);
  ScriptSectionWriter scripts;
  // Counts its runs, calls itself, and counts the runs that came back to it.
  scripts.AddScript(
      {"SELF",
       Assemble({{"", "inc", {Tag(1)}}, {"", "call", {U8(0), U16(0)}}, {"", "inc", {Tag(2)}}, {"", "stop", {}}}),
       {},
       {},
       {}});
  ASSERT_TRUE(h.Load(scripts));
  ASSERT_TRUE(h.manager->LoadScript(0));
  EXPECT_TRUE(h.manager->RunLoadedScript(0));
  EXPECT_EQ(int64_t(ScriptManager::kMaxDepth), h.Get(1)->AsInt64());
  // Each run carries on after its call, including the innermost one whose call was refused, so the
  // returns add up to kMaxDepth too. If the copies shared their position in the code, this count
  // would differ from the first.
  EXPECT_EQ(int64_t(ScriptManager::kMaxDepth), h.Get(2)->AsInt64());
  EXPECT_EQ(1u, h.ScriptErrors().size());
}

}  // namespace
}  // namespace ScriptTest
