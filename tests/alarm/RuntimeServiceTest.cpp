#include "AlarmTestSupport.h"

#include "../rpc/RpcTestSupport.h"
#include "sysmsg/SystemMessage.h"

#include "alarm/AlarmFactory.h"
#include "alarm/AlarmTextService.h"
#include "alarm/FileSaver.h"
#include "alarm/KdxFlash.h"
#include "alarm/History.h"
#include "device/DateTime.h"
#include "alarm/ServiceBackend.h"
#include "alarm/ServiceKDX.h"
#include "project/format/TagDisplayFormatMap.h"
#include "tags/store/ChangedTagSetAbs.h"
#include "tags/store/ValueManager.h"
#include "platform/wince/WakeBatch.h"
#include "utility/WorkQueue.h"

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

typedef ::Alarm::Alarm Entry;

namespace {

const std::uint32_t AlarmCount = 4;
const std::uint32_t Base = 0x2000;

class Texts : public Alarm::TextSourceAbs {
 public:
  std::string GetAlarmText(std::uint32_t id) const override {
    return id == 100 ? "Pressure <%> too high" : "Alarm " + std::to_string(id);
  }
  std::string GetProjectText(std::uint32_t id) const override { return "project text " + std::to_string(id); }
};

class RecordingRpc : public Alarm::RpcKDXNull {
 public:
  int SendEntry(const Entry& entry) override {
    sent.push_back("entry " + std::to_string(entry.GetNumber()));
    return 0;
  }
  int SendContainer(const Alarm::AlarmContainer& entries) override {
    sent.push_back("list " + std::to_string(entries.size()));
    return 0;
  }
  std::vector<std::string> sent;
};

class RecordingLog : public Alarm::UserLogAbs {
 public:
  void ReportAlarm(const Entry& entry) override { lines.push_back("alarm " + std::to_string(entry.GetNumber())); }
  void RecordEvent(int event) override { lines.push_back("event " + std::to_string(event)); }
  std::vector<std::string> lines;
};

// A runtime alarm service over the process's value manager with four alarm
// tags, a real flash history in a private device directory and a clock the
// test sets.
class RuntimeServiceTest : public ::testing::Test {
 protected:
  RuntimeServiceTest() : pending(false), full(false) {
    ValueManager::Destroy();
    ValueManager* manager = ValueManager::Instance();
    manager->AddBucket(Base, AlarmCount);
    for (std::uint32_t k = 0; k < AlarmCount; ++k) {
      BitValue* bit = new BitValue(false);
      bit->alarmNumber = static_cast<std::uint16_t>(k);
      bit->textId = 100 + k;
      bit->definitionWord2 = 10 + k;
      bit->definitionFlags[0] = 1;
      bit->definitionFlags[1] = k != 2;  // alarm 2 needs no acknowledgement
      bit->definitionFlags[2] = 1;
      bit->severity = static_cast<std::uint8_t>(k % 3);
      manager->SetValue(Base + k, KPN::Utility::OptionalOwner<Value>::Own(bit));
      bits[k] = bit;
    }
    bits[0]->referencedValue = &watched;
    bits[0]->definitionFlags[3] = 1;
    formats.Insert(&watched, 0xFFFF, 0);
    Build();
  }
  ~RuntimeServiceTest() override {
    service.reset();
    ValueManager::Destroy();
  }

  void Build() {
    settings.alarmCount = AlarmCount;
    settings.alarmBaseId = Base;
    settings.historySize = 50;
    settings.displayFormats = &formats;
    settings.texts = boost::make_shared<Texts>();
    settings.pendingTag = &pending;
    settings.historyFullTag = &full;
    settings.userLog = log;
    settings.events = [this](int kind) { events.push_back(kind); };
    auto flash = Alarm::FactoryKDX().Create(settings);
    ASSERT_TRUE(flash);
    // The service of the factory, rebuilt with a recording RPC.
    backend = flash->GetBackend();
    backend->SetClock([this] { return now; });
    service = boost::make_shared<Alarm::ServiceKDX>(backend, flash->GetTextService(), rpc);
    service->SetUserLog(log);
    service->Start();
    factoryService = flash;
  }

