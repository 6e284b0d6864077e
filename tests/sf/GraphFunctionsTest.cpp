// The graph and archive special functions against a recording graph and a
// real graph block.
#include "sf/GraphFunctions.h"

#include "project/values/StringValue.h"
#include "tags/store/ValueManager.h"
#include "tests/controls/graph/FakeTrendGraph.h"
#include "tests/sf/SfTestSupport.h"
#include "tests/trend/BlockFixture.h"
#include "trend/GraphData.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using GraphTest::FakeTrendGraph;
using SF::Param;

// Stands for any data source: the functions only ask whether there is one.
Trend::GraphData* SomeSource() { return reinterpret_cast<Trend::GraphData*>(0x10); }

// Runs a graph function against a recording graph: Finder hands out the graph, Run builds and
// calls the functor, and the test reads graph.calls and messages afterwards.
class GraphFunctionsTest : public ::testing::Test {
 public:
  // The data source is a made-up address that must never be dereferenced; it only has to differ
  // from null.
  void SetUp() override {
    messages = SfTest::Messages::Install();
    graph.dataSource = SomeSource();
  }
  // Observers outlive a single test, so they are cleared here to keep one test's messages out of
  // the next.
  void TearDown() override { SystemMessage::ClearObservers(); }

  // Finds the fake graph under its own index and nothing under another. The lambda holds this, so
  // a functor built from it must not outlive the fixture.
  SF::GraphFinder Finder() {
    return [this](std::uint32_t index) -> KPN::Controls::TrendGraphAbs* {
      return index == graph.index ? &graph : nullptr;
    };
  }
  // Calls function F the way a screen would, but without a button and with -1 as the value. The
  // first parameter picks the graph, 7 being the one the finder knows here; the second carries the
  // percentage or zoom factor.
  template <class F>
  bool Run(std::uint16_t id, std::uint32_t second, std::uint32_t first = 7) {
    F f{Finder()};
    SF::Completion none;
    return f(id, Param(9, first), Param(25, second), nullptr, -1, SF::Caller::Screen, none);
  }

  FakeTrendGraph graph;
  boost::shared_ptr<SfTest::Messages> messages;
};

// Each function is a type of its own, so the table can't hold them directly; std::function wraps
// the matching Run call instead.
struct Case {
  const char* name;
  std::function<bool(GraphFunctionsTest&, std::uint32_t)> run;
  std::uint32_t second;
  const char* call;
};

// Amounts reach the graph in 65536ths of its range. One percent is 65536 / 100 cut to 655, so 10
// gives 6550 and 100 gives 65500, not 65536. Left is negative. Zooming in by 3 gives 65536 / 3 =
// 21845, zooming out by 2 gives 131072. Only the lowest byte of the second parameter counts: 0x10A
// is read as 10.
TEST_F(GraphFunctionsTest, EachFunctionCallsItsGraphOperation) {
  const Case cases[] = {
      {"scroll left 10%", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollLeft>(0x0C06, s); }, 10,
       "Scroll -6550 0"},
      {"scroll left 0%", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollLeft>(0x0C06, s); }, 0,
       "Scroll 0 0"},
      {"scroll right, lowest byte",
       [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollRight>(0x0C07, s); }, 0x10A,
       "Scroll 6550 0"},
      {"ruler left 10%", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollLeftRuler>(0x0C03, s); },
       10, "MoveRuler -6550"},
      {"ruler right 100%",
       [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollRightRuler>(0x0C04, s); }, 100,
       "MoveRuler 65500"},
      {"ruler one older", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollLeft1Ruler>(0x0C08, s); },
       0, "StepRuler 0"},
      {"ruler one newer",
       [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollRight1Ruler>(0x0C09, s); }, 0,
       "StepRuler 1"},
      {"to start", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollToStart>(0x0C0B, s); }, 0,
       "ScrollToStart 1 1"},
      {"to end", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollToEnd>(0x0C0A, s); }, 0,
       "ScrollToEnd"},
      {"ruler to start",
       [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollToStartRuler>(0x0C11, s); }, 0,
       "RulerToStart"},
      {"ruler to end", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ScrollToEndRuler>(0x0C10, s); }, 0,
       "RulerToEnd"},
      {"zoom in 2", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ZoomIn>(0x0C0E, s); }, 2,
       "Zoom 32768 -1 -1"},
      {"zoom in 3", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ZoomIn>(0x0C0E, s); }, 3,
       "Zoom 21845 -1 -1"},
      {"zoom out 2", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::ZoomOut>(0x0C0F, s); }, 2,
       "Zoom 131072 -1 -1"},
      {"auto scale", [](GraphFunctionsTest& t, std::uint32_t s) { return t.Run<SF::RestoreAutoScale>(0x0C1C, s); }, 0,
       "SetAutoScale 1"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of one below proves that the function made a single
    // call and that Last belongs to this case.
    graph.calls.clear();
    EXPECT_TRUE(c.run(*this, c.second)) << c.name;
    ASSERT_EQ(1u, graph.calls.size()) << c.name;
    EXPECT_EQ(c.call, graph.Last()) << c.name;
  }
  EXPECT_TRUE(messages->texts.empty());
}

