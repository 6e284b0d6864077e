// A web-role process (this one) and its serving runtime (tagrpc_peer) share
// tags over loopback.
#include "TagRpcPeer.h"
#include "TagsFixture.h"
#include "tagrpc_peer/TagRpcTagSet.h"

#include "project/format/ValueFormatter.h"
#include "rpc/Module.h"
#include "rpc/RpcClient.h"
#include "platform/comm/DataModel/Data.h"
#include "platform/comm/DataModel/StoreHold.h"
#include "tags/module/ServicesRemote.h"
#include "tags/rpc/ValueChangeObserver.h"
#include "tags/rpc/WebClient.h"
#include "sysmsg/Observer.h"
#include "rpc/sysmsg/RemoteLink.h"
#include "tags/store/TagSubscriber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

using namespace tagrpctest;
using tagtest::PumpUntil;

namespace {

class CapturingObserver : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    std::lock_guard<std::mutex> guard(lock);
    raised.emplace_back(id, text);
  }
  std::vector<std::pair<SystemMessage::ID, std::string>> Raised() {
    std::lock_guard<std::mutex> guard(lock);
    return raised;
  }
  std::mutex lock;
  std::vector<std::pair<SystemMessage::ID, std::string>> raised;
};

class TagRpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kaveno-tagrpc-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    dir = pattern;
    peer.reset(new PeerProcess(dir));
    tags = MakeTagSet(0, 0, 0);
    module.reset(new Q2Q::ModuleKVB(peer->Port()));
    services.reset(new Tag::ServicesKVB(nullptr, module->GetRpcClient()));
    services->SetUpPublishing(Tag::Rpc::SharedValues());
  }
  void TearDown() override {
    services.reset();
    module.reset();
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    TagSubscriber::Instance().Install(nullptr);
    Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(nullptr);
    peer.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  int PeerValue(std::uint32_t id) {
    const std::string line = peer->Ask("GET " + std::to_string(id), "VALUE ");
    return line.empty() ? -1 : std::atoi(line.substr(line.rfind(' ') + 1).c_str());
  }
  std::string PlcValue(std::uint32_t id) {
    const std::string line = peer->Ask("PLCGET " + std::to_string(id), "PLCVALUE ");
    return line.empty() ? "" : line.substr(line.rfind(' ') + 1);
  }

  std::string dir;
  std::unique_ptr<PeerProcess> peer;
  TagSet tags;
  std::unique_ptr<Q2Q::ModuleKVB> module;
  std::unique_ptr<Tag::ServicesKVB> services;
};

TEST_F(TagRpcTest, AtStartTheWebProcessHoldsTheServingSidesSharedValuesOnly) {
  EXPECT_EQ(tags.level->GetInt32(), 11);
  EXPECT_EQ(tags.setpoint->GetInt32(), 22);
  EXPECT_EQ(tags.secret->GetInt32(), 0);
}

TEST_F(TagRpcTest, ChangesTravelBothWays) {
  peer->Ask("PLC 1 42");
  EXPECT_TRUE(PumpUntil([&] { return tags.level->GetInt32() == 42; }));

  // A change made here is published from the GUI thread and acknowledged.
  tags.counter->Set(7);
  EXPECT_TRUE(PumpUntil([&] { return PeerValue(CounterId) == 7; }));
  tags.level->Set(9);
  EXPECT_TRUE(PumpUntil([&] { return PeerValue(LevelId) == 9; }));
  EXPECT_TRUE(PumpUntil([&] { return PlcValue(LevelId) == "9"; }));
  // Applied values are not published back: the peer's own change wins.
  peer->Ask("SET 4 8");
  EXPECT_TRUE(PumpUntil([&] { return tags.counter->GetInt32() == 8; }));
}

TEST_F(TagRpcTest, APublishedValueReachesThePlcThoughAReadOfTheOldOneComesBeforeItsWrite) {
  // The serving side reads the PLC after it took the new value and before
  // its GUI thread writes it, as a cycle of its communication may when
  // that thread is busy: the PLC's older value must not be what is
  // written, nor replace the new one.
  ASSERT_TRUE(peer->Send("STALL " + std::to_string(LevelId)));
  ASSERT_FALSE(peer->WaitFor("STALLING ").empty());
  tags.level->Set(9);
  EXPECT_TRUE(PumpUntil([&] { return !peer->WaitFor("DONE STALL", 0).empty(); }, 10000));
  EXPECT_TRUE(PumpUntil([&] { return PlcValue(LevelId) == "9"; })) << PlcValue(LevelId);
  EXPECT_EQ(PeerValue(LevelId), 9);
}