  void Raise(std::uint32_t k, bool on) {
    ++now;
    bits[k]->Set(on);
    KPN::Utility::WorkQueue::Instance().ProcessPending();
  }

  AlarmTest::DeviceDir dir;
  BitValue* bits[AlarmCount];
  NumericValue<int> watched{-3};
  TagDisplayFormatMap formats;
  NumericValue<bool> pending;
  NumericValue<bool> full;
  Alarm::FactorySettings settings;
  boost::shared_ptr<RecordingLog> log = boost::make_shared<RecordingLog>();
  boost::shared_ptr<RecordingRpc> rpc = boost::make_shared<RecordingRpc>();
  std::vector<int> events;
  std::uint32_t now = 1000;
  boost::shared_ptr<Alarm::ServiceBackend> backend;
  boost::shared_ptr<Alarm::ServiceKDX> service;
  boost::shared_ptr<Alarm::ServiceAbs> factoryService;
};

}  // namespace

TEST_F(RuntimeServiceTest, AlarmsComeGoAreAcknowledgedAndCleared) {
  Raise(1, true);
  ASSERT_EQ(service->GetEntryCount(), 1u);
  EXPECT_EQ(service->Begin()->GetState(), Entry::StateActive);
  EXPECT_EQ(rpc->sent.back(), "entry 1");
  EXPECT_EQ(log->lines.back(), "alarm 1");
  service->UpdateIndicators();
  EXPECT_TRUE(pending.GetBool());

  // The same condition again is covered: nothing stored, nothing sent.
  const std::size_t sent = rpc->sent.size();
  EXPECT_EQ(service->AppendEntry(Entry(bits[1], now, Entry::KindCame)), 1);
  EXPECT_EQ(rpc->sent.size(), sent);

  Raise(1, false);
  service->AcknowledgeAll(false);
  ASSERT_EQ(service->GetEntryCount(), 3u);
  const Entry& ack = backend->GetEntries().back();
  EXPECT_EQ(ack.GetStateCode(), 'X');
  EXPECT_TRUE(ack.IsClosed());
  EXPECT_FALSE(pending.GetBool());
  // Acknowledging again after it went is refused.
  EXPECT_EQ(service->AppendEntry(backend->MakeAcknowledgement(ack)), 1);

  // An alarm that needs no acknowledgement closes when it goes.
  Raise(2, true);
  Raise(2, false);
  EXPECT_EQ(backend->GetHistory()->GetOpenIndex()[2], -1);

  log->lines.clear();
  service->ClearAllHistory();
  EXPECT_EQ(log->lines.front(), "event 7");
  EXPECT_EQ(rpc->sent.back(), "list " + std::to_string(service->GetEntryCount()));
  EXPECT_EQ(service->GetEntryCount(), 0u);
}

TEST_F(RuntimeServiceTest, ChangesMadeBeforeTheGuiThreadTakesThemBecomeEntriesInTheirOrder) {
  // A PLC scan sets several bits, one from another thread as well, before
  // the GUI thread comes round: each is one entry, in the order of the
  // changes, and each is sent and logged.
  bits[3]->Set(true);
  std::thread([this] { bits[1]->Set(true); }).join();
  bits[0]->Set(true);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  std::vector<int> numbers;
  for (auto it = service->Begin(); it != service->End(); ++it) numbers.push_back(it->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{3, 1, 0}));
  EXPECT_EQ(rpc->sent, (std::vector<std::string>{"entry 3", "entry 1", "entry 0"}));
  // Changes taken once are not taken again; a later one is.
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(service->GetEntryCount(), 3u);
  Raise(3, false);
  EXPECT_EQ(service->GetEntryCount(), 4u);
}