TEST_F(GraphFunctionsTest, ZoomFactorZeroIsRefused) {
  // 256 has a lowest byte of 0, so it is refused just like 0. Without the check on the reduced
  // value it would become a division by zero when zooming in.
  for (std::uint32_t second : {0u, 256u}) {
    messages->texts.clear();
    EXPECT_FALSE(Run<SF::ZoomIn>(0x0C0E, second));
    EXPECT_FALSE(Run<SF::ZoomOut>(0x0C0F, second));
    ASSERT_EQ(2u, messages->texts.size());
    EXPECT_EQ("Invalid zoomFactor", messages->texts[0]);
  }
  EXPECT_TRUE(graph.calls.empty());
}

// The same id switches both ways: the first run turns autoscroll on and then refreshes the time
// range, the second turns it off and leaves the range as it is. The order of the two calls is part
// of the check.
TEST_F(GraphFunctionsTest, AutoscrollSwitchesAndRefreshesWhenSwitchedOn) {
  EXPECT_TRUE(Run<SF::StartStopAutoscroll>(0x0C12, 0));
  EXPECT_EQ((std::vector<std::string>{"SetAutoscroll 1", "RefreshTimeRange"}), graph.calls);
  graph.calls.clear();
  EXPECT_TRUE(Run<SF::StartStopAutoscroll>(0x0C12, 0));
  EXPECT_EQ((std::vector<std::string>{"SetAutoscroll 0"}), graph.calls);
}

// Index 8 has no graph, so the finder returns null. The zoom factor of 0 would normally raise a
// message; that none appears shows that the graph is looked up before the factor is checked.
TEST_F(GraphFunctionsTest, NoGraphOrNoDataSourceDoesNothingQuietly) {
  EXPECT_FALSE(Run<SF::ScrollLeft>(0x0C06, 10, 8));
  EXPECT_FALSE(Run<SF::ZoomIn>(0x0C0E, 0, 8));
  // The active-screen finder: no screen manager, no graph.
  EXPECT_EQ(nullptr, SF::FindActiveGraph(7));
  EXPECT_TRUE(graph.calls.empty());
  EXPECT_TRUE(messages->texts.empty());
}

// ---------------------------------------------------------------- graph blocks

