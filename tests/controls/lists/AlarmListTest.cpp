/*
 * Runs an alarm list window, its entry store and the functions that act on it against a runtime
 * alarm service, then checks the rows, tags and logged requests that result. Raise switches an
 * alarm bit and drains the work queue, the service turns the change into entries, the list takes
 * them in, and Rows reads back what a user would see. The test environment lends the list its mode
 * tags and writes screen and order requests into a call log instead of acting on them. The entry
 * store and the record parser also have tests of their own that need no service.
 */
#include "controls/lists/AlarmList.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "alarm/AlarmFactory.h"
#include "alarm/ServiceBackend.h"
#include "alarm/ServiceKDX.h"
#include "alarm/TextSourceAbs.h"
#include "controls/lists/AlarmScreenCommand.h"
#include "controls/lists/ListBoxHelper.h"
#include "controls/lists/ListFunctions.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "project/format/TagDisplayFormatMap.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "sysmsg/Observer.h"
#include "tags/store/ValueManager.h"
#include "tests/controls/foundation/ControlRecords.h"
#include "tests/controls/foundation/RecordingRenderer.h"
#include "tests/controls/foundation/TestScreen.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"

namespace {

using namespace KPN::Controls;

// Sizes the bit array, the tag bucket and the service's alarm range together, so a change here
// moves all of them. Several tests name alarms up to 5 outright and need at least six.
const uint32_t kAlarmCount = 6;
// Alarm k lives in the tag kBase + k; the bucket added in the fixture starts at the same id, and
// the service is told it as its alarm base.
const uint32_t kBase = 0x2000;

// The fixture gives alarm k the text id 100 + k, so alarm 1 reads "Alarm 101". The marquee test
// counts on those nine characters and the filter test on the exact wording.
class Texts : public Alarm::TextSourceAbs {
 public:
  std::string GetAlarmText(std::uint32_t id) const override { return "Alarm " + std::to_string(id); }
  std::string GetProjectText(std::uint32_t id) const override { return std::to_string(id); }
};

// Keeps the text and the action of each system message under the same index, so a test can tell
// what was said and also whether it asked for a shutdown.
class Messages : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action action) override {
    texts.push_back(text);
    actions.push_back(action);
  }
  std::vector<std::string> texts;
  std::vector<SystemMessage::Action> actions;
};

// The answers are plain members, so a test changes them before it makes the list. Requests the
// list sends out end up in calls, in the order they came.
class Environment : public AlarmListEnvironment {
 public:
  // Borrowed from the fixture, which owns the service and sets this once the service has started.
  Alarm::ServiceAbs* service = nullptr;
  NumericValue<bool> priority{false}, history{false}, systemHistory{false}, hold{false}, filter{false};
  uint32_t maxAlarms = 10;
  std::string format = "hh:mm:ss";
  std::vector<std::string> calls;

  Alarm::ServiceAbs* GetAlarmService() override { return service; }
  Value* GetPriorityOrderTag() override { return &priority; }
  Value* GetHistoryTag() override { return &history; }
  Value* GetSystemHistoryTag() override { return &systemHistory; }
  Value* GetHoldTag() override { return &hold; }
  Value* GetFilterTag() override { return &filter; }
  // Only logs the request and leaves the priority tag as it is, so a test that finds the tag
  // changed knows that the change was made elsewhere.
  void SetPriorityOrder(bool on) override { calls.push_back(on ? "priority on" : "priority off"); }
  uint32_t GetMaxAlarmCount() override { return maxAlarms; }
  uint32_t GetAlarmIdCount() override { return kAlarmCount; }
  std::string GetDateTimeFormat(int32_t) override { return format; }
  // Alarm 1 alone has a help screen, number 7; 0xFFFF stands for no screen.
  uint16_t GetAlarmHelpScreen(const Alarm::Alarm& entry) override { return entry.GetNumber() == 1 ? 7 : 0xFFFF; }
  bool GetCloseHelpOnAlarmRemoved() override { return true; }
  bool GetTextOffsetFlipped() override { return false; }
  void ShowHelpScreen(uint16_t id, const Alarm::Alarm& entry) override {
    calls.push_back("help " + std::to_string(id) + " for " + std::to_string(entry.GetNumber()));
  }
  void OpenScreenForAlarm(uint16_t id, const Alarm::Alarm& entry) override {
    calls.push_back("open " + std::to_string(id) + " for " + std::to_string(entry.GetNumber()));
  }
  void CloseHelpOfAlarm(const Alarm::Alarm& entry) override {
    calls.push_back("close help " + std::to_string(entry.GetNumber()));
  }
};

