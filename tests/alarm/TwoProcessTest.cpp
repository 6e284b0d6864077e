#include "AlarmTestSupport.h"

#include "../rpc/RpcTestSupport.h"
#include "alarm/AlarmFactory.h"
#include "alarm/AlarmMarshall.h"
#include "alarm/RpcKDX.h"
#include "alarm/RpcServiceHandlerKDX.h"
#include "alarm/ServiceBackend.h"
#include "alarm/ServiceKVB.h"
#include "rpc/Module.h"
#include "sysmsg/SystemMessage.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

typedef ::Alarm::Alarm Entry;

namespace {

struct NoDelete {
  void operator()(ValueStoreAbs*) const {}
};

// Drains this process's work queue (the web process's GUI thread) until the
// condition holds or five seconds pass.
bool DrainUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class AlarmTwoProcessTest : public ::testing::Test {
 protected:
  AlarmTwoProcessTest() : tags(4) {}
  ~AlarmTwoProcessTest() override {
    service.reset();
    module.reset();
  }

  AlarmTest::DeviceDir dir;
  RpcTest::PeerProcess peer;
  AlarmTest::TagStore tags;
  boost::shared_ptr<Q2Q::ModuleKVB> module;
  boost::shared_ptr<Alarm::ServiceAbs> service;
};

}  // namespace

TEST_F(AlarmTwoProcessTest, WebCopyFollowsTheRuntimeAndActsThroughIt) {
  // The web process's alarm tags have other ids but the same numbers.
  ASSERT_TRUE(peer.Output().WaitFor("COUNT 1"));
  module = boost::make_shared<Q2Q::ModuleKVB>(peer.Port());
  module->GetRpcClient()->Start();
  Alarm::FactorySettings settings;
  settings.alarmCount = 4;
  settings.alarmBaseId = AlarmTest::TagStore::Base;
  settings.values = boost::shared_ptr<ValueStoreAbs>(&tags, NoDelete());
  service = Alarm::FactoryKVB(module->GetRpcClient()).Create(settings);
  ASSERT_TRUE(service);
  // Alarm 2 comes when this process connects: it arrives as a push.
  ASSERT_TRUE(peer.Output().WaitFor("COUNT 2"));
  ASSERT_NO_THROW(service->Start());
  ASSERT_TRUE(DrainUntil([this] { return service->GetEntryCount() >= 1; }));
  ASSERT_TRUE(DrainUntil([this] { return service->GetEntryCount() == 2; }));

  // A web-side acknowledgement is made by the runtime and pushed back.
  const Entry first = *service->Begin();
  EXPECT_EQ(first.GetNumber(), 1);
  service->Acknowledge(first);
  EXPECT_TRUE(peer.Output().WaitFor("LAST 1 X"));
  ASSERT_TRUE(DrainUntil([this] { return service->GetEntryCount() == 3; }));
  EXPECT_EQ((service->End() - 1)->GetStateCode(), 'X');

  // Clearing all histories keeps only the newest entry of the active alarm 2.
  service->ClearAllHistory();
  EXPECT_TRUE(peer.Output().WaitFor("COUNT 1"));
  ASSERT_TRUE(DrainUntil([this] { return service->GetEntryCount() == 1; }));
  EXPECT_EQ(service->Begin()->GetNumber(), 2);
}