class GraphBlockFunctionsTest : public TrendTest::BlockFixture {
 protected:
  // The base must be set up first, because it provides env. The value store is then recreated with
  // a bucket for NameTag alone, and text 200 becomes the archive directory name that MakeBlock
  // refers to.
  void SetUp() override {
    BlockFixture::SetUp();
    tag = env->AddTag<int>(0);
    env->texts[200] = "arch";
    ValueManager::Destroy();
    ValueManager::Instance()->AddBucket(NameTag, 1);
  }
  // Takes things down in the reverse order, the value store before the base fixture.
  void TearDown() override {
    ValueManager::Destroy();
    BlockFixture::TearDown();
  }
  // Builds block 4, with room for 10 samples and archiving on. The two arguments are the question
  // ids for loading and for saving under an automatic name; the default 0xFFFF means that no
  // question is asked.
  Trend::GraphBlock* MakeBlock(std::uint16_t confirmLoad = 0xFFFF, std::uint16_t confirmSaveAuto = 0xFFFF) {
    Fixtures::GraphBlockSpec b;
    b.id = 4;
    b.capacity = 10;
    b.archiving = true;
    b.directoryText = 200;
    b.tags.push_back({tag, 100u});
    b.confirm[1] = confirmLoad;
    b.confirm[3] = confirmSaveAuto;
    Fixtures::GraphSectionWriter section;
    section.Add(b);
    return Make(section, true);
  }
  // Puts a string into the store under NameTag. Own passes the new value to the store, so it must
  // not be deleted here. Its size of 1000 leaves room for names longer than an archive name may
  // be.
  void SetNameTag(const std::string& text) {
    auto* value = new StringValue(1000, DataModel::StrEncoding::Utf8);
    value->SetText(text);
    ValueManager::Instance()->SetValue(NameTag, KPN::Utility::OptionalOwner<Value>::Own(value));
  }
  // Like the Run above, but the call comes from a script and the value can be chosen. Further
  // arguments go to the functor's constructor after the manager; the functions that ask for
  // confirmation get their helper this way.
  template <class F, class... Bound>
  bool Run(std::uint16_t id, std::uint32_t first, std::uint32_t second, std::int16_t value, Bound... bound) {
    F f{manager.get(), bound...};
    SF::Completion none;
    return f(id, Param(25, first), Param(25, second), nullptr, value, SF::Caller::Script, none);
  }

  static const std::uint32_t NameTag = 0x2000;
  std::uint32_t tag = 0;
  SF::PendingConfirmation pending;
};

// A value of -1 toggles, as a button does: the first call starts recording and the second stops
// it. With another value the state follows it, so 5 starts and 0 stops, whatever the state was. An
// unknown block, here 9, gives false but no message.
TEST_F(GraphBlockFunctionsTest, StartStopTogglesOnButtonsAndFollowsTheValueOtherwise) {
  Trend::GraphBlock* b = MakeBlock();
  ASSERT_TRUE(b);
  EXPECT_TRUE(Run<SF::StartStopGraphBlock>(0x0C1B, 4, 0, -1));
  EXPECT_TRUE(b->IsRecording());
  EXPECT_TRUE(Run<SF::StartStopGraphBlock>(0x0C1B, 4, 0, -1));
  EXPECT_FALSE(b->IsRecording());
  EXPECT_TRUE(Run<SF::StartStopGraphBlock>(0x0C1B, 4, 0, 5));
  EXPECT_TRUE(b->IsRecording());
  EXPECT_TRUE(Run<SF::StartStopGraphBlock>(0x0C1B, 4, 0, 0));
  EXPECT_FALSE(b->IsRecording());
  EXPECT_FALSE(Run<SF::StartStopGraphBlock>(0x0C1B, 9, 0, 1));
  EXPECT_TRUE(recorder->texts.empty());
}

// Unlike starting and stopping, clearing reports an unknown block, with a different text for each
// of the two buffers. The last call shows that the same function succeeds for block 4.
TEST_F(GraphBlockFunctionsTest, ClearingAMissingBlockSaysSo) {
  ASSERT_TRUE(MakeBlock());
  EXPECT_FALSE(Run<SF::ClearGraphBuffer>(0x0C14, 9, 0, -1));
  EXPECT_FALSE(Run<SF::ClearViewerBuffer>(0x0C1A, 9, 0, -1));
  EXPECT_EQ((std::vector<std::string>{"Could not clear buffer: GraphBlock not found",
                                      "Could not clear view buffer: GraphBlock not found"}),
            recorder->texts);
  EXPECT_TRUE(Run<SF::ClearGraphBuffer>(0x0C14, 4, 0, -1));
}