// A runtime alarm service over six alarm tags (severity: number mod 3, all
// needing acknowledgement and kept in the history) with a flash history in
// a private device directory, and an alarm list window fed by it.
class AlarmListTest : public ::testing::Test {
 protected:
  // Sets up the surroundings before what depends on them: the device directory and its environment
  // variable first, then a fresh value manager with the alarm bits, then the service that is told
  // where those bits are.
  AlarmListTest() {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/alarmlist-XXXXXX";
    dir = mkdtemp(pattern);
    setenv("KAVENO_DEVICE_DIR", dir.c_str(), 1);
    SystemMessage::ClearObservers();
    SystemMessage::RegisterObserver(messages);
    ValueManager::Destroy();
    ValueManager* manager = ValueManager::Instance();
    manager->AddBucket(0, 100);
    manager->AddBucket(kBase, kAlarmCount);
    // Severity runs 0, 1, 2, 0, 1, 2 over the alarms. With the classes set in Record this makes 0
    // and 3 errors, 1 and 4 warnings, 2 and 5 messages, which the expected orders below rely on.
    for (uint32_t k = 0; k < kAlarmCount; ++k) {
      BitValue* bit = new BitValue(false);
      bit->alarmNumber = uint16_t(k);
      bit->textId = 100 + k;
      bit->definitionFlags[0] = 1;
      bit->definitionFlags[1] = 1;
      bit->definitionFlags[2] = 1;
      bit->severity = uint8_t(k % 3);
      // The manager takes the bit over. The bare pointer kept in bits is for switching the alarm
      // and is good until the destructor destroys the manager.
      manager->SetValue(kBase + k, KPN::Utility::OptionalOwner<Value>::Own(bit));
      bits[k] = bit;
    }
    Alarm::FactorySettings settings;
    settings.alarmCount = kAlarmCount;
    settings.alarmBaseId = kBase;
    settings.historySize = 50;
    settings.displayFormats = &formats;
    settings.texts = boost::make_shared<Texts>();
    settings.pendingTag = &pending;
    settings.historyFullTag = &full;
    settings.acknowledgeWhileActive = true;
    service = Alarm::FactoryKDX().Create(settings);
    // Entry times come from the fixture's own counter, set before Start, so no test depends on the
    // real time of day.
    service->GetBackend()->SetClock([this] { return now; });
    service->Start();
    environment.service = service.get();
  }
  // Takes things down from user to used: the list goes before the service that feeds it, the
  // service before the tags it watches, and the directory last, when nothing that keeps a history
  // in it is left.
  ~AlarmListTest() override {
    list.reset();
    service.reset();
    ValueManager::Destroy();
    SystemMessage::ClearObservers();
    std::filesystem::remove_all(dir);
  }

  // The usual starting point: a number and a text column, one line of 20 px per entry, and no id
  // filter. Tests change single fields of the returned copy before handing it to Make.
  static AlarmListRecord Record(uint16_t flags = AlarmListRecord::kTextColumn | AlarmListRecord::kNumberColumn |
                                                 AlarmListRecord::kNoIdFilter) {
    AlarmListRecord r;
    r.flags = flags;
    r.lineHeight = 20;
    r.linesPerEntry = 1;
    r.numberMask = "###";
    // Errors first, then warnings, then messages.
    r.errorClass = 2, r.warningClass = 1, r.messageClass = 0;
    return r;
  }
  // Replaces the current list, so a reference from an earlier call is dead after the next one. The
  // old list is removed before the new one is built, which keeps two of them from being fed at
  // once. Activation loads what the service already holds: alarms raised earlier show up in a list
  // made later. Tags the record names have to be registered before the call.
  AlarmList& Make(const AlarmListRecord& record, int width = 300, int height = 200,
                  const std::vector<uint32_t>& idFilter = {}) {
    list.reset();
    ControlRecords::Item item(0, 0, int16_t(width), int16_t(height), 0, 1);
    list.reset(new AlarmList(&screen, item.bytes.data(), TableColors(), record, idFilter, environment, nullptr));
    list->OnScreenActivated();
    return *list;
  }
  // The clock moves first, so each alarm raised here gets a time of its own. Setting the bit only
  // queues the work; without ProcessPending the list would not have seen the alarm when the test
  // looks at it.
  void Raise(uint32_t k, bool on) {
    ++now;
    bits[k]->Set(on);
    KPN::Utility::WorkQueue::Instance().ProcessPending();
  }
  // The alarm numbers of the rows, top first.
  std::vector<int> Rows() const {
    std::vector<int> rows;
    // The loop ends at the first row for which EntryOfRow gives null, so an empty list yields an
    // empty vector.
    for (int32_t r = 0; const Alarm::Alarm* e = list->EntryOfRow(r); ++r) rows.push_back(e->GetNumber());
    return rows;
  }

  std::string dir;
  boost::shared_ptr<Messages> messages = boost::make_shared<Messages>();
  BitValue* bits[kAlarmCount];
  TagDisplayFormatMap formats;
  NumericValue<bool> pending{false}, full{false};
  // Raise adds one before each change, so the first alarm raised in a test carries the time 1001.
  uint32_t now = 1000;
  boost::shared_ptr<Alarm::ServiceAbs> service;
  Environment environment;
  TestScreen screen;
  std::unique_ptr<AlarmList> list;
};