// The entries of changes taken in one pass reach the flash history's
// journal as one write (not one each), and the changes are recorded as
// delivered.
TEST_F(RuntimeServiceTest, ChangesTakenInOnePassAreStoredInOneWriteAndRecordedAsDelivered) {
  struct Recorded : Tag::ChangedTagSetAbs {
    std::vector<DataModel::DataAbs*> data;
    void Insert(DataModel::DataAbs* d) override { data.push_back(d); }
  } recorded;
  Tag::ChangedTagSetAbs* const installed = Tag::ChangedTagSetAbs::Installed();
  Tag::ChangedTagSetAbs::Install(&recorded);
  int dataWrites = 0;
  Alarm::KdxFlash::SetJournalHook([&dataWrites](Alarm::KdxFlash::JournalStep step) {
    if (step == Alarm::KdxFlash::JournalDataWritten) ++dataWrites;
  });
  bits[2]->Set(true);
  bits[0]->Set(true);
  bits[3]->Set(true);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  Alarm::KdxFlash::SetJournalHook(Alarm::KdxFlash::JournalHook());
  Tag::ChangedTagSetAbs::Install(installed);
  EXPECT_EQ(dataWrites, 1);
  EXPECT_EQ(recorded.data,
            (std::vector<DataModel::DataAbs*>{bits[2]->GetData(), bits[0]->GetData(), bits[3]->GetData()}));
  std::vector<int> numbers;
  for (auto it = service->Begin(); it != service->End(); ++it) numbers.push_back(it->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{2, 0, 3}));

  // After a restart the history holds them, in their order.
  service.reset();
  factoryService.reset();
  backend.reset();
  Build();
  numbers.clear();
  for (auto it = service->Begin(); it != service->End(); ++it) numbers.push_back(it->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{2, 0, 3}));
}

// A change that comes while a burst is being stored (the rest of a PLC's
// scan) joins the burst: one write for both, and the list is updated once.
TEST_F(RuntimeServiceTest, AChangeThatComesWhileABurstIsStoredJoinsIt) {
  AlarmTest::RecordingWindow window;
  window.service = service.get();
  backend->SetWindow(&window);
  window.onInsert = [this](const Entry& entry) {
    if (entry.GetNumber() == 1) bits[3]->Set(true);
  };
  int dataWrites = 0;
  Alarm::KdxFlash::SetJournalHook([&dataWrites](Alarm::KdxFlash::JournalStep step) {
    if (step == Alarm::KdxFlash::JournalDataWritten) ++dataWrites;
  });
  bits[1]->Set(true);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  Alarm::KdxFlash::SetJournalHook(Alarm::KdxFlash::JournalHook());
  window.onInsert = nullptr;
  backend->ResetWindow(&window);
  EXPECT_EQ(dataWrites, 1);
  std::vector<int> numbers;
  for (auto it = service->Begin(); it != service->End(); ++it) numbers.push_back(it->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{1, 3}));
}

// Changes that a thread reports in one batch (the values of one read) are
// taken by the GUI thread while the batch is still being reported, and the
// rest of the batch joins them: the whole batch is one burst, however late
// its later changes come.
TEST_F(RuntimeServiceTest, ChangesOfABatchStillBeingReportedJoinTheBurstBeingStored) {
  std::mutex lock;
  std::condition_variable signal;
  bool firstReported = false, guiRunning = false;
  auto set = [&](bool& flag) {
    std::lock_guard<std::mutex> guard(lock);
    flag = true;
    signal.notify_all();
  };
  auto waitFor = [&](bool& flag) {
    std::unique_lock<std::mutex> guard(lock);
    signal.wait(guard, [&] { return flag; });
  };
  int dataWrites = 0;
  Alarm::KdxFlash::SetJournalHook([&dataWrites](Alarm::KdxFlash::JournalStep step) {
    if (step == Alarm::KdxFlash::JournalDataWritten) ++dataWrites;
  });
  // The GUI thread's item before the service's: it lets the rest of the
  // batch come only once the GUI thread runs.
  KPN::Utility::WorkQueue::Instance().Post([&] { set(guiRunning); });
  std::thread reporter([&] {
    const WakeBatch::Scope batch;
    bits[1]->Set(true);
    set(firstReported);
    waitFor(guiRunning);
    bits[3]->Set(true);
    bits[2]->Set(true);
  });
  waitFor(firstReported);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  reporter.join();
  Alarm::KdxFlash::SetJournalHook(Alarm::KdxFlash::JournalHook());
  EXPECT_EQ(dataWrites, 1);
  std::vector<int> numbers;
  for (auto it = service->Begin(); it != service->End(); ++it) numbers.push_back(it->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{1, 3, 2}));
}