TEST_F(GraphBlockFunctionsTest, ANameLongerThanTheArchiveNameIsRefusedWithMessage16) {
  Trend::GraphBlock* b = MakeBlock();
  ASSERT_TRUE(b);
  // Asking the block for its archive name empties it: the pointer is kept.
  StringValue* name = b->GetArchiveNameValue();
  name->SetText("kept");
  // The limit is taken from the value itself, so the test holds for any archive name size: max + 1
  // characters must fail and max must pass.
  const std::size_t max = name->GetSize();
  SetNameTag(std::string(max + 1, 'a'));
  EXPECT_FALSE(Run<SF::LoadArchiveFileVar>(0x0C16, 4, NameTag, -1));
  ASSERT_EQ(1u, recorder->ids.size());
  EXPECT_EQ(16u, static_cast<unsigned>(recorder->ids[0]));
  EXPECT_NE(std::string::npos, recorder->texts[0].find("<Load Archive File>"));
  EXPECT_NE(std::string::npos, recorder->texts[0].find("' > " + std::to_string(max) + " characters"));
  // 0xFFFF means that no request is waiting. A refused name must leave it so, or the block would
  // later carry out the action with an empty name.
  EXPECT_EQ(0xFFFF, b->GetArchiveRequest());
  EXPECT_EQ("", name->GetText());

  // Exactly as long is taken: the action waits and the name is written.
  SetNameTag(std::string(max, 'b'));
  // The function only leaves its id as the request and fills in the name; the archive is not
  // written within this call.
  EXPECT_TRUE(Run<SF::SaveArchiveFileAsVar>(0x0C17, 4, NameTag, -1));
  EXPECT_EQ(0x0C17, b->GetArchiveRequest());
  EXPECT_EQ(std::string(max, 'b'), name->GetText());
}

// The store has no bucket for 0x3000, so no string value can be found there. The message has to
// name the action, since the user sees nothing else of the failure.
TEST_F(GraphBlockFunctionsTest, ATagThatIsNoStringTagIsReported) {
  ASSERT_TRUE(MakeBlock());
  EXPECT_FALSE(Run<SF::ViewArchiveFileVar>(0x0C19, 4, 0x3000, -1));
  ASSERT_EQ(1u, recorder->texts.size());
  EXPECT_NE(std::string::npos, recorder->texts[0].find("<View Archive File>"));
}

TEST_F(GraphBlockFunctionsTest, TheFileSelectionOpensLaterForTheBlock) {
  Trend::GraphBlock* b = MakeBlock();
  ASSERT_TRUE(b);
  std::vector<std::pair<std::uint16_t, bool>> opened;
  // The callback holds opened by reference, so it has to be replaced before this test returns; the
  // empty entry set further down does that.
  SF::SetArchiveNameEntry(
      [&](Trend::GraphBlock& block, const CGUIRect*, bool keyboard) { opened.emplace_back(block.GetId(), keyboard); });
  EXPECT_TRUE(Run<SF::DeleteArchiveFile>(0x0C13, 4, 0, -1));
  EXPECT_TRUE(Run<SF::SaveArchiveFileAs>(0x0C0D, 4, 0, -1));
  // The block keeps a single request: the one to save has taken the place of the earlier one to
  // delete.
  EXPECT_EQ(0x0C0D, b->GetArchiveRequest());
  // Opening is posted to the work queue, so nothing has happened until ProcessPending runs.
  EXPECT_TRUE(opened.empty());
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  // Both posted openings run in the order of the calls. Deleting needs an existing file and opens
  // without the keyboard, while saving under a new name opens with it.
  EXPECT_EQ((std::vector<std::pair<std::uint16_t, bool>>{{4, false}, {4, true}}), opened);
  SF::SetArchiveNameEntry(SF::ArchiveNameEntry());
  EXPECT_FALSE(Run<SF::LoadArchiveFile>(0x0C0C, 9, 0, -1));
}