// The mask occupies twenty bytes from offset 176. The bytes around it are filled with 'x', so
// reading one byte too many would show in the result. A zero at the fourth place cuts the mask to
// its first three characters.
TEST(AlarmListRecordTest, TheNumberMaskEndsAtItsZeroOrAfterTwentyBytes) {
  std::vector<uint8_t> bytes(AlarmListRecord::kSize + 8, 'x');
  for (std::size_t i = 0; i < 20; ++i) bytes[176 + i] = '#';
  EXPECT_EQ(AlarmListRecord::Parse(bytes).numberMask, std::string(20, '#'));
  bytes[176 + 3] = 0;
  EXPECT_EQ(AlarmListRecord::Parse(bytes).numberMask, "###");
  // A short record reads as zeros: no mask.
  EXPECT_EQ(AlarmListRecord::Parse(std::vector<uint8_t>(10, 1)).numberMask, "");
}

// Each # takes the next digit from the right and other characters stay where they are. 345 in
// "A-##" puts 5 and then 4 and drops the 3, giving "A-45"; 12 in "####" runs out of digits and is
// padded to "0012".
TEST(AlarmListRecordTest, NumbersFillTheMaskFromTheRight) {
  struct Case {
    uint32_t number;
    const char* mask;
    const char* text;
  } cases[] = {{12, "####", "0012"}, {345, "A-##", "A-45"}, {7, "", ""}, {0, "#.#", "0.0"}, {98765, "#", "5"}};
  for (const Case& c : cases) EXPECT_EQ(FormatNumberMask(c.number, c.mask), c.text) << c.mask;
}

// Capacity goes up in steps of 256 until it lies above the need. A need equal to the capacity
// therefore still grows it, 256 to 512, while 600 takes two steps to 768 and a need of 10 leaves
// 512 alone.
TEST(AlarmEntriesTest, CapacityGrowsInWholeStepsPastTheNeed) {
  struct Case {
    std::size_t capacity, needed, grown;
  } cases[] = {{256, 256, 512}, {256, 300, 512}, {256, 600, 768}, {512, 10, 512}, {0, 1, 256}};
  for (const Case& c : cases) EXPECT_EQ(AlarmEntries::GrownCapacity(c.capacity, c.needed), c.grown);
}

// Class 2 fills the first section, class 1 the second and class 0 the last. Inserting at the start
// puts each entry first within its own section, so 3 then 5 gives 5, 3, and 2 then 4 gives 4, 2,
// with 1 at the end. The section ends are then 2, 4 and 5.
TEST(AlarmEntriesTest, ThreeSectionsKeepTheirBoundsAsEntriesComeAndGo) {
  AlarmEntries entries;
  ASSERT_TRUE(entries.Clear(4, true));
  auto entry = [](uint16_t number, uint8_t displayClass) {
    Alarm::Alarm a(number, 0, 0, Alarm::Alarm::StateActive);
    a.SetDisplayClass(displayClass);
    return a;
  };
  for (const Alarm::Alarm& a : {entry(1, 0), entry(2, 1), entry(3, 2), entry(4, 1), entry(5, 2)}) {
    // Grow makes the room and Insert uses it, so each insertion is preceded by a successful Grow.
    ASSERT_TRUE(entries.Grow());
    entries.Insert(a, true);
  }
  std::vector<int> order;
  for (std::size_t i = 0; i < entries.Size(); ++i) order.push_back(entries.At(i).GetNumber());
  EXPECT_EQ(order, (std::vector<int>{5, 3, 4, 2, 1}));
  EXPECT_EQ(entries.SectionEnd(0), 2u);
  EXPECT_EQ(entries.SectionEnd(1), 4u);
  EXPECT_TRUE(entries.RemoveInSection(entry(3, 2)));
  EXPECT_FALSE(entries.RemoveInSection(entry(1, 2)));  // not in its class's section
  // Taking entry 3 out of the first section pulls the later bounds down as well: the ends 2, 4, 5
  // become 1, 3, 4, and the last section now starts at 3.
  EXPECT_EQ(entries.SectionEnd(0), 1u);
  EXPECT_EQ(entries.SectionStart(2), 3u);
  // Five entries went into room for four, so at least one Grow had to enlarge the store.
  EXPECT_GT(entries.Capacity(), 4u);
}

