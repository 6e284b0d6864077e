/*
 * Follows system messages between this process and a remote peer in both directions. Going out, a
 * communication error is posted to a work queue, raised for the local observers and then handed to
 * the peer, or marshalled into a frame by the RPC client. Coming in, a payload is unmarshalled by
 * the service handler and raised again from the queue. The queue runs when a test calls
 * ProcessPending, so each test can look at the state before and after delivery. The service is
 * shared by the whole process and is destroyed after each test.
 */
#include "sysmsg/CommunicationErrorObserver.h"
#include "sysmsg/Service.h"
#include "sysmsg/SystemMessage.h"
#include "rpc/sysmsg/RemoteLink.h"
#include "rpc/sysmsg/RpcServiceHandler.h"
#include "SysmsgTestSupport.h"

#include "platform/comm/kq/Error/MessageAbs.h"
#include "rpc/Exception.h"
#include "rpc/MarshallWriter.h"
#include "rpc/RpcClient.h"
#include "rpc/TransportAbs.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>

namespace {

typedef std::vector<unsigned char> Bytes;

// A work queue whose items the test runs when it wants.
class ManualQueue : public KPN::Utility::WorkQueueInterface {
 public:
  void Post(KPN::Utility::WorkItem item) override { items.push_back(item); }
  void ProcessPending() override {
    while (!items.empty()) {
      // The item is copied and taken off the queue before it runs. An item that throws is
      // therefore gone already, and items it posts are run by this same loop.
      KPN::Utility::WorkItem item = items.front();
      items.erase(items.begin());
      item();
    }
  }
  std::vector<KPN::Utility::WorkItem> items;
};

// A transport that records what it is asked to send and which handlers
// are bound.
class RecordingIO : public Q2Q::BAsio::detail::IOAbs {
 public:
  void Start() override {}
  // All three ways of writing end in the one list, so a test counts frames whatever route the
  // client takes. The bytes are copied because the pointer is just borrowed for the call.
  void WriteTo(int, const unsigned char* b, std::size_t n) override { sent.push_back(Bytes(b, b + n)); }
  void Write(const unsigned char* b, std::size_t n) override { sent.push_back(Bytes(b, b + n)); }
  void WriteToAllBut(int, const unsigned char* b, std::size_t n) override { sent.push_back(Bytes(b, b + n)); }
  void AddResponseWaiter(Q2Q::detail::ResponseWaiter&) override {}
  void RemoveResponseWaiter(Q2Q::detail::ResponseWaiter&) override {}
  void RegisterServiceHandler(uint8_t id, const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& h) override {
    handlers[id] = h;
  }
  void UnregisterServiceHandler(uint8_t id) override { handlers.erase(id); }
  void AddConnectHandler(const boost::function<void(int)>&) override {}
  void AddCloseHandler(const boost::function<void(int)>&) override {}
  uint32_t GetThreadId() override { return 0; }
  uint16_t GetPort() override { return 0; }

  std::vector<Bytes> sent;
  // Holds the bound handlers by service number; a count of 0 after unregistering shows that the
  // receiver has been unbound.
  std::map<uint8_t, boost::shared_ptr<Q2Q::ServiceHandlerAbs> > handlers;
};

struct Sent {
  SystemMessage::ID id;
  std::string text;
  SystemMessage::Level level;
  SystemMessage::Action action;
};

class RecordingPeer : public SystemMessage::RemotePeerAbs {
 public:
  void Send(SystemMessage::ID id, const std::string& text, SystemMessage::Level level,
            SystemMessage::Action action) override {
    sent.push_back(Sent{id, text, level, action});
    if (log) log->push_back("remote " + text);
  }
  std::vector<Sent> sent;
  // May stay null when the order does not matter. When set, it is the same vector the
  // OrderObserver writes to, which puts local and remote deliveries into one sequence.
  std::vector<std::string>* log = nullptr;
};

class OrderObserver : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    log->push_back("local " + text);
  }
  // Must be set before the first message arrives, as Notify uses it without a check.
  std::vector<std::string>* log = nullptr;
};

class RemoteMessagesTest : public ::testing::Test {
 protected:
  // The fixture keeps its own reference to the observer, so what it recorded can still be read
  // after the service has dropped it.
  void SetUp() override { SystemMessage::RegisterObserver(observer); }
  void TearDown() override { SystemMessage::DestroyService(); }