TEST(AlarmRpcFrames, PushFramesHaveTheirLayout) {
  auto io = boost::make_shared<RpcTest::RecordingIO>();
  auto client = boost::make_shared<Q2Q::RpcClient>(io);
  AlarmTest::TagStore tags(2);
  tags.Configure(1, false, true, true);
  Alarm::RpcKDX rpc(client, AlarmTest::TagStore::Base);
  Entry entry(&tags.Alarm(1), 0x01020304, Entry::KindCame);
  entry.SetStoreId(7);
  entry.SetSequence(9);
  entry.SetValue(0xAABBCCDD);
  ASSERT_EQ(rpc.SendEntry(entry), 0);
  Alarm::AlarmContainer list(2, entry);
  ASSERT_EQ(rpc.SendContainer(list), 0);
  const std::vector<RpcTest::Bytes> sent = io->Sent();
  ASSERT_EQ(sent.size(), 2u);
  const RpcTest::Bytes expected = {0x42, 0xD8, 1,    4,    0xFF, 0xFF, 0xFF, 0xFF, 24, 0, 0, 0,
                                   0,                                            // code
                                   0,    0x06, 0x02,                             // class, flags, state
                                   7,    0,    0,    0,    9,    0,    0,    0,  // store id, sequence
                                   0,    1,    0,                                // is-system, number
                                   0x04, 0x03, 0x02, 0x01,                       // time
                                   1,    0xDD, 0xCC, 0xBB, 0xAA};                // value
  EXPECT_EQ(sent[0], expected);
  ASSERT_EQ(sent[1].size(), 15u + 23u * 2u);
  EXPECT_EQ(sent[1][8], 3 + 23 * 2);
  EXPECT_EQ(sent[1][12], 5);
  EXPECT_EQ(sent[1][13], 2);
  EXPECT_EQ(sent[1][14], 0);
}

TEST(AlarmRpcFrames, RuntimeRefusesBadRequestsWithoutEndingTheReader) {
  AlarmTest::DeviceDir dir;
  auto io = boost::make_shared<RpcTest::RecordingIO>();
  auto client = boost::make_shared<Q2Q::RpcClient>(io);
  AlarmTest::TagStore tags(2);
  auto values = boost::shared_ptr<ValueStoreAbs>(&tags, NoDelete());
  auto history = boost::make_shared<Alarm::History>(boost::make_shared<Alarm::FlashHistoryNull>(), 2, 10);
  auto backend = boost::make_shared<Alarm::ServiceBackend>(history, boost::shared_ptr<Alarm::FileSaver>(),
                                                           Alarm::ServiceBackend::EventNotifier(),
                                                           AlarmTest::TagStore::Base, false, nullptr, nullptr);
  auto rpc = boost::make_shared<Alarm::RpcKDX>(client, AlarmTest::TagStore::Base);
  Alarm::RpcServiceHandlerKDX handler(backend, rpc, AlarmTest::TagStore::Base, values);

  // Short frames are dropped with a log line: no answer, no exception.
  const unsigned char shortEntry[] = {0, 1, 2};
  EXPECT_FALSE(handler.Handle(3, Q2Q::Token(5), boost::asio::const_buffer(shortEntry, sizeof shortEntry)));
  EXPECT_FALSE(handler.Handle(3, Q2Q::Token(5), boost::asio::const_buffer(shortEntry, 0)));
  const unsigned char shortMask[] = {3, 10, 0, 1};
  EXPECT_FALSE(handler.Handle(3, Q2Q::Token(5), boost::asio::const_buffer(shortMask, sizeof shortMask)));
  EXPECT_TRUE(io->Sent().empty());

  // An alarm number at or above the alarm count, and an unknown code, get 0.
  Alarm::AlarmEntryRecord record = Entry(&tags.Alarm(1), 5, Entry::KindCame).ToEntryRecord();
  record.number = 2;
  std::vector<unsigned char> frame(1 + Alarm::EntryWireSize);
  boost::asio::mutable_buffer out(frame.data(), frame.size());
  Q2Q::detail::MarshallWriter writer(out);
  writer.Write8(0);
  Alarm::WriteAlarmEntry(writer, record);
  EXPECT_TRUE(handler.Handle(3, Q2Q::Token(6), boost::asio::const_buffer(frame.data(), frame.size())));
  const unsigned char code5[] = {5, 0};
  EXPECT_TRUE(handler.Handle(3, Q2Q::Token(8), boost::asio::const_buffer(code5, sizeof code5)));
  const std::vector<RpcTest::Bytes> sent = io->Sent();
  ASSERT_EQ(sent.size(), 2u);
  for (const RpcTest::Bytes& answer : sent) {
    ASSERT_EQ(answer.size(), 13u);
    EXPECT_EQ(answer[3], 1);
    EXPECT_EQ(answer[12], 0);
  }
  EXPECT_EQ(sent[0][4], 6);
  EXPECT_EQ(sent[1][4], 8);
  EXPECT_EQ(history->GetCount(), 0u);
}