// The reserver stands in for memory that runs out. Asking for exactly two places is allowed, so
// Clear and the first two rounds succeed; the third Grow needs more and has to turn the exception
// into false with size, content and capacity untouched.
TEST(AlarmEntriesTest, AFailedGrowthLeavesTheEntriesAsTheyWere) {
  AlarmEntries entries;
  entries.SetReserver([](std::vector<Alarm::Alarm>& v, std::size_t capacity) {
    if (capacity > 2) throw std::bad_alloc();
    v.reserve(capacity);
  });
  ASSERT_TRUE(entries.Clear(2, false));
  for (uint16_t n : {1, 2}) {
    ASSERT_TRUE(entries.Grow());
    entries.Insert(Alarm::Alarm(n, 0, 0, Alarm::Alarm::StateActive), false);
  }
  EXPECT_FALSE(entries.Grow());
  EXPECT_EQ(entries.Size(), 2u);
  EXPECT_EQ(entries.At(1).GetNumber(), 2);
  EXPECT_EQ(entries.Capacity(), 2u);
}

TEST_F(AlarmListTest, AFailedGrowthRaisesItsMessageAndAddsNothing) {
  environment.maxAlarms = 0;  // room for 256 entries
  AlarmList& window = Make(Record());
  // Set after Make, when the list already has its first room, so the limit only meets the growth
  // that the 257th entry asks for.
  window.EntriesForTest().SetReserver([](std::vector<Alarm::Alarm>& v, std::size_t capacity) {
    if (capacity > 256) throw std::bad_alloc();
    v.reserve(capacity);
  });
  for (uint16_t n = 0; n < 256; ++n) window.AddEntry(Alarm::Alarm(n, 0, 0, Alarm::Alarm::StateActive));
  EXPECT_TRUE(messages->texts.empty());
  // The message ends the run in order; the list keeps what it had.
  EXPECT_THROW(window.AddEntry(Alarm::Alarm(999, 0, 0, Alarm::Alarm::StateActive)), ShutDownError);
  EXPECT_EQ(messages->texts, (std::vector<std::string>{"Failed to allocate the history memory !"}));
  EXPECT_EQ(messages->actions.back(), SystemMessage::ActionShutDown);
  EXPECT_EQ(window.GetEntries().Size(), 256u);
  // AddEntry appends, so the last of the 256 accepted entries sits at index 255. Finding it there
  // shows that the refused entry 999 has displaced nothing.
  EXPECT_EQ(window.GetEntries().At(255).GetNumber(), 255);
}