// A web script stores a tag (its run holds what it stores) and may write it
// a few commands later, while the serving side publishes 7 for the same tag.
struct HoldCase {
  const char* name;
  int stored;
  // Stored into the data object as it is (as a switch set to the state it
  // has: nothing changes, nothing is published) instead of set.
  bool storedAsItIs;
  enum Write { None, BeforeThePublish, AfterThePublish } write;
  int seen;     // what this process holds once the publish is here
  int settled;  // what both sides hold once the run has ended
};

class TagRpcHoldTest : public TagRpcTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(TagRpcHoldTest, AValuePublishedWhileAScriptHoldsTheTagNeitherUndoesTheScriptNorGetsLost) {
  const HoldCase& c = GetParam();
  ASSERT_EQ(tags.level->GetInt32(), 11);
  Tag::Rpc::WebClientWrite write(services->GetClient());
  {
    DataModel::StoreHold run;
    if (c.storedAsItIs)
      static_cast<DataModel::Data<int>*>(tags.level->GetData())->SetValue(c.stored);
    else
      tags.level->Set(c.stored);
    if (c.write == HoldCase::BeforeThePublish) {
      EXPECT_TRUE(write.Write({tags.level->GetData()}));
      EXPECT_EQ(PeerValue(LevelId), c.stored);
    }
    peer->Ask("SET 1 7");
    // Publishes come in order: once the next one is here, so was the
    // level's (the work queue of this thread does not run meanwhile).
    peer->Ask("SET 4 123");
    ASSERT_TRUE(tagtest::WaitUntil([&] { return tags.counter->GetInt32() == 123; }, 10000));
    EXPECT_EQ(tags.level->GetInt32(), c.seen);
    if (c.write == HoldCase::AfterThePublish) {
      EXPECT_TRUE(write.Write({tags.level->GetData()}));
      EXPECT_EQ(PeerValue(LevelId), c.stored);
    }
  }
  EXPECT_TRUE(PumpUntil([&] { return tags.level->GetInt32() == c.settled && PeerValue(LevelId) == c.settled; }, 10000))
      << tags.level->GetInt32() << " here, " << PeerValue(LevelId) << " served";
}