  // The kind decides which message comes out: 7 gives the warning 67, while 1 and 3 give the error
  // 20.
  boost::shared_ptr<kq::Error::MessageAbs> Report(const std::string& text, unsigned kind) {
    return boost::make_shared<kq::Error::Message>(text, kind);
  }

  boost::shared_ptr<SysmsgTest::RecordingObserver> observer = boost::make_shared<SysmsgTest::RecordingObserver>();
  ManualQueue queue;
};

Bytes Payload(int32_t id, const std::string& text, int32_t level, int32_t action) {
  // The fixed part takes 14 bytes: 4 for the id, 2 for the string's length, 4 for the level and 4
  // for the action. "PLC1" thus makes a payload of 18 bytes. The fields must be written in this
  // order, the one the handler reads them in.
  Bytes bytes(14 + text.size());
  boost::asio::mutable_buffer view(bytes.data(), bytes.size());
  Q2Q::detail::MarshallWriter writer(view);
  writer.Write32(id);
  writer.WriteString(text);
  writer.Write32(level);
  writer.Write32(action);
  return bytes;
}

}  // namespace

TEST_F(RemoteMessagesTest, CommunicationErrorsBecomeLocalMessagesThenGoToThePeer) {
  auto peer = boost::make_shared<RecordingPeer>();
  SystemMessage::Service::Instance()->SetRemotePeer(peer);
  CommunicationErrorObserver errors(queue);
  errors.Notify(Report("X", 7));
  errors.Notify(Report("PLC1", 3));
  EXPECT_TRUE(observer->seen.empty());
  // Each report posts two items, the local raise and the send to the peer, so two reports make
  // four. Nothing reaches an observer until the queue runs.
  ASSERT_EQ(queue.items.size(), 4u);
  queue.ProcessPending();

  ASSERT_EQ(observer->seen.size(), 2u);
  EXPECT_EQ(observer->seen[0].id, 67);
  EXPECT_EQ(observer->seen[0].text, "Update required: 'X'");
  EXPECT_EQ(observer->seen[0].level, SystemMessage::LevelWarning);
  EXPECT_EQ(observer->seen[1].id, 20);
  EXPECT_EQ(observer->seen[1].text, "Communication disturbed: 'PLC1' !");
  EXPECT_EQ(observer->seen[1].level, SystemMessage::LevelError);

  // The peer gets the bare text, not the filled message.
  ASSERT_EQ(peer->sent.size(), 2u);
  EXPECT_EQ(peer->sent[0].id, 67);
  EXPECT_EQ(peer->sent[0].text, "X");
  EXPECT_EQ(peer->sent[0].level, SystemMessage::LevelWarning);
  EXPECT_EQ(peer->sent[1].id, 20);
  EXPECT_EQ(peer->sent[1].text, "PLC1");
  EXPECT_EQ(peer->sent[1].action, SystemMessage::ActionContinue);
}

TEST_F(RemoteMessagesTest, ReportsRunInPostingOrderAndANullReportPostsNothing) {
  std::vector<std::string> log;
  auto peer = boost::make_shared<RecordingPeer>();
  peer->log = &log;
  auto order = boost::make_shared<OrderObserver>();
  order->log = &log;
  // The fixture's observer stays registered too, but it does not write to the log.
  SystemMessage::RegisterObserver(order);
  SystemMessage::Service::Instance()->SetRemotePeer(peer);
  CommunicationErrorObserver errors(queue);
  errors.Notify(boost::shared_ptr<kq::Error::MessageAbs>());
  EXPECT_TRUE(queue.items.empty());
  errors.Notify(Report("a", 1));
  errors.Notify(Report("b", 1));
  queue.ProcessPending();
  // The two items of one report stay next to each other: "b" is not raised locally before "a" has
  // gone to the peer.
  const std::vector<std::string> expected = {"local Communication disturbed: 'a' !", "remote a",
                                             "local Communication disturbed: 'b' !", "remote b"};
  EXPECT_EQ(log, expected);
}

TEST_F(RemoteMessagesTest, WithoutAPeerSendingDoesNothing) {
  EXPECT_NO_THROW(SystemMessage::SendToRemote(20, "x", SystemMessage::LevelError, SystemMessage::ActionContinue));
  auto io = boost::make_shared<RecordingIO>();
  SystemMessage::SetRemote(boost::make_shared<Q2Q::RpcClient>(io));
  // A null client takes the remote away again, so the send below must not reach the transport that
  // was set a moment ago.
  SystemMessage::SetRemote(boost::shared_ptr<Q2Q::RpcClient>());
  SystemMessage::SendToRemote(20, "x", SystemMessage::LevelError, SystemMessage::ActionContinue);
  EXPECT_TRUE(io->sent.empty());
}