TEST_F(AlarmListTest, WithPriorityOrderANewErrorIsShownAboveWarningsAndMessages) {
  // Set before Make, so that the list finds the order switched on when it starts.
  environment.priority.Set(true);
  AlarmList& window = Make(Record());
  Raise(1, true);  // warning
  Raise(2, true);  // message
  Raise(3, true);  // error
  Raise(4, true);  // warning
  // Error 3 leads although warning 4 is newer. Within the warnings the newer 4 stands above 1, and
  // message 2 comes last.
  EXPECT_EQ(Rows(), (std::vector<int>{3, 4, 1, 2}));
  // Without priority order the newest comes first.
  window.SetPriorityOrder(0);
  EXPECT_EQ(environment.calls.back(), "priority off");
  EXPECT_EQ(Rows(), (std::vector<int>{4, 3, 2, 1}));
  // Reversed: the newest is drawn last.
  Make(Record(Record().flags | AlarmListRecord::kReversed));
  EXPECT_EQ(Rows(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(AlarmListTest, WithoutHoldTheNewestIsSelectedWithHoldTheSelectionStays) {
  NumericValue<int> selected(0);
  TestScreen::Register(40, &selected);
  AlarmListRecord record = Record();
  record.selectedAlarmTag = 40;
  // With this flag the selected alarm tag reads -1 while nothing is selected; alarm 0 has a number
  // too, so a plain 0 could not tell the two apart.
  record.flags |= AlarmListRecord::kMinusOneWhenNone;
  AlarmList& window = Make(record);
  EXPECT_EQ(selected.GetInt32(), -1);
  Raise(1, true);
  Raise(2, true);
  EXPECT_EQ(selected.GetInt32(), 2);
  // The last row holds the oldest alarm, here 1. Choosing it makes the next step meaningful,
  // because the newest alarm would otherwise be the selected one already.
  window.SelectLast();
  EXPECT_EQ(selected.GetInt32(), 1);
  // Hold is also reported through the environment's hold tag. While it is on, alarm 5 joins the
  // list but the selection stays with alarm 1, even though that alarm's row has moved down.
  window.SetHoldSelection(true);
  EXPECT_TRUE(environment.hold.GetBool());
  Raise(5, true);
  EXPECT_EQ(window.GetSelectedEntry()->GetNumber(), 1);
  window.SetHoldSelection(false);
  Raise(4, true);
  EXPECT_EQ(selected.GetInt32(), 4);
  // The list writes to a tag that is a local of this test, so it has to go before that tag does;
  // the fixture's destructor would be too late.
  list.reset();
}

// The selection each alarm of a burst asks for is made once, after the
// burst: the selected alarm tag (written to the communication) moves once,
// to the newest, and every alarm of the burst is in the list.
TEST_F(AlarmListTest, ABurstOfAlarmsMovesTheSelectionOnceToTheNewest) {
  struct Counter : DataModel::ObserverAbs {
    int changes = 0;
    void OnValueChanged(DataModel::DataAbs*) override { ++changes; }
    void OnBeginUpdate(DataModel::DataAbs*) override {}
    void OnEndUpdate(DataModel::DataAbs*) override {}
  } counter;
  NumericValue<int> selected(0);
  TestScreen::Register(40, &selected);
  AlarmListRecord record = Record();
  record.selectedAlarmTag = 40;
  Make(record);
  // Attached after Make, so a write made while the list was being built is not counted.
  selected.GetData()->AddObserver(&counter);
  // Three bits are switched before the queue is drained once, which is what makes them a burst.
  // They share one time, and the row order 3, 4, 1 follows the order in which the bits were set.
  ++now;
  bits[1]->Set(true);
  bits[4]->Set(true);
  bits[3]->Set(true);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(Rows(), (std::vector<int>{3, 4, 1}));
  EXPECT_EQ(selected.GetInt32(), 3);
  EXPECT_EQ(counter.changes, 1);
  // An alarm on its own still moves it at once.
  Raise(5, true);
  EXPECT_EQ(selected.GetInt32(), 5);
  EXPECT_EQ(counter.changes, 2);
  selected.GetData()->RemoveObserver(&counter);
  list.reset();
}

TEST_F(AlarmListTest, TheIdFilterAdmitsOnlyItsIds) {
  AlarmListRecord record = Record(AlarmListRecord::kTextColumn);
  // Bit n of the filter admits id n: 0x0A is 2 + 8, thus bits 1 and 3.
  AlarmList& window = Make(record, 300, 200, {0x0A});  // ids 1 and 3
  for (uint32_t k : {0, 1, 2, 3}) Raise(k, true);
  EXPECT_EQ(Rows(), (std::vector<int>{3, 1}));
  EXPECT_TRUE(window.IsIdAdmitted(3));
  // One word of filter covers ids 0 to 31. An id beyond the words given counts as not admitted.
  EXPECT_FALSE(window.IsIdAdmitted(40));
  // No bits at all admit nothing; the no-filter flag admits everything.
  Make(record, 300, 200, {});
  EXPECT_TRUE(Rows().empty());
  Make(Record(AlarmListRecord::kTextColumn | AlarmListRecord::kNoIdFilter), 300, 200, {});
  EXPECT_EQ(Rows().size(), 4u);
}

// The first argument picks the system history (1) or the alarm history (0). The second switches it
// on (1), off (0) or over (-1). Switching one on takes the list out of the other and updates the
// mode tags to match.
TEST_F(AlarmListTest, HistoryModesExcludeEachOther) {
  AlarmList& window = Make(Record());
  Raise(0, true);
  Raise(0, false);
  // The origin sits above the three lowest bits and the flags below it. The error origin makes
  // this a system entry, and the history flag keeps it there to be shown.
  const uint8_t systemError = uint8_t((Alarm::Alarm::OriginError << 3) | Alarm::Alarm::FlagKeptInHistory);
  service->AppendEntry(Alarm::Alarm(5, ++now, systemError, Alarm::Alarm::StateActive));
  window.ShowHistory(1, 1);
  EXPECT_TRUE(window.IsSystemHistoryMode());
  EXPECT_TRUE(environment.systemHistory.GetBool());
  EXPECT_EQ(Rows(), (std::vector<int>{5}));
  for (int32_t r = 0; const Alarm::Alarm* e = window.EntryOfRow(r); ++r) EXPECT_TRUE(e->IsSystemEntry());
  window.ShowHistory(0, -1);
  EXPECT_TRUE(window.IsHistoryMode());
  EXPECT_FALSE(window.IsSystemHistoryMode());
  EXPECT_FALSE(environment.systemHistory.GetBool());
  ASSERT_FALSE(Rows().empty());
  for (int32_t r = 0; const Alarm::Alarm* e = window.EntryOfRow(r); ++r) EXPECT_FALSE(e->IsSystemEntry());
  // Acknowledging does nothing in a history mode.
  const std::size_t before = service->GetEntryCount();
  window.SelectFirst();
  window.AcknowledgeSelected();
  window.AcknowledgeAndReselect();
  EXPECT_EQ(service->GetEntryCount(), before);
  window.ShowHistory(0, 0);
  EXPECT_EQ(Rows(), (std::vector<int>{0}));  // still awaits its acknowledgement
}

TEST_F(AlarmListTest, AcknowledgingTheSelectedAlarmDrawsItInTheAcknowledgedStyle) {
  AlarmList& window = Make(Record());
  Raise(1, true);
  ASSERT_EQ(window.GetSelectedEntry()->GetNumber(), 1);
  EXPECT_EQ(AlarmList::StyleOf(*window.GetSelectedEntry()), 3);  // an open warning
  // The bit is still on, so acknowledging changes the row's state and style but does not remove
  // it. The row goes only once the alarm is both acknowledged and off.
  window.AcknowledgeSelected();
  ASSERT_EQ(Rows(), (std::vector<int>{1}));
  EXPECT_EQ(window.EntryOfRow(0)->GetStateCode(), 'X');
  EXPECT_EQ(AlarmList::StyleOf(*window.EntryOfRow(0)), 1);
  Raise(1, false);  // gone and acknowledged: off the list
  EXPECT_TRUE(Rows().empty());
}

TEST_F(AlarmListTest, HelpAndExtensionAskForTheSelectedAlarmsScreens) {
  AlarmList& window = Make(Record());
  Raise(1, true);
  // The command handler is shared by the whole process; commands left by another test would spoil
  // the count taken below.
  CGUICommandHandler::Instance().Clear();
  window.ShowHelp();
  window.Extend(12);
  window.Extend(0xFFFF);
  // The screens open on the command handler's next pass, for the alarm
  // selected when they were asked for.
  EXPECT_TRUE(environment.calls.empty());
  Raise(2, true);
  window.ShowHelp();  // alarm 2 has no help screen
  // Of four requests two run: the extension to 0xFFFF and the help for alarm 2 name no screen.
  // Both calls carry alarm 1 although alarm 2 is selected by now, so the entry is kept from the
  // moment of asking.
  EXPECT_EQ(CGUICommandHandler::Instance().Process(), 2u);
  EXPECT_EQ(environment.calls, (std::vector<std::string>{"help 7 for 1", "open 12 for 1"}));
}

// Do hands the screen number and the entry to the function it was given, except for kNoScreen,
// where that function is not called.
TEST(ShowAlarmScreenCommandTest, NoScreenOpensNothing) {
  std::vector<int> opened;
  auto open = [&](uint16_t id, const Alarm::Alarm&) { opened.push_back(id); };
  ShowAlarmScreenCommand(ShowAlarmScreenCommand::kNoScreen, Alarm::Alarm(), open).Do();
  ShowAlarmScreenCommand(4, Alarm::Alarm(), open).Do();
  EXPECT_EQ(opened, (std::vector<int>{4}));
}

TEST_F(AlarmListTest, ColumnsAreMeasuredFromSamplesAndLaidOutInTheirOrder) {
  TestRender::ScopedRecording recording;  // 6 px per character, 10 px high
  AlarmListRecord record =
      Record(AlarmListRecord::kDateTimeColumn | AlarmListRecord::kStateColumn | AlarmListRecord::kNumberColumn |
             AlarmListRecord::kTextColumn | AlarmListRecord::kNoIdFilter);
  record.numberMask = "####";
  AlarmList& window = Make(record, 300, 200);
  // "88:88:88" 48, "0" 6, "0000" 24; the text column takes the rest less
  // 4 px on each side of each of the four columns.
  const std::vector<AlarmList::Column>& c = window.GetColumns();
  ASSERT_EQ(c.size(), 4u);
  // Each column starts its width plus 8 px after the one before: 4 + 48 + 8 = 60, 60 + 6 + 8 = 74,
  // 74 + 24 + 8 = 106. The text column is left with 190 px.
  const int x[] = {4, 60, 74, 106}, w[] = {48, 6, 24, 300 - 32 - 78};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c[i].kind, i);
    // Coordinates are fixed-point numbers with 16 fraction bits; the shift leaves whole pixels.
    EXPECT_EQ(c[i].rect.GetX1() >> 16, x[i]) << i;
    EXPECT_EQ(c[i].rect.GetWidth() >> 16, w[i]) << i;
  }
  EXPECT_TRUE(messages->texts.empty());

  // Too narrow for the fixed columns: no text column, said once.
  AlarmList& narrow = Make(record, 100, 200);
  // The fixed columns need 78 px and the margins 32, together 110, which is more than the 100 px
  // there are.
  EXPECT_FALSE(narrow.IsTextColumnShown());
  EXPECT_EQ(narrow.GetColumns().size(), 3u);
  EXPECT_EQ(messages->texts, (std::vector<std::string>{"No space for error text column available"}));
}

TEST_F(AlarmListTest, ASelectedTextWiderThanItsColumnRunsThrough) {
  TestRender::ScopedRecording recording;  // 6 px per character
  const uint16_t flags = AlarmListRecord::kTextColumn | AlarmListRecord::kNoIdFilter | AlarmListRecord::kMarquee;
  AlarmList& window = Make(Record(flags), 40, 100);  // a column of 32 px for "Alarm 101", 54 px
  Raise(1, true);
  // Draws the row afresh and returns the x of the first text call. 999 means that no text was
  // drawn, a value none of the checks expects.
  auto textX = [&](bool selected) {
    recording.Calls().clear();
    window.DrawRow(0, selected, CGUIRect(0, 0, eC_FromInt(40), eC_FromInt(20)));
    for (const std::string& call : recording.Calls())
      if (call.compare(0, 5, "text ") == 0) return std::stoi(call.substr(5));
    return 999;
  };
  EXPECT_EQ(textX(true), 4);
  EXPECT_TRUE(window.IsMarqueeRunning());
  window.StepMarquee();
  window.StepMarquee();
  // Two steps move the text from its resting place at 4 to 0, thus 2 px a step. Seventeen steps
  // after the start it is back at 4.
  EXPECT_EQ(textX(true), 0);
  // It runs to 8 px past the text's end, then starts again.
  for (int i = 0; i < 15; ++i) window.StepMarquee();
  EXPECT_EQ(textX(true), 4);
  // A list without marquee stands still.
  Make(Record(flags & ~AlarmListRecord::kMarquee), 40, 100);
  EXPECT_FALSE(list->IsMarqueeRunning());
}

TEST_F(AlarmListTest, TwoLinesPerEntryPutTheTextBelowTheFirstLine) {
  TestRender::ScopedRecording recording;
  AlarmListRecord record = Record();
  record.linesPerEntry = 2;
  record.lineHeight = 0;  // the font's: 10 px
  AlarmList& window = Make(record, 300, 200);
  ASSERT_EQ(window.GetColumns().size(), 2u);
  const CGUIRect& text = window.GetColumns()[1].rect;
  EXPECT_EQ(text.GetX1() >> 16, 4);
  EXPECT_EQ(text.GetY1() >> 16, 10);
  EXPECT_EQ(text.GetHeight() >> 16, 10);
  // Two lines of 10 px and one more pixel for the row.
  EXPECT_EQ(window.GetRowHeight(), 2 * 10 + 1);
}

}  // namespace