INSTANTIATE_TEST_SUITE_P(Runs, TagRpcHoldTest,
                         ::testing::Values(
                             // The script's value goes out and stays.
                             HoldCase{"SetAndWritten", 5, false, HoldCase::AfterThePublish, 5, 5},
                             // The change itself is published once the run has ended.
                             HoldCase{"SetOnly", 5, false, HoldCase::None, 5, 5},
                             // Nothing of this process goes out: the serving side's value comes
                             // in once the run has ended.
                             HoldCase{"StoredAsItIs", 11, true, HoldCase::None, 11, 7},
                             // Once written, the tag's next value of the serving side is newer.
                             HoldCase{"WrittenThenChangedThere", 5, false, HoldCase::BeforeThePublish, 7, 7}),
                         [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// Values read again from the serving side (after a hold deferred one) are
// stored on the thread that reads the answer, which may be the caller's
// own: they are the serving side's and must not be published back to it.
TEST_F(TagRpcTest, ValuesReadAgainFromTheServingSideAreNotSentBack) {
  struct Recording : Tag::Rpc::ValueChangeModelAbs {
    std::uint32_t thread = 0;
    std::mutex lock;
    std::vector<DataModel::DataAbs*> notified;
    std::uint32_t GetThreadId() const override { return thread; }
    void Notify(DataModel::DataAbs* data) override {
      std::lock_guard<std::mutex> guard(lock);
      notified.push_back(data);
    }
    void BeginUpdate() override {}
    void EndUpdate() override {}
  };
  struct Inline : Tag::Rpc::WebClient::AsyncQueueAbs {
    void Post(const boost::function<void()>& job) override { job(); }
  };
  auto* model = new Recording;
  model->thread = static_cast<std::uint32_t>(module->GetRpcClient()->GetThreadId());
  services->GetValueChangeObserver()->ReplaceModel(std::unique_ptr<Tag::Rpc::ValueChangeModelAbs>(model));
  Inline here;
  auto* level = static_cast<DataModel::Data<int>*>(tags.level->GetData());
  // Caller and transport thread take turns at reading replies: enough
  // rounds that the caller reads some of them itself.
  std::size_t sentBack = 0;
  for (int round = 0; round < 20; ++round) {
    const int served = 100 + round;
    peer->Ask("SET 1 " + std::to_string(served));
    ASSERT_TRUE(tagtest::WaitUntil([&] { return tags.level->GetInt32() == served; }, 10000));
    level->SetValue(served + 1000);  // a change of this process
    {
      std::lock_guard<std::mutex> guard(model->lock);
      model->notified.clear();
    }
    services->GetClient()->ResyncAsync({tags.level->GetData()}, here);
    ASSERT_EQ(tags.level->GetInt32(), served) << "round " << round;
    std::lock_guard<std::mutex> guard(model->lock);
    sentBack += model->notified.size();
  }
  EXPECT_EQ(sentBack, 0u) << "values of the serving side sent back to it";
}

// A key of the web process sets its tag and writes it, as on the panel: the
// PLC behind the serving side is written once per press, whether the value
// changed here (its change is published as well) or not.
struct KeyWriteCase {
  const char* name;
  int written;
};

class TagRpcKeyWriteTest : public TagRpcTest, public ::testing::WithParamInterface<KeyWriteCase> {
 protected:
  int PlcWrites(std::uint32_t id) {
    const std::string line = peer->Ask("PLCWRITES " + std::to_string(id), "PLCWRITES ");
    return line.empty() ? -1 : std::atoi(line.substr(line.rfind(' ') + 1).c_str());
  }
};

TEST_P(TagRpcKeyWriteTest, OnePressWritesThePlcOnce) {
  const KeyWriteCase& c = GetParam();
  // Behind a PLC connection here too, as the project's tags are.
  tags.level->SetCommunicationIndex(0);
  ASSERT_EQ(tags.level->GetInt32(), 11);
  const int before = PlcWrites(LevelId);
  ASSERT_GE(before, 0);
  tags.level->Set(c.written);
  ASSERT_TRUE(Tag::CommunicationAccess::Instance().WriteTagSync(tags.level));
  EXPECT_TRUE(PumpUntil([&] { return PlcValue(LevelId) == std::to_string(c.written); })) << PlcValue(LevelId);
  // Whatever this process still had queued has gone out once the next
  // change has been taken there.
  tags.counter->Set(5);
  EXPECT_TRUE(PumpUntil([&] { return PeerValue(CounterId) == 5; }));
  EXPECT_EQ(PlcWrites(LevelId) - before, 1);
  EXPECT_EQ(PeerValue(LevelId), c.written);
}

INSTANTIATE_TEST_SUITE_P(Presses, TagRpcKeyWriteTest,
                         ::testing::Values(KeyWriteCase{"ValueChanged", 9}, KeyWriteCase{"ValueAsItWas", 11}),
                         [](const ::testing::TestParamInfo<KeyWriteCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TagRpcTest, EnteredValueIsWrittenToThePlcThroughTheServingSide) {
  ValueFormatter formatter(tags.setpoint, 0, nullptr, ValueFormatter::NoConversion, 0);
  EXPECT_TRUE(Tag::CommunicationAccess::Instance().AssignAndSyncWrite(formatter, "55"));
  EXPECT_EQ(PlcValue(SetpointId), "55");
  EXPECT_EQ(PeerValue(SetpointId), 55);
}

TEST_F(TagRpcTest, TextANumericTagRefusesIsAnsweredWithFailure) {
  auto& client = *services->GetClient();
  // Acknowledged at once; the result follows as a failure.
  EXPECT_EQ(client.AssignAndSyncWrite(tags.setpoint->GetData(), "abc"), 1);
  EXPECT_EQ(PlcValue(SetpointId), "22");
  ValueFormatter formatter(tags.setpoint, 0, nullptr, ValueFormatter::NoConversion, 0);
  EXPECT_TRUE(Tag::CommunicationAccess::Instance().AssignAndSyncWrite(formatter, "23"));
  EXPECT_EQ(PlcValue(SetpointId), "23");
}

TEST_F(TagRpcTest, TextTheServingSideCannotReadAsNumberIsAnsweredWithFailure) {
  // Nothing escapes the serving side's write and its user log collects no
  // longer: the next write on the same tag succeeds.
  ValueFormatter formatter(tags.label, 0, nullptr, ValueFormatter::NoConversion, 0);
  EXPECT_FALSE(Tag::CommunicationAccess::Instance().AssignAndSyncWrite(formatter, "abc"));
  EXPECT_EQ(PlcValue(LabelId), "0");
  EXPECT_TRUE(Tag::CommunicationAccess::Instance().AssignAndSyncWrite(formatter, "12"));
  EXPECT_EQ(PlcValue(LabelId), "12");
}

TEST_F(TagRpcTest, TagsThatAreNotSharedCannotBeReachedFromTheWebProcess) {
  auto& client = *services->GetClient();
  EXPECT_EQ(client.AssignAndSyncWrite(tags.secret->GetData(), "5"), 0);
  EXPECT_FALSE(client.SyncTags({tags.secret->GetData()}));
  EXPECT_FALSE(client.SyncTags({tags.level->GetData(), tags.secret->GetData()}));
  EXPECT_TRUE(client.SyncTags({tags.level->GetData()}));
  // Ids the serving side does not know are refused the same way.
  EXPECT_EQ(client.AssignAndSyncWrite(tags.orphan->GetData(), "5"), 0);
  EXPECT_FALSE(client.SyncTags({tags.orphan->GetData()}));
  EXPECT_TRUE(client.UpdateTags({OrphanId, SecretId, LevelId}));
  // A publish naming the secret tag is refused as a whole.
  services->GetValueChangeObserver()->ReplaceModel(nullptr);
  tags.level->Set(1000);
  tags.secret->Set(99);
  Tag::Rpc::WorkQueuePoster poster(KPN::Utility::WorkQueue::Instance());
  EXPECT_TRUE(client.PublishAsync({tags.level->GetData(), tags.secret->GetData()}, poster));
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(PeerValue(SecretId), 33);
  EXPECT_EQ(PeerValue(LevelId), 11);
}

TEST_F(TagRpcTest, ValueTheServingSideRefusesAnswersFailure) {
  // Above the serving side's limit: the write result comes back as 0.
  ValueFormatter formatter(tags.setpoint, 0, nullptr, ValueFormatter::NoConversion, 0);
  EXPECT_FALSE(Tag::CommunicationAccess::Instance().AssignAndSyncWrite(formatter, "500"));
  EXPECT_EQ(PlcValue(SetpointId), "22");
}

TEST_F(TagRpcTest, CommunicationErrorOfTheServingSideIsRaisedHereWithItsText) {
  auto observer = boost::make_shared<CapturingObserver>();
  SystemMessage::RegisterObserver(observer);
  SystemMessage::EnableRemoteReception(module->GetRpcClient());
  peer->Ask("LOSE 1");
  const std::string served = peer->WaitFor("SYSMSG 20 ");
  ASSERT_FALSE(served.empty());
  EXPECT_TRUE(PumpUntil([&] { return !observer->Raised().empty(); }));
  SystemMessage::SetRemote(nullptr);
  SystemMessage::ClearObservers();
  const auto raised = observer->Raised();
  ASSERT_FALSE(raised.empty());
  EXPECT_EQ(raised.front().first, 20);
  // The serving side shows the text inside its message template.
  EXPECT_FALSE(raised.front().second.empty());
  EXPECT_NE(served.find(raised.front().second), std::string::npos) << served;
}

TEST_F(TagRpcTest, TearDownEndsTheTagServices) {
  services.reset();
  EXPECT_EQ(ValueManager::Instance()->GetValue(LevelId), nullptr);
  EXPECT_EQ(peer->Ask("QUIT", "DOWN"), "DOWN");
}

}  // namespace