TEST_F(RuntimeServiceTest, ChangesLeftForAServiceThatIsGoneAreDropped) {
  bits[2]->Set(true);
  service.reset();
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(backend->GetEntryCount(), 0u);
}

TEST_F(RuntimeServiceTest, AcknowledgedWhileOnStaysPendingUntilItGoes) {
  Raise(3, true);
  service->Acknowledge(backend->GetEntries().back());
  EXPECT_EQ(backend->GetEntries().back().GetStateCode(), 'X');
  service->UpdateIndicators();
  EXPECT_TRUE(pending.GetBool());  // active again counts even when acknowledged
  Raise(3, false);
  EXPECT_TRUE(backend->GetEntries().back().IsClosed());
  service->UpdateIndicators();
  EXPECT_FALSE(pending.GetBool());
}

TEST_F(RuntimeServiceTest, NumbersAtOrAboveTheAlarmCountAreRefused) {
  Entry entry(bits[1], 5, Entry::KindCame);
  entry.SetNumber(AlarmCount);
  EXPECT_EQ(service->AppendEntry(entry), 1);
  entry.SetNumber(0xFFFF);
  EXPECT_EQ(service->AppendEntry(entry), 1);
  EXPECT_EQ(service->GetEntryCount(), 0u);
}

TEST_F(RuntimeServiceTest, SystemEntriesNotifyTheEventManager) {
  for (std::uint32_t kind = 0; kind < 3; ++kind) {
    Entry entry = Entry::MakeSystemEntry(kind, 1, ++now);
    entry.SetKeptInHistory();
    EXPECT_EQ(service->AppendEntry(entry), 0);
  }
  EXPECT_EQ(events, (std::vector<int>{21, 22, 23}));
}

TEST_F(RuntimeServiceTest, WindowIsFilledAndNotified) {
  AlarmTest::RecordingWindow window;
  window.service = service.get();
  EXPECT_TRUE(service->SetWindow(&window));
  EXPECT_FALSE(service->SetWindow(&window));
  Raise(1, true);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"RemoveAlarm 1", "InsertEntry 1", "EndUpdate(1)"}));
  EXPECT_EQ(window.rows.back().GetDisplayClass(), 1);
  Raise(3, true);
  window.calls.clear();
  EXPECT_EQ(service->Refresh(0, 0), 7);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"Clear", "AddEntry 3", "AddEntry 1"}));

  // A filter text set while the filter is off is only stored.
  window.calls.clear();
  service->SetFilter(false, "alarm 103");
  EXPECT_TRUE(window.calls.empty());
  service->SetFilter(true, "alarm 103");
  EXPECT_EQ(window.calls, (std::vector<std::string>{"Clear", "AddEntry 1", "FilterChanged"}));
  service->ResetWindow(&window);
  EXPECT_EQ(backend->FillWindow(0, 0), 1);
}

TEST_F(RuntimeServiceTest, TextsCarryTheValueOrAProjectText) {
  Raise(0, true);
  const Entry& entry = backend->GetEntries().back();
  ASSERT_TRUE(entry.HasValue());
  EXPECT_EQ(service->GetText(entry), "Pressure -3 too high");

  Entry byText = entry;
  byText.SetFlags(entry.GetFlags() & ~Entry::FlagValueFormatted);
  byText.SetValue(7);
  EXPECT_EQ(service->GetText(byText), "Pressure project text 7 too high");
  Entry noValue(bits[0], 1, Entry::KindCame);
  EXPECT_EQ(service->GetText(noValue), "Pressure <%> too high");
}