namespace {

struct FunctionCall {
  AlarmListFunction::Kind kind;
  uint16_t id;
  int16_t value;
};

// Adds what an operator function needs to the list fixture: a filter state tag and a queue that
// holds work back until the test lets it run.
class AlarmListFunctionTest : public AlarmListTest {
 protected:
  // Builds the function anew for each call and lets it go on return, so deferred work runs when
  // the function object no longer exists. A value of -1 asks for switching over. With withList
  // false the function finds no list, even if the fixture has one.
  bool Run(AlarmListFunction::Kind kind, uint16_t id = 0, int16_t value = -1, uint32_t first = 0,
           bool withList = true) {
    AlarmListFunction f(
        kind, [this, withList] { return withList ? list.get() : nullptr; }, service.get(), &filterState,
        [this](std::function<void()> work) { deferred.push_back(std::move(work)); });
    SF::Completion done;
    return f(id, SF::Param(0, first), SF::Param(), nullptr, value, SF::Caller::Screen, done);
  }
  // Work run here must not defer more work: adding to the vector would upset the loop that is
  // walking it.
  void RunDeferred() {
    for (auto& work : deferred) work();
    deferred.clear();
  }
  NumericValue<bool> filterState{false};
  std::vector<std::function<void()>> deferred;
};

TEST_F(AlarmListFunctionTest, TheFunctionsMoveTheSelectionOfTheActiveScreensList) {
  AlarmList& window = Make(Record());
  for (uint32_t k : {0, 1, 2, 3}) Raise(k, true);  // rows 3 2 1 0
  // Each case starts from the row the previous one left, so their order matters. A page holds more
  // than these four rows, so NextPage from row 1 stops at the last row and PrevPage goes back to
  // the first.
  struct Case {
    AlarmListFunction::Kind kind;
    int row;
  } cases[] = {{AlarmListFunction::LastLine, 3}, {AlarmListFunction::PrevLine, 2}, {AlarmListFunction::First, 0},
               {AlarmListFunction::NextLine, 1}, {AlarmListFunction::NextPage, 3}, {AlarmListFunction::PrevPage, 0}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Run(c.kind));
    EXPECT_EQ(window.GetHelper()->GetSelectedIndex(), c.row) << c.kind;
  }
  // Without an alarm list nothing happens, and the function still answers true.
  EXPECT_TRUE(Run(AlarmListFunction::NextLine, 1, -1, 0, false));
  EXPECT_EQ(window.GetHelper()->GetSelectedIndex(), 0);
}

