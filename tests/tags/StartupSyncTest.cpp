/*
 * Runs the start of communication against simulated PLCs: reading the read-once tags, copying
 * master values to slave tags, and switching communications on or off from stored settings. The
 * synchronisation works on its own thread and repeats failed passes, so the tests pump the work
 * queue until a condition holds. Communications and the sync slots are shared by the process;
 * slots that were filled must be emptied again before their tags go away. The last tests put the
 * pieces together through the starter.
 */
#include "TagsFixture.h"

#include "tags/startup/CommunicationsModifier.h"
#include "tags/startup/SlaveSyncer.h"
#include "tags/startup/StartupSynchronisation.h"

#include "project/values/BoolValue.h"
#include "platform/comm/kq/Core/Command/Commands.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

using namespace tagtest;
using KPN::DeSer::Tag::detail::ReadOnceEntry;
using KPN::DeSer::Tag::detail::StartupSynchronisation;

namespace {

class StartupSyncTest : public TagsFixture {
 protected:
  void TearDown() override {
    // Ends the thread first. Its callback uses the mutex and the set, which are declared after
    // sync and so would be destroyed before it, and it works on communications that the base class
    // takes down.
    sync.reset();
    TagsFixture::TearDown();
  }

  // count tags "t<i>" on the communication, the PLC holding i.
  kq::Core::DataList ReadOnceTags(std::uint8_t communication, unsigned count,
                                  std::vector<NumericValue<unsigned short>*>* made = nullptr) {
    kq::Core::DataList list;
    for (unsigned i = 0; i < count; ++i) {
      const std::string name = "t" + std::to_string(i);
      // The stored number is i + 1, so t0 holds 1 and t249 holds 250. No tag holds 0, which
      // therefore always means not read yet.
      Plc(communication)->SetValue(name, kq::Simulation::PlcValue::FromInt(i + 1));
      auto* value = MakeTag<unsigned short>(communication, name);
      if (made) made->push_back(value);
      list.push_back(value->GetData());
    }
    return list;
  }

  void StartSync(std::vector<ReadOnceEntry> reads, Tag::CommunicationAccess::SyncSlot* slots = nullptr) {
    // Short waits keep the retries quick: the first comes after 20 ms, later ones at most 50 ms
    // apart, and completion is awaited for at most 2 seconds.
    StartupSynchronisation::Timing timing;
    timing.firstRetryMs = 20;
    timing.maxRetryMs = 50;
    timing.completionTimeoutMs = 2000;
    sync.reset(new StartupSynchronisation(
        std::move(reads), slots,
        [this](unsigned i) {
          std::lock_guard<std::mutex> lock(mutex);
          synced.insert(i);
        },
        timing));
    sync->Start();
  }
  // Takes the same lock as the callback, because the set may be changed by the synchronisation
  // while a test polls it.
  bool IsSynced(unsigned i) {
    std::lock_guard<std::mutex> lock(mutex);
    return synced.count(i) != 0;
  }
  ReadOnceEntry Entry(std::uint8_t communication, const kq::Core::DataList& tags) {
    ReadOnceEntry entry;
    entry.proxy = kq::Manager::Instance().GetCommunication(communication);
    entry.tags = tags;
    return entry;
  }