TEST_F(RemoteMessagesTest, AMessageTravelsAsOneServiceSixFrame) {
  auto io = boost::make_shared<RecordingIO>();
  SystemMessage::SetRemote(boost::make_shared<Q2Q::RpcClient>(io));
  SystemMessage::SendToRemote(20, "abc", SystemMessage::LevelError, SystemMessage::ActionContinue);
  ASSERT_EQ(io->sent.size(), 1u);
  // The 17 is the payload's length, 14 fixed bytes plus the three of "abc". Behind it come the id
  // 20, the two-byte string length 3, the text, the level 2 and the action 0, with the low byte
  // first in each number.
  const Bytes expected = {0x42, 0xD8, 1, 6,   0xFF, 0xFF, 0xFF, 0xFF, 17, 0, 0, 0, 20, 0, 0,
                          0,    3,    0, 'a', 'b',  'c',  2,    0,    0,  0, 0, 0, 0,  0};
  EXPECT_EQ(io->sent[0], expected);
}

TEST_F(RemoteMessagesTest, AReceivedMessageIsReRaisedOnTheWorkQueueInRange) {
  auto io = boost::make_shared<RecordingIO>();
  SystemMessage::EnableRemoteReception(boost::make_shared<Q2Q::RpcClient>(io));
  ASSERT_EQ(io->handlers.count(6), 1u);

  // The bound handler is checked just for being there. This second one is built on the manual
  // queue, so that the test decides when the messages are raised.
  SystemMessage::detail::RpcServiceHandler handler(queue);
  // The payloads are gone once the loop ends, before the queue runs, so a posted item needs its
  // own copy of the text. Level 9 comes out as LevelError and -4 as LevelInfo.
  for (const Bytes& payload : {Payload(20, "PLC1", 2, 0), Payload(1, "", 9, 0), Payload(0, "odd", -4, 0)}) {
    boost::asio::const_buffer view(payload.data(), payload.size());
    EXPECT_TRUE(handler.Handle(0, Q2Q::Token(0xFFFFFFFF), view));
  }
  EXPECT_TRUE(observer->seen.empty());
  queue.ProcessPending();
  ASSERT_EQ(observer->seen.size(), 3u);
  EXPECT_EQ(observer->seen[0].id, 20);
  EXPECT_EQ(observer->seen[0].text, "PLC1");
  EXPECT_EQ(observer->seen[0].level, SystemMessage::LevelError);
  EXPECT_EQ(observer->seen[1].text, "");
  EXPECT_EQ(observer->seen[1].level, SystemMessage::LevelError);
  EXPECT_EQ(observer->seen[2].level, SystemMessage::LevelInfo);

  // An unknown action from the peer is an orderly shutdown here, never a throw
  // of something else.
  const Bytes shutdown = Payload(1, "bye", 1, 77);
  boost::asio::const_buffer view(shutdown.data(), shutdown.size());
  handler.Handle(0, Q2Q::Token(0xFFFFFFFF), view);
  EXPECT_THROW(queue.ProcessPending(), ShutDownError);
  EXPECT_EQ(observer->seen.back().action, SystemMessage::ActionShutDown);
}

TEST_F(RemoteMessagesTest, AShortPayloadPostsNothing) {
  SystemMessage::detail::RpcServiceHandler handler(queue);
  Bytes payload = Payload(20, "PLC1", 2, 0);
  // Cutting 2 of the 18 bytes leaves id, text and level readable and ends the data inside the
  // action. The handler must read everything before it posts, or half a message would get through.
  payload.resize(payload.size() - 2);
  boost::asio::const_buffer view(payload.data(), payload.size());
  EXPECT_THROW(handler.Handle(0, Q2Q::Token(0xFFFFFFFF), view), Q2Q::detail::MarshallReadBufferUnderflow);
  EXPECT_TRUE(queue.items.empty());
}

TEST_F(RemoteMessagesTest, DestroyingTheServiceUnbindsTheReceiver) {
  auto io = boost::make_shared<RecordingIO>();
  SystemMessage::EnableRemoteReception(boost::make_shared<Q2Q::RpcClient>(io));
  ASSERT_EQ(io->handlers.count(6), 1u);
  // TearDown destroys the service once more, so a second call in a row has to be harmless.
  SystemMessage::DestroyService();
  EXPECT_EQ(io->handlers.count(6), 0u);
}