TEST_F(AlarmListFunctionTest, HistoryHoldAndPriorityFollowTheValue) {
  AlarmList& window = Make(Record());
  // The function id chooses the history: 0x89 the system one, 0x14 the alarm one. Asking for the
  // second while the first is shown changes over directly.
  EXPECT_TRUE(Run(AlarmListFunction::ShowHistory, 0x89, 1));
  EXPECT_TRUE(window.IsSystemHistoryMode());
  EXPECT_TRUE(Run(AlarmListFunction::ShowHistory, 0x14, -1));
  EXPECT_TRUE(window.IsHistoryMode());
  EXPECT_FALSE(window.IsSystemHistoryMode());
  EXPECT_TRUE(Run(AlarmListFunction::ShowHistory, 0x14, 0));
  EXPECT_FALSE(window.IsHistoryMode());
  // -1 switches over, 0 turns hold off and any other value here turns it on. The repeated values
  // show that 1 and 0 set a state and do not toggle it.
  struct Case {
    int16_t value;
    bool hold;
  } holds[] = {{-1, true}, {-1, false}, {1, true}, {1, true}, {0, false}, {0, false}, {5, true}};
  for (const Case& c : holds) {
    Run(AlarmListFunction::ChangeAutoScroll, 0x0D, c.value);
    EXPECT_EQ(window.IsHoldSelection(), c.hold) << c.value;
    EXPECT_EQ(environment.hold.GetBool(), c.hold);
  }
  Run(AlarmListFunction::SetPriorityOrder, 0x0E, -1);
  EXPECT_TRUE(environment.priority.GetBool());
  Run(AlarmListFunction::SetPriorityOrder, 0x0E, 0);
  EXPECT_FALSE(environment.priority.GetBool());
  EXPECT_EQ(environment.calls, (std::vector<std::string>{"priority on", "priority off"}));
}