// 0x0C0C is the id for loading, so the question in the load slot of the block applies. The first
// run only posts it and returns true.
TEST_F(GraphBlockFunctionsTest, ConfirmationAsksForLoadWhenTheBlockNamesAQuestion) {
  // A question id that no table knows: the question is posted, and the
  // action waits in the pending record for the answer.
  Trend::GraphBlock* b = MakeBlock(0x0123);
  ASSERT_TRUE(b);
  const SF::ConfirmationHelper confirmation{nullptr, &pending};
  EXPECT_TRUE(Run<SF::ConfirmGraphAction>(0xFF00, 4, 0x0C0C, -1, confirmation));
  // What is kept is the id of the confirming function, not of the load, with the load's id as
  // second parameter. Running the record again therefore comes back through the same function,
  // this time with an answer.
  EXPECT_EQ(0xFF00, pending.id);
  EXPECT_EQ(0x0C0Cu, pending.second.GetNumber());
  // The answer runs it again: now the job goes to the sampling thread.
  pending.answer = 1;
  EXPECT_TRUE(Run<SF::ConfirmGraphAction>(0xFF00, 4, 0x0C0C, -1, confirmation));
  // The answer is used up by the run, so it can't confirm a later action by accident.
  EXPECT_EQ(0, pending.answer);
  // Empties the queue, so that the posted question doesn't run during a later test.
  KPN::Utility::WorkQueue::Instance().ProcessPending();
}

// Both question slots hold 0xFFFF, so the actions go ahead at once: the save is left as the
// block's request and the pending record stays untouched at 0xFFFF. An unknown block still gives
// false.
TEST_F(GraphBlockFunctionsTest, ViewAndSaveUnderAnAutomaticNameAskNothingWithoutQuestion) {
  Trend::GraphBlock* b = MakeBlock();
  ASSERT_TRUE(b);
  const SF::ConfirmationHelper confirmation{nullptr, &pending};
  EXPECT_TRUE(Run<SF::ConfirmGraphAction>(0xFF00, 4, 0x0C18, -1, confirmation));
  EXPECT_TRUE(Run<SF::SaveArchiveFile>(0x0C15, 4, 0, -1, confirmation));
  EXPECT_EQ(0x0C15, b->GetArchiveRequest());
  EXPECT_EQ(0xFFFF, pending.id);
  EXPECT_FALSE(Run<SF::ConfirmGraphAction>(0xFF00, 9, 0x0C18, -1, confirmation));
}

TEST_F(GraphBlockFunctionsTest, NamesInTheArchiveFolderMayNotLeaveIt) {
  Trend::GraphBlock* b = MakeBlock();
  ASSERT_TRUE(b);
  // The file lies directly in dir, where "../outside.gdb" would lead from the archive folder one
  // level down.
  const std::string outside = dir + "outside.gdb";
  { std::ofstream(outside.c_str()) << "x"; }
  for (const char* name : {"../outside.gdb", "sub/x.gdb", "sub\\x.gdb"}) {
    recorder->texts.clear();
    // The request and name are set on the block directly, which bypasses the functions and tests
    // the check made when the request is carried out. 0x0C13 deletes, so a name that got through
    // would cost the file. Both kinds of slash must be refused.
    b->SetArchiveRequest(0x0C13);
    b->GetArchiveNameValue()->SetText(name);
    b->ProcessArchiveRequest();
    EXPECT_FALSE(recorder->texts.empty()) << name;
  }
  EXPECT_TRUE(boost::filesystem::exists(outside));
}

}  // namespace