TEST_F(RuntimeServiceTest, HistorySurvivesARestartWithTagStates) {
  Raise(1, true);
  Raise(3, true);
  Raise(3, false);
  service.reset();
  factoryService.reset();
  backend.reset();
  bits[1]->Set(false);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  Build();
  EXPECT_EQ(service->GetEntryCount(), 3u);
  EXPECT_TRUE(bits[1]->GetBool());  // alarm 1 is still open

  // With the reset flag the history starts empty.
  service.reset();
  factoryService.reset();
  backend.reset();
  settings.resetHistory = true;
  auto fresh = Alarm::FactoryKDX().Create(settings);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->GetEntryCount(), 0u);
}

TEST_F(RuntimeServiceTest, ExportWritesThePartLineFormat) {
  Entry warn(bits[1], KPN::Utility::DateTime(9, 5, 8, 3, 2, 2024).ToLinearSeconds(), Entry::KindCame);
  bits[1]->definitionWord2 = 12;
  ASSERT_EQ(service->AppendEntry(warn), 0);
  Entry notKept(bits[2], KPN::Utility::DateTime(0, 0, 1, 4, 2, 2024).ToLinearSeconds(), Entry::KindCame);
  notKept.SetFlags(notKept.GetFlags() & ~Entry::FlagKeptInHistory);
  ASSERT_EQ(service->AppendEntry(notKept), 0);

  const std::string path = dir.Path() + "/export/sub/alarms.txt";
  service->SaveHistory(false, path, ';', 0, true);
  EXPECT_EQ(AlarmTest::ReadFile(path),
            "\xEF\xBB\xBF"
            "1;000000012;03.02.2024;08:05:09;WARN\tAlarm 101\r\n");

  // Only the entries of the filter's day.
  service->SaveHistory(false, path, ';', KPN::Utility::DateTime(0, 0, 12, 4, 2, 2024).ToLinearSeconds(), false);
  EXPECT_EQ(AlarmTest::ReadFile(path), "\xEF\xBB\xBF");
}

TEST_F(RuntimeServiceTest, ExportFailuresAreReportedAndWriteNothing) {
  auto messages = boost::make_shared<RpcTest::MessageLog>();
  SystemMessage::RegisterObserver(messages);
  Raise(1, true);
  // /proc has no free space at all.
  service->SaveHistory(false, "/proc/alarm-export.txt", ';', 0, false);
  EXPECT_FALSE(boost::filesystem::exists("/proc/alarm-export.txt"));
  EXPECT_TRUE(messages->log.WaitFor("Not enough Diskspace available", 2000));
  // A folder that cannot be made.
  const std::string blocker = dir.Path() + "/file";
  AlarmTest::WriteFile(blocker, "x");
  service->SaveHistory(false, blocker + "/sub/alarms.txt", ';', 0, false);
  EXPECT_TRUE(messages->log.WaitFor("Can't find or read from file '" + blocker + "/sub/alarms.txt' !", 2000));
  SystemMessage::ClearObservers();
}

TEST_F(RuntimeServiceTest, RingWrapSendsTheWholeList) {
  Raise(3, true);  // stays active; its only entry lies in the first segment
  bool replaced = false;
  for (std::uint32_t i = 0; i < 40000 && !replaced; ++i) {
    const std::size_t before = rpc->sent.size();
    ++now;
    const int result = service->AppendEntry(Entry(bits[2], now, (i % 2) ? Entry::KindWent : Entry::KindCame));
    ASSERT_NE(result, 1) << i;
    replaced = result == 2;
    if (replaced) {
      ASSERT_EQ(rpc->sent.size(), before + 1);
      EXPECT_EQ(rpc->sent.back().substr(0, 5), "list ");
    }
  }
  ASSERT_TRUE(replaced);
  // The active alarm was handed back and stays open in the new list.
  const Alarm::History& history = *backend->GetHistory();
  EXPECT_NE(history.GetOpenIndex()[3], -1);
}