  std::unique_ptr<StartupSynchronisation> sync;
  std::mutex mutex;
  std::set<unsigned> synced;
};

TEST_F(StartupSyncTest, ReadOnceTagsAreReadInChunksAndAFailingChunkIsRetried) {
  LoadCommunications({"FailRead=t150\n"});
  std::vector<NumericValue<unsigned short>*> made;
  auto tags = ReadOnceTags(0, 250, &made);
  StartSync({Entry(0, tags)});
  // A second pass proves the retry. By then the first and last tag have their values although t150
  // fails, so one bad chunk does not hold up the others.
  ASSERT_TRUE(PumpUntil([&] { return sync->GetPassCount() >= 2; }));
  // A communication counts as synchronised only when all its tags have been read.
  EXPECT_FALSE(IsSynced(0));
  EXPECT_EQ(made[0]->GetUInt16(), 1);
  EXPECT_EQ(made[249]->GetUInt16(), 250);
  EXPECT_EQ(made[150]->GetUInt16(), 0);
  // From now on the read works, and the next pass can finish the job: t150 delivers 151.
  Plc()->SetReadFailure("t150", false);
  ASSERT_TRUE(PumpUntil([&] { return sync->IsFinished(); }));
  EXPECT_TRUE(IsSynced(0));
  EXPECT_EQ(made[150]->GetUInt16(), 151);
}

TEST_F(StartupSyncTest, DisabledOrEmptyCommunicationsAreDoneInTheFirstPass) {
  LoadCommunications({"", ""});
  auto tags = ReadOnceTags(0, 3);
  // Switched off with three tags still to read. Waiting for it would never end, so it has to count
  // as done, just like the second communication, which has no tags.
  kq::Manager::Instance().GetCommunication(0).Execute(kq::Core::Command::CommunicationOff(0));
  StartSync({Entry(0, tags), Entry(1, {})});
  ASSERT_TRUE(PumpUntil([&] { return sync->IsFinished(); }));
  EXPECT_EQ(sync->GetPassCount(), 1u);
  EXPECT_TRUE(IsSynced(0));
  EXPECT_TRUE(IsSynced(1));
}

TEST_F(StartupSyncTest, GatewaySlavesTakeTheirMastersValues) {
  LoadCommunications({"", "Value.m=77\n"});
  // The slave tag's data object is registered with its own communication
  // (0, as "s") and with its master's (1, as "m").
  auto* slave = MakeTag<unsigned short>(0, "s");
  // This second address makes the one data object readable from the master under the name m, so a
  // read there changes the slave tag's value directly.
  auto bag = boost::make_shared<kq::TagAddressBag>();
  bag->Set("Symbol", std::string("m"));
  kq::Core::Tag::SimpleTag master(slave->GetData(), bag, 5, 10);
  ASSERT_TRUE(kq::Manager::Instance().GetCommunication(1).RegisterTag(master));
  auto* slots = Tag::CommunicationAccess::Instance().GetSyncSlots();
  slots[0].communicationIndex = 0;
  // The slot belongs to the slave's communication and the reader index is the master's: read
  // through 1, then write through 0. That is how 77 gets from m to s.
  slots[0].readers[1].data = {slave->GetData()};
  StartSync({Entry(0, {}), Entry(1, {})}, slots);
  ASSERT_TRUE(PumpUntil([&] { return sync->IsFinished(); }));
  EXPECT_TRUE(IsSynced(0));
  EXPECT_EQ(Plc(0)->GetValue("s").ToString(), "77");
  // The slots outlive this test and would keep a pointer to a destroyed data object.
  slots[0].readers[1].data.clear();
}

TEST_F(StartupSyncTest, StopWakesAWaitingThreadAtOnce) {
  LoadCommunications({"BlockRead.t0=5000\n"});
  auto tags = ReadOnceTags(0, 1);
  StartSync({Entry(0, tags)});
  // Ensures that the thread has begun its first pass, so that Stop meets it in the middle of its
  // work.
  ASSERT_TRUE(PumpUntil([&] { return sync->GetPassCount() >= 1; }));
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  const auto start = std::chrono::steady_clock::now();
  sync->Stop();
  // Stop must return within this limit although the tag was never delivered. The run then counts
  // as finished, but its communication does not count as synchronised.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_TRUE(sync->IsFinished());
  EXPECT_FALSE(IsSynced(0));
}

class SlaveSyncerTest : public TagsFixture {};

TEST_F(SlaveSyncerTest, EdgeCases) {
  LoadCommunications({"", "Value.a=1\n", "FailRead=b\nValue.b=2\n"});
  auto* slots = Tag::CommunicationAccess::Instance().GetSyncSlots();
  int calls = 0;
  // 8 is past the last valid communication index. The call throws before anything starts, so the
  // callback is not run.
  EXPECT_THROW(Tag::StartSlaveSync(slots, 8, [&](bool) { ++calls; }), std::out_of_range);
  EXPECT_EQ(calls, 0);

  // Nothing to do: true at once on this thread.
  bool result = false;
  // With empty readers the callback runs before the call returns, which is why plain variables and
  // direct checks are enough here.
  EXPECT_TRUE(Tag::StartSlaveSync(slots, 0, [&](bool ok) {
    result = ok;
    ++calls;
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);

  // Two masters, one read failing: false and nothing written.
  auto* slaveA = MakeTag<unsigned short>(0, "sa");
  auto* slaveB = MakeTag<unsigned short>(0, "sb");
  // Gives each slave tag a second address: sa is read from a on communication 1, sb from b on
  // communication 2.
  for (auto item : {std::make_pair(slaveA, std::make_pair(1, "a")), std::make_pair(slaveB, std::make_pair(2, "b"))}) {
    auto bag = boost::make_shared<kq::TagAddressBag>();
    bag->Set("Symbol", std::string(item.second.second));
    kq::Core::Tag::SimpleTag tag(item.first->GetData(), bag, 5, 10);
    ASSERT_TRUE(kq::Manager::Instance().GetCommunication(item.second.first).RegisterTag(tag));
  }
  slots[0].communicationIndex = 0;
  slots[0].readers[1].data = {slaveA->GetData()};
  slots[0].readers[2].data = {slaveB->GetData()};
  Plc(0)->ClearRecord();
  // The callback now comes from another thread, so the result is atomic; -1 means that it has not
  // come yet.
  std::atomic<int> outcome{-1};
  // The return value only says that the work was started. The outcome, false in this case, arrives
  // through the callback.
  EXPECT_TRUE(Tag::StartSlaveSync(slots, 0, [&](bool ok) { outcome = ok ? 1 : 0; }));
  ASSERT_TRUE(WaitUntil([&] { return outcome.load() >= 0; }, 3000));
  EXPECT_EQ(outcome.load(), 0);
  // The read of a succeeded, but nothing is written unless all reads do.
  EXPECT_TRUE(Entries(Plc(0)->GetRecord(), "write").empty());

  // Master 2 disabled: no read there, the lists are still written.
  kq::Manager::Instance().GetCommunication(2).Execute(kq::Core::Command::CommunicationOff(0));
  outcome = -1;
  EXPECT_TRUE(Tag::StartSlaveSync(slots, 0, [&](bool ok) { outcome = ok ? 1 : 0; }));
  ASSERT_TRUE(WaitUntil([&] { return outcome.load() >= 0; }, 3000));
  EXPECT_EQ(outcome.load(), 1);
  EXPECT_EQ(Plc(0)->GetValue("sa").ToString(), "1");
  // Its master was not read, so sb still has its initial 0, and that 0 is written along with the 1
  // for sa.
  EXPECT_EQ(Plc(0)->GetValue("sb").ToString(), "0");
  for (auto& reader : slots[0].readers) reader.data.clear();
}

class CommunicationsModifierTest : public TagsFixture {
 protected:
  // Builds a start state for the first count communications. Its hooks record into the fixture's
  // members instead of acting, and they capture this, so the state must not outlive the fixture.
  KPN::DeSer::Tag::CommunicationStartState State(unsigned count) {
    KPN::DeSer::Tag::CommunicationStartState state;
    for (unsigned i = 0; i < count; ++i)
      state.communications.push_back(kq::Manager::Instance().GetCommunication(static_cast<int>(i)));
    state.internalValue = [this](std::uint32_t id) {
      // Flags are made on first request and start as false. The map keeps them, so one id gives
      // the same value each time.
      auto& slot = flags[id];
      if (!slot) slot.reset(new NumericValue<bool>(false));
      return slot.get();
    };
    state.markConnectionState = [this](unsigned i) { connectionStates.push_back(i); };
    // A communication without an entry yields an empty text, which means no disable time.
    state.startupErrorDisableText = [this](unsigned i) { return disableTimes[i]; };
    // No time passes in these tests: the function is stored with its delay, and a test calls it by
    // hand. The returned ids start at 1.
    state.startTimer = [this](std::uint32_t ms, const boost::function<void()>& f) {
      timers.emplace_back(ms, f);
      return std::uint32_t(timers.size());
    };
    state.reportError = [this](unsigned i, const std::string& text, const std::string& detail) {
      errors.push_back(std::to_string(i) + ": " + text + ": " + detail);
    };
    state.raiseInfo = [this](const std::string& text) { infos.push_back(text); };
    return state;
  }
  // False also when the id was never asked for, so a false flag does not prove that it was
  // written.
  bool Flag(std::uint32_t id) { return flags[id] && flags[id]->GetBool(); }
  std::vector<std::string> Commands(int plc) {
    std::vector<std::string> out;
    // Lists only switching and driver commands and cuts off the 8 characters of the leading word
    // and its space. EnableErrorReporting is not in this list, so tests look it up in the full
    // record.
    for (const auto& e : Entries(Plc(plc)->GetRecord(), "command"))
      if (e.find("Communication") != std::string::npos || e.find("PlainCommandA") != std::string::npos ||
          e.find("Driver") != std::string::npos)
        out.push_back(e.substr(8));
    return out;
  }

  std::map<std::uint32_t, std::unique_ptr<NumericValue<bool>>> flags;
  std::vector<unsigned> connectionStates;
  std::map<unsigned, std::string> disableTimes;
  std::vector<std::pair<std::uint32_t, boost::function<void()>>> timers;
  std::vector<std::string> errors;
  std::vector<std::string> infos;
};

TEST_F(CommunicationsModifierTest, TheStoredMaskKeepsItsCommunicationsOff) {
  LoadCommunications({"", "", ""});
  for (int i = 0; i < 3; ++i) Plc(i)->ClearRecord();
  auto state = State(3);
  // Bit i stands for communication i: 0x4 is binary 100, which keeps communication 2 off and lets
  // 0 and 1 start.
  state.offMask = 0x4;
  KPN::DeSer::Tag::CommunicationsModifier(state).ModifyAll();
  EXPECT_EQ(Commands(0), std::vector<std::string>{"CommunicationOn"});
  EXPECT_EQ(Commands(1), std::vector<std::string>{"CommunicationOn"});
  EXPECT_EQ(Commands(2), std::vector<std::string>{"CommunicationOff"});
  EXPECT_FALSE(kq::Manager::Instance().GetCommunication(2).isCommunicationEnabled());
  // The connection state is marked only for the communication that stays off.
  EXPECT_EQ(connectionStates, std::vector<unsigned>{2});
  // The enabled flag of communication i has the id 0x1000000 + i.
  EXPECT_TRUE(Flag(0x1000000));
  EXPECT_TRUE(Flag(0x1000001));
  EXPECT_FALSE(Flag(0x1000002));

  // The global switch turns every communication off.
  for (int i = 0; i < 3; ++i) Plc(i)->ClearRecord();
  // The mask is still 0x4, so 0 and 1 going off as well comes from the switch alone.
  state.allOff = true;
  KPN::DeSer::Tag::CommunicationsModifier(state).ModifyAll();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Commands(i), std::vector<std::string>{"CommunicationOff"});
}

TEST_F(CommunicationsModifierTest, StartupErrorDisableTime) {
  LoadCommunications({""});
  // The text is a time in seconds, the delay is in milliseconds. Suspended tells whether error
  // reporting is held back, reported whether the text is rejected with an error.
  struct Case {
    std::string text;
    bool suspended;
    std::uint32_t delay;
    bool reported;
  };
  // 30 seconds become 30000 ms. Zero, negative and empty texts suspend nothing and are no error.
  // 2147483647 seconds do not fit into 32 bits as milliseconds, so the delay is capped at 4294967
  // whole seconds, 4294967000 ms.
  const std::vector<Case> cases = {{"30", true, 30000, false}, {"0", false, 0, false},
                                   {"", false, 0, false},      {"-5", false, 0, false},
                                   {"x", false, 0, true},      {"2147483647", true, 4294967000u, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Plc()->ClearRecord();
    timers.clear();
    errors.clear();
    disableTimes[0] = c.text;
    KPN::DeSer::Tag::CommunicationsModifier(State(1)).ModifyAll();
    const auto commands = Commands(0);
    // The suspending command has to come before the communication is switched on, or startup
    // errors could slip through in between.
    EXPECT_EQ(commands.front() == "PlainCommandA", c.suspended);
    ASSERT_EQ(timers.size(), c.suspended ? 1u : 0u);
    if (c.suspended) {
      EXPECT_EQ(timers[0].first, c.delay);
      // Plays the expiry of the timer, which must turn error reporting on again.
      timers[0].second();
      EXPECT_EQ(Entries(Plc()->GetRecord(), "command").back(), "command EnableErrorReporting");
    }
    EXPECT_EQ(errors.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(errors[0], "0: StartupErrorDisableTime is invalid: Conversion of 'x' to numeric type failed");
    }
  }
}

TEST_F(CommunicationsModifierTest, CanNodesAndPdoOnlyForTheCanCommunication) {
  LoadCommunications({"", ""});
  for (int i = 0; i < 2; ++i) Plc(i)->ClearRecord();
  auto state = State(2);
  // Only communication 1 is the CAN one, so communication 0 gets its single switching command and
  // nothing for nodes or PDO.
  state.canIndex = 1;
  state.sdoNodeOff = [](unsigned node) { return node == 5; };
  state.pdoOff = true;
  KPN::DeSer::Tag::CommunicationsModifier(state).ModifyAll();
  EXPECT_EQ(Commands(0).size(), 1u);
  const auto commands = Commands(1);
  // One switching command, one for each of the 127 nodes, and one for PDO at the end.
  ASSERT_EQ(commands.size(), 1u + 127u + 1u);
  // Node n has the flag 0x1000012 + n. Nodes 0 to 126 end at 0x1000090, and the next id,
  // 0x1000091, is the PDO flag. Node 5 and PDO are switched off, so their flags are false while
  // the neighbours are true.
  EXPECT_TRUE(Flag(0x1000012 + 4));
  EXPECT_FALSE(Flag(0x1000012 + 5));
  EXPECT_TRUE(Flag(0x1000012 + 126));
  EXPECT_FALSE(Flag(0x1000091));
  EXPECT_EQ(commands.back(), "DriverCommand 2 0");
}

TEST_F(CommunicationsModifierTest, AFailedConnectionSwitchesOffWithOneMessage) {
  LoadCommunications({"Name=Line A\nConnectionLost=1\n"});
  kq::Manager::Instance().GetCommunication(0).Execute(kq::Core::Command::CommunicationOff(0));
  auto state = State(1);
  state.turnOffOnConnectFail = true;
  KPN::DeSer::Tag::CommunicationsModifier(state).ModifyAll();
  // The failure is noticed only after the switching on, so the message arrives while work is
  // pumped.
  ASSERT_TRUE(PumpUntil([&] { return !infos.empty(); }));
  EXPECT_EQ(infos[0],
            "Communication 'Line A' will be turned off because the connection could not be "
            "established. No errors will be reported until a connection could be established");
  EXPECT_FALSE(Flag(0x1000000));
  EXPECT_FALSE(kq::Manager::Instance().GetCommunication(0).isCommunicationEnabled());
  // The connection comes up: switched on again, flag true.
  Plc()->SetConnectionLost(false);
  kq::Manager::Instance().GetCommunication(0).Execute(kq::Core::Command::CommunicationOn(0));
  ASSERT_TRUE(PumpUntil([&] { return Flag(0x1000000); }));
  EXPECT_TRUE(kq::Manager::Instance().GetCommunication(0).isCommunicationEnabled());
  // Coming back adds no second message.
  EXPECT_EQ(infos.size(), 1u);
}

}  // namespace

#include "app/project/Project.h"
#include "tags/cs/ServiceKDX.h"
#include "tags/startup/CommunicationsStarter.h"
#include "tags/sysvalue/Factory.h"

namespace {

// Reuses the recording start state and the flags of the modifier tests.
class CommunicationsStarterTest : public CommunicationsModifierTest {};

TEST_F(CommunicationsStarterTest, StartUpFlagsReachTheSystemValuesAndTheStatusWords) {
  LoadCommunications({"Value.r=5\n", "Value.m=9\n"});
  auto* readOnce = MakeTag<unsigned short>(0, "r");
  auto* slave = MakeTag<unsigned short>(0, "s");
  auto* master = MakeTag<unsigned short>(1, "m");
  auto bag = boost::make_shared<kq::TagAddressBag>();
  bag->Set("Symbol", std::string("m"));
  // The slave tag s of communication 0 also becomes readable as m on communication 1, which the
  // master read of the starter needs.
  ASSERT_TRUE(
      kq::Manager::Instance().GetCommunication(1).RegisterTag(kq::Core::Tag::SimpleTag(slave->GetData(), bag, 5, 10)));
  std::vector<Value*> status;
  // Seven status words for each communication, all of communication 0 first. The name holds both
  // numbers, so s1_6 is the last word of communication 1.
  for (unsigned c = 0; c < 2; ++c)
    for (unsigned k = 0; k < 7; ++k)
      status.push_back(
          MakeTag<unsigned short>(static_cast<std::uint8_t>(c), "s" + std::to_string(c) + "_" + std::to_string(k)));
  auto state = State(2);
  Tag::CS::ServiceKDX service;
  service.Setup({}, status, {}, state.communications);

  int mode = 0;
  Project project(false, false, false, false, &mode);
  project.SetCommunicationCount(2);
  Tag::SystemValue::Sources sources;
  // The factory connects the values it makes to these sources, so setting a start-up value can
  // reach the status words through the service.
  sources.project = &project;
  sources.controlStatus = &service;
  Tag::SystemValue::FactoryKDX factory(sources);
  std::vector<std::unique_ptr<Value>> systemValues;
  // 0x71 and 0x72 stand for communications 0 and 1, and 0x70 for all of them together. The project
  // keeps bare pointers, while systemValues owns the objects.
  for (std::uint8_t id : {0x70, 0x71, 0x72}) {
    systemValues.push_back(factory.CreateBool(id));
    project.AddSystemValue(id, systemValues.back().get());
  }

  KPN::DeSer::Tag::CommunicationsStarter starter;
  // Tags have to be added before Start, which hands them to the synchronisation.
  starter.AddReadOnce(*readOnce);
  starter.AddSlave(*slave, *master);
  StartupSynchronisation::Timing timing;
  timing.firstRetryMs = 10;
  // Called with the index of a communication that is done, it sets 0x71 for 0 and 0x72 for 1.
  starter.Start(
      state, false, [&](unsigned i) { project.GetSystemValue(0x71 + i)->Set(true); }, timing);
  ASSERT_TRUE(PumpUntil([&] { return starter.GetSynchronisation()->IsFinished(); }));
  EXPECT_EQ(readOnce->GetUInt16(), 5);
  EXPECT_EQ(Plc(0)->GetValue("s").ToString(), "9");
  // The callback never sets 0x70 itself; it becomes true as a result of the other two.
  EXPECT_TRUE(project.GetSystemValue(0x70)->GetBool());
  // 3 means that the two lowest bits of the last status word are set, here and for the second
  // communication.
  EXPECT_EQ(Plc(0)->GetValue("s0_6").ToString(), "3");
  EXPECT_EQ(Plc(1)->GetValue("s1_6").ToString(), "3");
  // The thread has to be stopped before the reader lists it uses are emptied.
  starter.Stop();
  for (auto& reader : Tag::CommunicationAccess::Instance().GetSyncSlots()[0].readers) reader.data.clear();
}

TEST_F(CommunicationsStarterTest, CommandLineOffStartsNoThreadAndOneCommunicationHasNoSlaves) {
  LoadCommunications({""});
  auto* slave = MakeTag<unsigned short>(0, "s");
  auto* master = MakeTag<unsigned short>(0, "m");
  KPN::DeSer::Tag::CommunicationsStarter starter;
  starter.AddSlave(*slave, *master);
  // The second argument switches communication off from the command line, and then no
  // synchronisation object is made at all.
  starter.Start(State(1), true, [](unsigned) {});
  EXPECT_EQ(starter.GetSynchronisation(), nullptr);
  // Master and slave share the only communication, so the slave is not entered into a reader list
  // and the slot needs no clearing.
  EXPECT_TRUE(Tag::CommunicationAccess::Instance().GetSyncSlots()[0].readers[0].data.empty());
}

}  // namespace