TEST_F(AlarmListFunctionTest, AcknowledgingAllNeedsNoList) {
  Make(Record());
  Raise(0, true);
  Raise(1, true);
  // Alarm 0 is gone but not acknowledged, alarm 1 is still on. Both count as open, which is why
  // two acknowledgements are expected.
  Raise(0, false);
  list.reset();
  const std::size_t before = service->GetEntryCount();
  EXPECT_TRUE(Run(AlarmListFunction::ConfirmAll, 0x0B, -1, 0, false));
  // One acknowledgement entry for each of the two alarms.
  ASSERT_EQ(service->GetEntryCount(), before + 2);
  for (auto it = service->End() - 2; it != service->End(); ++it) EXPECT_TRUE(it->IsAcknowledgement());
}

TEST_F(AlarmListFunctionTest, ClearingRunsAfterTheCallReturns) {
  Make(Record());
  Raise(0, true);
  Raise(0, false);
  const std::size_t before = service->GetEntryCount();
  ASSERT_GT(before, 0u);
  // Both clearings are only queued, so the entry count must stay the same until RunDeferred. That
  // before is above zero is checked first, as the later comparison could not succeed otherwise.
  EXPECT_TRUE(Run(AlarmListFunction::ClearAllHistory, 0x16));
  EXPECT_TRUE(Run(AlarmListFunction::ClearHistory, 0x15));
  EXPECT_EQ(service->GetEntryCount(), before);  // nothing cleared yet
  EXPECT_EQ(deferred.size(), 2u);
  RunDeferred();
  EXPECT_LT(service->GetEntryCount(), before);
  // Without a list the list's clearing defers nothing.
  EXPECT_TRUE(Run(AlarmListFunction::ClearHistory, 0x15, -1, 0, false));
  EXPECT_TRUE(deferred.empty());
}

TEST_F(AlarmListFunctionTest, TheFilterToggleSwitchesTheServicesTextFilter) {
  NumericValue<int> filterNumber(0);
  StringValue filterName(16, DataModel::StrEncoding::Utf8);
  // This is the text of alarm 1, whose text id is 101. The name tag has to hold it before Make,
  // because the list passes it on to the service when it starts.
  filterName.Set(std::string("Alarm 101"));
  TestScreen::Register(41, &filterName);
  TestScreen::Register(42, &filterNumber);
  AlarmListRecord record = Record();
  record.filterNameTag = 41;
  record.filterNumberTag = 42;
  Make(record);
  EXPECT_EQ(service->GetFilterText(), "Alarm 101");  // taken from the name tag
  Raise(0, true);
  Raise(1, true);
  EXPECT_EQ(Rows(), (std::vector<int>{1, 0}));
  struct Case {
    int16_t value;
    bool on;
  } cases[] = {{-1, true}, {-1, false}, {1, true}, {7, false}};
  // The cases build on each other: -1 turns the filter on and then off again, 1 turns it on, and 7
  // after that leaves it off. The filter state tag and the number tag follow each change.
  for (const Case& c : cases) {
    Run(AlarmListFunction::FilterToggle, 0xDC, c.value);
    EXPECT_EQ(service->IsFilterActive(), c.on) << c.value;
    EXPECT_EQ(filterState.GetBool(), c.on);
    EXPECT_EQ(filterNumber.GetInt32(), c.on ? 1 : 0);
    // Alarm 1's text is the filter's: it is left out while the filter is on.
    EXPECT_EQ(Rows(), c.on ? std::vector<int>{0} : (std::vector<int>{1, 0}));
  }
  // Removes the list while the name and number tags it is bound to, both locals of this test,
  // still exist.
  list.reset();
}

}  // namespace
