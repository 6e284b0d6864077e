// Transport pieces within one process: completion frames, dispatch,
// guarded calls, server set-up failures and replies racing time-outs.
#include "RpcTestSupport.h"

#include "rpc/Exception.h"
#include "rpc/Module.h"
#include "rpc/Report.h"
#include "rpc/ServiceHandlerCompletion.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/ServiceRegistration.h"
#include "rpc/SessionKey.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/Q2QFrameWriter.h"

#include <boost/asio.hpp>
#include <boost/make_shared.hpp>
#include <boost/numeric/conversion/converter_policies.hpp>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

using Fixtures::Q2QFrameWriter;
using RpcTest::Bytes;

namespace {

// A transport that records what it is asked to send.
class CountingHandler : public Q2Q::ServiceHandlerAbs {
 public:
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override {
    lastConnection = connection;
    lastToken = token.Value();
    lastSize = payload.size();
    ++calls;
    return true;
  }
  int calls = 0, lastConnection = 0;
  uint32_t lastToken = 0;
  std::size_t lastSize = 0;
};

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RpcTest::EnsureSessionKey();
    messages = boost::make_shared<RpcTest::MessageLog>();
    SystemMessage::RegisterObserver(messages);
  }
  void TearDown() override { SystemMessage::DestroyService(); }
  boost::shared_ptr<RpcTest::MessageLog> messages;
};

}  // namespace

TEST_F(TransportTest, CompletionFramesAreByteExactAndSizedExactly) {
  auto io = boost::make_shared<RpcTest::RecordingIO>();
  Q2Q::RpcClient client(io);
  client.SendCompletionText(3, Q2Q::Token(1), Q2Q::CompletionTextResult{1, std::string(100, 'x')});
  EXPECT_EQ(client.SendCompletionByte(4, Q2Q::Token(7), 1), Q2Q::CallOk);
  EXPECT_EQ(client.SendCompletionText(5, Q2Q::Token(7), Q2Q::CompletionTextResult{1, "abc"}), Q2Q::CallOk);
  EXPECT_EQ(client.SendCompletionText(5, Q2Q::Token(8), Q2Q::CompletionTextResult{0, ""}), Q2Q::CallOk);
  const std::vector<Bytes> sent = io->Sent();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(io->Connections()[1], 4);
  EXPECT_EQ(sent[1], (Bytes{0x42, 0xD8, 1, 1, 7, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(client.SendBuffer().size(), 15u);
  EXPECT_EQ(sent[2], Q2QFrameWriter::CompletionText(7, 1, "abc"));
  EXPECT_EQ(sent[2].size(), 18u);
  EXPECT_EQ(sent[3].size(), 15u);

  // A text too long for its count is refused and nothing is sent.
  EXPECT_THROW(client.SendCompletionText(5, Q2Q::Token(9), Q2Q::CompletionTextResult{1, std::string(65536, 'y')}),
               boost::numeric::positive_overflow);
  EXPECT_EQ(io->Sent().size(), 4u);
}

TEST_F(TransportTest, DispatcherReplacesAndReportsMissingServices) {
  Q2Q::detail::ServiceHandlerDispatcher dispatcher;
  auto first = boost::make_shared<CountingHandler>();
  auto second = boost::make_shared<CountingHandler>();
  dispatcher.Register(0, first);
  dispatcher.Register(0, second);
  dispatcher.Unregister(77);
  unsigned char payload[3] = {1, 2, 3};
  dispatcher.Dispatch(4, 0, 99, boost::asio::const_buffer(payload, 3));
  EXPECT_EQ(first->calls, 0);
  EXPECT_EQ(second->calls, 1);
  EXPECT_EQ(second->lastConnection, 4);
  EXPECT_EQ(second->lastToken, 99u);
  EXPECT_EQ(second->lastSize, 3u);
  dispatcher.Register(255, first);
  dispatcher.Dispatch(0, 255, 1, boost::asio::const_buffer(payload, 0));
  EXPECT_EQ(first->calls, 1);
  try {
    dispatcher.Dispatch(0, 200, 1, boost::asio::const_buffer(payload, 0));
    FAIL();
  } catch (const Q2Q::detail::RequestedServiceNotAvailable& e) {
    EXPECT_STREQ(e.what(), "Received request for non-existing service 200");
  }
}

// The owner of a handler destroys what the handler works on once it has
// unregistered it; a frame being handled on the reader thread must be done
// by then.
TEST_F(TransportTest, UnregisterWaitsForTheRunningHandler) {
  Q2Q::detail::ServiceHandlerDispatcher dispatcher;
  class Blocking : public Q2Q::ServiceHandlerAbs {
   public:
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override {
      entered.set_value();
      while (!release) std::this_thread::yield();
      finished = true;
      return true;
    }
    std::promise<void> entered;
    std::atomic<bool> release{false}, finished{false};
  };
  auto handler = boost::make_shared<Blocking>();
  dispatcher.Register(3, handler);
  std::thread reader([&] { dispatcher.Dispatch(0, 3, 1, boost::asio::const_buffer()); });
  handler->entered.get_future().wait();
  std::atomic<bool> unregistered{false};
  bool finishedFirst = false;
  std::thread owner([&] {
    dispatcher.Unregister(3);
    finishedFirst = handler->finished;
    unregistered = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(unregistered);
  handler->release = true;
  owner.join();
  reader.join();
  EXPECT_TRUE(finishedFirst);
  EXPECT_THROW(dispatcher.Dispatch(0, 3, 2, boost::asio::const_buffer()), Q2Q::detail::RequestedServiceNotAvailable);

  // A handler may unregister its own id without waiting for itself.
  class SelfRemoving : public Q2Q::ServiceHandlerAbs {
   public:
    explicit SelfRemoving(Q2Q::detail::ServiceHandlerDispatcher& d) : dispatcher(d) {}
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override {
      dispatcher.Unregister(4);
      return true;
    }
    Q2Q::detail::ServiceHandlerDispatcher& dispatcher;
  };
  dispatcher.Register(4, boost::make_shared<SelfRemoving>(dispatcher));
  dispatcher.Dispatch(0, 4, 1, boost::asio::const_buffer());
  EXPECT_THROW(dispatcher.Find(4), Q2Q::detail::RequestedServiceNotAvailable);
}

TEST_F(TransportTest, CompletionOfUnknownTokenIsAnError) {
  Q2Q::detail::ServiceHandlerCompletion completion;
  uint8_t result = 0;
  Q2Q::detail::ByteResponseWaiter a(result), b(result);
  completion.Add(a);
  completion.Add(b);
  EXPECT_EQ(a.GetToken(), 0u);
  EXPECT_EQ(b.GetToken(), 1u);
  completion.Remove(a);
  unsigned char payload[1] = {5};
  EXPECT_THROW(completion.Handle(0, Q2Q::Token(0), boost::asio::const_buffer(payload, 1)),
               Q2Q::detail::NoCompletionHandlerAvailable);
  completion.Handle(0, Q2Q::Token(1), boost::asio::const_buffer(payload, 1));
  EXPECT_TRUE(b.Wait(0));
  EXPECT_EQ(result, 5);
}

TEST_F(TransportTest, GuardedCallsReportAndGoOn) {
  EXPECT_TRUE(Q2Q::detail::CallGuarded([] {}));
  EXPECT_FALSE(Q2Q::detail::CallGuarded([] { throw Q2Q::detail::InvalidConnectionID(); }));
  EXPECT_FALSE(Q2Q::detail::CallGuarded([] { throw 5; }));
  EXPECT_FALSE(Q2Q::detail::CallGuarded(boost::function<void()>()));
  Q2Q::detail::ReportErrorCode("Error", boost::system::error_code(10022, boost::system::system_category()));
  EXPECT_TRUE(messages->log.Contains("Q2Q: Invalid connection ID"));
  EXPECT_TRUE(messages->log.Contains("Q2Q: unknown error"));
  EXPECT_TRUE(messages->log.Contains("Q2Q: Error: 0x2726"));
}

TEST_F(TransportTest, ServerOnABusyPortFailsToStart) {
  Q2Q::ModuleKDXDaemon first(0);
  EXPECT_THROW(Q2Q::ModuleKDXDaemon second(first.GetPort()), Q2Q::FailedToCreateServer);
  EXPECT_TRUE(messages->log.Contains("Q2Q: Binding to address failed: "));
  const std::vector<std::string> lines = messages->log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().back(), ')');
}

TEST_F(TransportTest, TransportLifecycle) {
  {
    // Never started: destroying it does not wait.
    Q2Q::ModuleKDXDaemon idle(0);
    EXPECT_EQ(idle.GetRpcClient()->GetThreadId(), 0u);
  }
  Q2Q::ModuleKDXDaemon server(0);
  server.GetRpcClient()->Start();
  server.GetRpcClient()->Start();
  EXPECT_NE(server.GetRpcClient()->GetThreadId(), 0u);

  // A client whose server is not listening keeps its frames and never connects.
  uint16_t closedPort;
  {
    Q2Q::ModuleKDXDaemon gone(0);
    closedPort = gone.GetPort();
  }
  Q2Q::ModuleKVB client(closedPort);
  client.GetRpcClient()->SetResponseTimeout(100);
  client.GetRpcClient()->Start();
  uint8_t reply = 0;
  Q2Q::detail::ByteResponseWaiter waiter(reply);
  EXPECT_EQ(client.GetRpcClient()->Call(10, 0, Q2Q::RpcClient::PayloadWriter(), waiter), Q2Q::CallTimedOut);
  EXPECT_TRUE(messages->log.WaitFor("Q2Q: Connection refused"));
}

// Replies that race their callers' time-outs: a waiter must never be
// completed after its call has returned (checked by the sanitizer builds).
TEST_F(TransportTest, RepliesRacingTimeOutsNeverTouchAFinishedCall) {
  Q2Q::ModuleKDXDaemon server(0);
  class Jittery : public Q2Q::ServiceHandlerAbs {
   public:
    explicit Jittery(boost::shared_ptr<Q2Q::RpcClient> c) : client(c) {}
    bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer) override {
      auto c = client;
      std::thread([c, connection, token] {
        thread_local std::mt19937 random(std::random_device{}());
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        c->SendCompletionByte(connection, token, 1);
      }).detach();
      return true;
    }
    boost::shared_ptr<Q2Q::RpcClient> client;
  };
  Q2Q::ServiceRegistration registration;
  registration.Bind(server.GetRpcClient(), 10, boost::make_shared<Jittery>(server.GetRpcClient()));
  server.GetRpcClient()->Start();
  Q2Q::ModuleKVB client(server.GetPort());
  client.GetRpcClient()->Start();
  client.GetRpcClient()->SetResponseTimeout(1);
  int answered = 0, timedOut = 0;
  std::vector<std::thread> callers;
  std::mutex countLock;
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        uint8_t reply = 0;
        Q2Q::detail::ByteResponseWaiter waiter(reply);
        const int r = client.GetRpcClient()->Call(10, 0, Q2Q::RpcClient::PayloadWriter(), waiter);
        std::lock_guard<std::mutex> guard(countLock);
        (r == Q2Q::CallOk ? answered : timedOut)++;
      }
    });
  for (auto& c : callers) c.join();
  EXPECT_EQ(answered + timedOut, 400);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

namespace {
class Echo : public Q2Q::ServiceHandlerAbs {
 public:
  explicit Echo(boost::shared_ptr<Q2Q::RpcClient> c) : client(c) {}
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer) override {
    client->SendCompletionByte(connection, token, static_cast<uint8_t>(connection));
    return true;
  }
  boost::shared_ptr<Q2Q::RpcClient> client;
};

int CallEcho(Q2Q::ModuleAbs& module) {
  uint8_t reply = 0;
  Q2Q::detail::ByteResponseWaiter waiter(reply);
  return module.GetRpcClient()->Call(10, 0, Q2Q::RpcClient::PayloadWriter(), waiter) == Q2Q::CallOk ? reply : -1;
}
}  // namespace

// A close handler that throws inside the read completion is reported and the
// runner thread goes on serving the other connections.
TEST_F(TransportTest, FailingCompletionPathIsReportedAndTheRunnerGoesOn) {
  Q2Q::ModuleKDXDaemon server(0);
  Q2Q::ServiceRegistration registration;
  registration.Bind(server.GetRpcClient(), 10, boost::make_shared<Echo>(server.GetRpcClient()));
  server.GetIO()->AddCloseHandler([](int) { throw std::runtime_error("close handler broke"); });
  server.GetRpcClient()->Start();
  auto first = boost::make_shared<Q2Q::ModuleKVB>(server.GetPort());
  first->GetRpcClient()->Start();
  Q2Q::ModuleKVB second(server.GetPort());
  second.GetRpcClient()->Start();
  ASSERT_EQ(CallEcho(*first), 0);
  ASSERT_EQ(CallEcho(second), 1);
  first.reset();
  EXPECT_TRUE(messages->log.WaitFor("Q2Q: completion handler failed: close handler broke"));
  EXPECT_EQ(CallEcho(second), 1);
}

// Stopping the server closes every connection, and every client hears of it.
TEST_F(TransportTest, StoppingTheServerClosesEveryConnection) {
  auto server = boost::make_shared<Q2Q::ModuleKDXDaemon>(0);
  Q2Q::ServiceRegistration registration;
  registration.Bind(server->GetRpcClient(), 10, boost::make_shared<Echo>(server->GetRpcClient()));
  RpcTest::LineLog serverClosed;
  server->GetIO()->AddCloseHandler([&serverClosed](int count) { serverClosed.Add(std::to_string(count)); });
  server->GetRpcClient()->Start();
  std::vector<boost::shared_ptr<Q2Q::ModuleKVB> > clients;
  RpcTest::LineLog clientsClosed;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(boost::make_shared<Q2Q::ModuleKVB>(server->GetPort()));
    clients.back()->GetIO()->AddCloseHandler([&clientsClosed, i](int) { clientsClosed.Add(std::to_string(i)); });
    clients.back()->GetRpcClient()->Start();
    ASSERT_EQ(CallEcho(*clients.back()), i);
  }
  server.reset();
  EXPECT_TRUE(serverClosed.WaitFor("0"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(clientsClosed.WaitFor(std::to_string(i))) << i;
}

TEST_F(TransportTest, ClientWithoutSessionKeyIsRefused) {
  Q2Q::ModuleKDXDaemon server(0);
  Q2Q::ServiceRegistration registration;
  registration.Bind(server.GetRpcClient(), 10, boost::make_shared<Echo>(server.GetRpcClient()));
  server.GetRpcClient()->Start();
  const std::string key = std::getenv(Q2Q::SessionKey::EnvironmentVariable);
  ::unsetenv(Q2Q::SessionKey::EnvironmentVariable);
  Q2Q::ModuleKVB client(server.GetPort());
  ::setenv(Q2Q::SessionKey::EnvironmentVariable, key.c_str(), 1);
  EXPECT_TRUE(messages->log.Contains("Q2Q: No session key: KAVENO_Q2Q_SESSION_KEY does not hold one"));
  client.GetRpcClient()->SetResponseTimeout(300);
  client.GetRpcClient()->Start();
  EXPECT_EQ(CallEcho(client), -1);
}

// A flood of peers without the key is reported at most once a second, each
// report with the number of connections it stands for.
TEST_F(TransportTest, RefusedConnectionsAreReportedTogetherWithTheirCount) {
  Q2Q::ModuleKDXDaemon server(0);
  server.GetRpcClient()->Start();
  const int peers = 300;
  const auto start = std::chrono::steady_clock::now();
  boost::asio::io_context io;
  for (int i = 0; i < peers; ++i) {
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::address_v4::loopback(), server.GetPort()});
    const unsigned char wrong[Q2Q::SessionKey::Size] = {};
    boost::asio::write(socket, boost::asio::buffer(wrong));
  }
  int reported = 0;
  std::size_t reports = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (reported < peers && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    reported = 0;
    reports = 0;
    for (const std::string& line : messages->log.Lines()) {
      const std::string text = "Q2Q: Connection refused: no valid session key";
      if (line.compare(0, text.size(), text) != 0) continue;
      ++reports;
      reported += line.size() == text.size() ? 1 : std::atoi(line.c_str() + text.size() + 2);
    }
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(reported, peers);
  EXPECT_LE(reports, static_cast<std::size_t>(seconds.count()) + 2);
}

namespace {

// Frames of mixed sizes: empty, a few bytes, larger than a read chunk, many
// times larger than the socket buffers. Payload: sender, sequence number,
// then bytes that follow from the sequence number.
const std::size_t MixedSizes[] = {0, 1, 100, 70000, 7, 150000};

std::size_t MixedSize(uint32_t sequence) { return MixedSizes[sequence % (sizeof(MixedSizes) / sizeof(MixedSizes[0]))]; }

typedef std::size_t (*SizeOfFrame)(uint32_t sequence);

int SendMixed(Q2Q::RpcClient& client, uint8_t sender, uint32_t sequence, bool notify, SizeOfFrame sizeOf = &MixedSize) {
  std::vector<unsigned char> bytes(sizeOf(sequence));
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(sequence + i);
  auto write = [&](Q2Q::detail::MarshallWriter& w) {
    w.Write8(sender);
    w.Write32(sequence);
    w.WriteBytes(bytes);
  };
  return notify ? client.Notify(30, 5 + bytes.size(), write) : client.SendTo(0, 30, 0, 5 + bytes.size(), write);
}

// Checks that every sender's frames arrive whole and in order.
class MixedReceiver : public Q2Q::ServiceHandlerAbs {
 public:
  explicit MixedReceiver(std::size_t expected, SizeOfFrame sizeOf = &MixedSize)
      : m_sizeOf(sizeOf), m_expected(expected) {}
  bool Handle(int, Q2Q::Token, boost::asio::const_buffer payload) override {
    Q2Q::detail::MarshallReader reader(payload);
    uint8_t sender = 0;
    uint32_t sequence = 0;
    reader.Read8(sender);
    reader.Read32(sequence);
    const unsigned char* bytes = static_cast<const unsigned char*>(payload.data());
    bool whole = payload.size() == m_sizeOf(sequence);
    for (std::size_t i = 0; whole && i < payload.size(); ++i)
      whole = bytes[i] == static_cast<unsigned char>(sequence + i);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!whole || sequence != m_next[sender])
      log.Add("bad frame " + std::to_string(sender) + "/" + std::to_string(sequence));
    m_next[sender] = sequence + 1;
    if (++m_received == m_expected) log.Add("all received");
    return true;
  }
  RpcTest::LineLog log;

 private:
  SizeOfFrame m_sizeOf;
  std::mutex m_lock;
  std::map<uint8_t, uint32_t> m_next;
  std::size_t m_received = 0, m_expected;
};

}  // namespace

// Frames handed over while earlier ones are still queued, sent in part or
// read together with others leave and arrive whole and in order: from two
// threads of a client to the server, and from the server to a client, each
// sender's frames going to all and to one connection by turns.
TEST_F(TransportTest, BurstsOfMixedFramesArriveWholeAndInOrder) {
  const uint32_t perSender = 120;
  Q2Q::ModuleKDXDaemon server(0);
  auto atServer = boost::make_shared<MixedReceiver>(2 * perSender);
  Q2Q::ServiceRegistration serverRegistration;
  serverRegistration.Bind(server.GetRpcClient(), 30, atServer);
  Q2Q::ServiceRegistration echo;
  echo.Bind(server.GetRpcClient(), 10, boost::make_shared<Echo>(server.GetRpcClient()));
  server.GetRpcClient()->Start();
  Q2Q::ModuleKVB client(server.GetPort());
  auto atClient = boost::make_shared<MixedReceiver>(perSender);
  Q2Q::ServiceRegistration clientRegistration;
  clientRegistration.Bind(client.GetRpcClient(), 30, atClient);
  client.GetRpcClient()->Start();
  ASSERT_EQ(CallEcho(client), 0);

  std::vector<std::thread> senders;
  for (uint8_t sender = 0; sender < 2; ++sender)
    senders.emplace_back([&client, sender, perSender] {
      for (uint32_t sequence = 0; sequence < perSender; ++sequence)
        SendMixed(*client.GetRpcClient(), sender, sequence, (sequence + sender) % 2 == 0);
    });
  // To every connection and to the one by its id, mixed.
  for (uint32_t sequence = 0; sequence < perSender; ++sequence)
    ASSERT_EQ(SendMixed(*server.GetRpcClient(), 7, sequence, sequence % 3 != 0), Q2Q::CallOk);
  for (auto& sender : senders) sender.join();

  EXPECT_TRUE(atServer->log.WaitFor("all received", 30000));
  EXPECT_TRUE(atClient->log.WaitFor("all received", 30000));
  EXPECT_FALSE(atServer->log.Contains("bad frame"));
  EXPECT_FALSE(atClient->log.Contains("bad frame"));
}

// The reader hands a run of frames to a handler it looked up once; every
// change of the registrations between two frames still counts at once.
TEST_F(TransportTest, ABatchOfFramesFollowsRegistrationChangesBetweenItsFrames) {
  Q2Q::detail::ServiceHandlerDispatcher dispatcher;
  auto first = boost::make_shared<CountingHandler>();
  auto second = boost::make_shared<CountingHandler>();
  auto other = boost::make_shared<CountingHandler>();
  dispatcher.Register(3, first);
  dispatcher.Register(4, other);
  Q2Q::detail::ServiceHandlerDispatcher::Batch batch(dispatcher);
  batch.Dispatch(0, 3, 1, boost::asio::const_buffer());
  batch.Dispatch(0, 3, 2, boost::asio::const_buffer());
  dispatcher.Register(3, second);
  batch.Dispatch(0, 3, 3, boost::asio::const_buffer());
  batch.Dispatch(0, 4, 4, boost::asio::const_buffer());
  batch.Dispatch(0, 3, 5, boost::asio::const_buffer());
  dispatcher.Unregister(3);
  EXPECT_THROW(batch.Dispatch(0, 3, 6, boost::asio::const_buffer()), Q2Q::detail::RequestedServiceNotAvailable);
  batch.Dispatch(0, 4, 7, boost::asio::const_buffer());
  EXPECT_EQ(first->calls, 2);
  EXPECT_EQ(second->calls, 2);
  EXPECT_EQ(second->lastToken, 5u);
  EXPECT_EQ(other->calls, 2);
  EXPECT_EQ(other->lastToken, 7u);
}

// While a batch holds a handler between two frames, Unregister of its id on
// another thread waits; once it returns, the handler never runs again.
TEST_F(TransportTest, UnregisterWaitsForABatchThatHoldsItsHandler) {
  Q2Q::detail::ServiceHandlerDispatcher dispatcher;
  class Watching : public Q2Q::ServiceHandlerAbs {
   public:
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override {
      if (unregistered) ranAfterUnregister = true;
      ++calls;
      return true;
    }
    std::atomic<bool> unregistered{false}, ranAfterUnregister{false};
    std::atomic<int> calls{0};
  };
  auto handler = boost::make_shared<Watching>();
  dispatcher.Register(3, handler);
  {
    Q2Q::detail::ServiceHandlerDispatcher::Batch batch(dispatcher);
    batch.Dispatch(0, 3, 1, boost::asio::const_buffer());
    std::thread owner([&] {
      dispatcher.Unregister(3);
      handler->unregistered = true;
    });
    // The frames go on until the batch sees the change.
    bool refused = false;
    while (!refused) {
      try {
        batch.Dispatch(0, 3, 2, boost::asio::const_buffer());
      } catch (const Q2Q::detail::RequestedServiceNotAvailable&) {
        refused = true;
      }
    }
    owner.join();
  }
  EXPECT_TRUE(handler->unregistered);
  EXPECT_FALSE(handler->ranAfterUnregister);
  EXPECT_GE(handler->calls, 1);
}

// Frames for a connection id that names none are refused one by one, also
// when they were gathered into one piece, and the frames after them go.
TEST_F(TransportTest, FramesToAMissingConnectionAreReportedOneByOne) {
  Q2Q::ModuleKDXDaemon server(0);
  server.GetRpcClient()->Start();
  Q2Q::ModuleKVB client(server.GetPort());
  auto received = boost::make_shared<CountingHandler>();
  Q2Q::ServiceRegistration registration;
  registration.Bind(client.GetRpcClient(), 12, received);
  client.GetRpcClient()->Start();
  Q2Q::ServiceRegistration echo;
  echo.Bind(server.GetRpcClient(), 10, boost::make_shared<Echo>(server.GetRpcClient()));
  ASSERT_EQ(CallEcho(client), 0);

  const int missing = 20;
  for (int i = 0; i < missing; ++i)
    ASSERT_EQ(server.GetRpcClient()->SendTo(5, 12, Q2Q::detail::NotificationToken, 0, Q2Q::RpcClient::PayloadWriter()),
              Q2Q::CallOk);
  ASSERT_EQ(server.GetRpcClient()->SendTo(0, 12, 77, 0, Q2Q::RpcClient::PayloadWriter()), Q2Q::CallOk);
  // The reply to this call leaves after every frame above.
  ASSERT_EQ(CallEcho(client), 0);
  const std::vector<std::string> lines = messages->log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Q2Q: Invalid connection ID"), missing);
  EXPECT_EQ(received->calls, 1);
  EXPECT_EQ(received->lastToken, 77u);
}

// A payload writer that throws leaves nothing of its frame behind: the
// frames before and after it arrive whole.
TEST_F(TransportTest, AFrameWhosePayloadWriterThrowsLeavesNothingBehind) {
  Q2Q::ModuleKDXDaemon server(0);
  auto atServer = boost::make_shared<MixedReceiver>(2);
  Q2Q::ServiceRegistration registration;
  registration.Bind(server.GetRpcClient(), 30, atServer);
  Q2Q::ServiceRegistration echo;
  echo.Bind(server.GetRpcClient(), 10, boost::make_shared<Echo>(server.GetRpcClient()));
  server.GetRpcClient()->Start();
  Q2Q::ModuleKVB client(server.GetPort());
  client.GetRpcClient()->Start();
  ASSERT_EQ(CallEcho(client), 0);

  // Queued behind each other on the client: no frame can leave at once
  // while the ones before it wait.
  ASSERT_EQ(SendMixed(*client.GetRpcClient(), 1, 0, true), Q2Q::CallOk);
  EXPECT_THROW(client.GetRpcClient()->Notify(30, 40,
                                             [](Q2Q::detail::MarshallWriter& w) {
                                               w.Write8(1);
                                               w.Write32(1);
                                               throw std::runtime_error("payload failed");
                                             }),
               std::runtime_error);
  ASSERT_EQ(SendMixed(*client.GetRpcClient(), 1, 1, true), Q2Q::CallOk);
  EXPECT_TRUE(atServer->log.WaitFor("all received", 10000));
  EXPECT_FALSE(atServer->log.Contains("bad frame"));
}

namespace {
// Polls until done() holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Answers each request after a burst of notifications to the caller, while
// another thread notifies every connection at the same time.
class NoisyEcho : public Q2Q::ServiceHandlerAbs {
 public:
  explicit NoisyEcho(boost::shared_ptr<Q2Q::RpcClient> c) : client(c) {}
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer) override {
    for (int i = 0; i < 5; ++i) Notice(11, sequence++);
    client->SendCompletionByte(connection, token, 1);
    for (int i = 0; i < 5; ++i) Notice(11, sequence++);
    return true;
  }
  void Notice(uint8_t service, uint32_t value) {
    client->Notify(service, 4, [value](Q2Q::detail::MarshallWriter& w) { w.Write32(value); });
  }
  boost::shared_ptr<Q2Q::RpcClient> client;
  uint32_t sequence = 0;
};

// Counts numbered notifications and tells one that arrives out of turn.
class Sequence : public Q2Q::ServiceHandlerAbs {
 public:
  bool Handle(int, Q2Q::Token, boost::asio::const_buffer payload) override {
    Q2Q::detail::MarshallReader reader(payload);
    uint32_t value = 0;
    reader.Read32(value);
    if (value != next) outOfTurn = true;
    next = value + 1;
    return true;
  }
  std::atomic<uint32_t> next{0};
  std::atomic<bool> outOfTurn{false};
};
}  // namespace

// Replies arrive in the same reads as notifications of other services, from
// the answering handler and from another thread: each frame reaches its own
// handler, every reply its caller, and the notifications keep their order.
TEST_F(TransportTest, RepliesRacingNotificationsReachTheirOwnHandlers) {
  Q2Q::ModuleKDXDaemon server(0);
  auto noisy = boost::make_shared<NoisyEcho>(server.GetRpcClient());
  Q2Q::ServiceRegistration echo;
  echo.Bind(server.GetRpcClient(), 10, noisy);
  server.GetRpcClient()->Start();
  Q2Q::ModuleKVB client(server.GetPort());
  auto fromHandler = boost::make_shared<Sequence>();
  auto fromThread = boost::make_shared<Sequence>();
  Q2Q::ServiceRegistration r1, r2;
  r1.Bind(client.GetRpcClient(), 11, fromHandler);
  r2.Bind(client.GetRpcClient(), 12, fromThread);
  client.GetRpcClient()->Start();
  client.GetRpcClient()->SetResponseTimeout(5000);
  ASSERT_EQ(CallEcho(client), 1);

  std::atomic<bool> stop{false};
  std::atomic<uint32_t> sent{0};
  std::thread notifier([&] {
    while (!stop) {
      const uint32_t value = sent;
      server.GetRpcClient()->Notify(12, 4, [value](Q2Q::detail::MarshallWriter& w) { w.Write32(value); });
      sent = value + 1;
    }
  });
  const int calls = 300;
  int answered = 0;
  for (int i = 0; i < calls; ++i) answered += CallEcho(client) == 1 ? 1 : 0;
  stop = true;
  notifier.join();
  EXPECT_EQ(answered, calls);
  // The last reply left after the handler's first five notifications.
  ASSERT_TRUE(WaitUntil([&] { return fromHandler->next == 10u * (calls + 1); }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return fromThread->next == sent; }, 10000));
  EXPECT_FALSE(fromHandler->outOfTurn);
  EXPECT_FALSE(fromThread->outOfTurn);
}

namespace {
// Mostly frames of a few bytes, so that the senders outrun the runner
// thread's hand-overs; now and then frames on either side of a new
// buffer's room (4,096 bytes, twice that) and of the largest buffer kept
// for the next batch (1 MiB). Frames are the 12-byte header, sender and
// sequence number (5 bytes), then the bytes counted here.
std::size_t BurstSize(uint32_t sequence) {
  const std::size_t header = 12 + 5;
  if (sequence % 4096 == 4095) return (sequence / 4096) % 2 == 0 ? 1024 * 1024 - header : 1024 * 1024 + 1 - header;
  if (sequence % 64 == 63) {
    const std::size_t around[] = {4096 - header, 4097 - header, 8192 - header, 8193 - header};
    return around[(sequence / 64) % 4];
  }
  return sequence % 3;
}

// Writes a system message observer's reaction: the server notifies the
// client from within the report of a frame it could not hand over.
class NotifyOnReport : public SystemMessage::Observer {
 public:
  explicit NotifyOnReport(boost::shared_ptr<Q2Q::RpcClient> c) : client(c) {}
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    if (text != "Q2Q: Invalid connection ID") return;
    const uint32_t value = sent++;
    client->Notify(13, 4, [value](Q2Q::detail::MarshallWriter& w) { w.Write32(value); });
  }
  boost::shared_ptr<Q2Q::RpcClient> client;
  std::atomic<uint32_t> sent{0};
};
}  // namespace

// Threads that send without a pause, to every connection and to one, from
// the server and from a client: frames added while the runner thread hands
// earlier ones over are taken by that hand-over, or by the next one when it
// has gone on long enough, and every frame arrives whole and in order,
// whichever buffer boundary it crosses.
TEST_F(TransportTest, LongBurstsFromSeveralThreadsArriveWholeAndInOrder) {
  const uint32_t perSender = 3 * 4096;
  const uint8_t serverSenders = 3;
  Q2Q::ModuleKDXDaemon server(0);
  auto atServer = boost::make_shared<MixedReceiver>(perSender, &BurstSize);
  Q2Q::ServiceRegistration serverRegistration;
  serverRegistration.Bind(server.GetRpcClient(), 30, atServer);
  Q2Q::ServiceRegistration echo;
  echo.Bind(server.GetRpcClient(), 10, boost::make_shared<Echo>(server.GetRpcClient()));
  server.GetRpcClient()->Start();
  Q2Q::ModuleKVB client(server.GetPort());
  auto atClient = boost::make_shared<MixedReceiver>(serverSenders * perSender, &BurstSize);
  Q2Q::ServiceRegistration clientRegistration;
  clientRegistration.Bind(client.GetRpcClient(), 30, atClient);
  client.GetRpcClient()->Start();
  ASSERT_EQ(CallEcho(client), 0);

  std::atomic<int> failed{0};
  std::vector<std::thread> senders;
  for (uint8_t sender = 0; sender < serverSenders; ++sender)
    senders.emplace_back([&, sender] {
      for (uint32_t sequence = 0; sequence < perSender; ++sequence)
        if (SendMixed(*server.GetRpcClient(), sender, sequence, sender != 1 || sequence % 2 == 0, &BurstSize) !=
            Q2Q::CallOk)
          ++failed;
    });
  senders.emplace_back([&] {
    for (uint32_t sequence = 0; sequence < perSender; ++sequence)
      if (SendMixed(*client.GetRpcClient(), 9, sequence, true, &BurstSize) != Q2Q::CallOk) ++failed;
  });
  for (auto& sender : senders) sender.join();
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(atClient->log.WaitFor("all received", 60000));
  EXPECT_TRUE(atServer->log.WaitFor("all received", 60000));
  EXPECT_FALSE(atClient->log.Contains("bad frame"));
  EXPECT_FALSE(atServer->log.Contains("bad frame"));
}

// A frame sent on the runner thread while it hands frames over (here by an
// observer of the report of a frame to a missing connection, as a remote
// system-message link does) leaves after the frames of that hand-over, and
// the frames taken with the failing one still go.
TEST_F(TransportTest, AFrameSentDuringAHandOverOnItsThreadFollowsTheFramesTakenBeforeIt) {
  Q2Q::ModuleKDXDaemon server(0);
  Q2Q::ServiceRegistration echo;
  echo.Bind(server.GetRpcClient(), 10, boost::make_shared<Echo>(server.GetRpcClient()));
  server.GetRpcClient()->Start();
  Q2Q::ModuleKVB client(server.GetPort());
  auto before = boost::make_shared<Sequence>();
  auto fromReports = boost::make_shared<Sequence>();
  Q2Q::ServiceRegistration r1, r2;
  r1.Bind(client.GetRpcClient(), 12, before);
  r2.Bind(client.GetRpcClient(), 13, fromReports);
  client.GetRpcClient()->Start();
  ASSERT_EQ(CallEcho(client), 0);
  auto reacting = boost::make_shared<NotifyOnReport>(server.GetRpcClient());
  SystemMessage::RegisterObserver(reacting);

  const uint32_t rounds = 200;
  for (uint32_t i = 0; i < rounds; ++i) {
    // Frames to the client, then one to nobody, then more: the runner
    // thread often takes them in one hand-over.
    server.GetRpcClient()->Notify(12, 4, [i](Q2Q::detail::MarshallWriter& w) { w.Write32(2 * i); });
    server.GetRpcClient()->SendTo(5, 12, Q2Q::detail::NotificationToken, 0, Q2Q::RpcClient::PayloadWriter());
    server.GetRpcClient()->Notify(12, 4, [i](Q2Q::detail::MarshallWriter& w) { w.Write32(2 * i + 1); });
  }
  ASSERT_TRUE(WaitUntil([&] { return before->next == 2 * rounds; }, 10000)) << before->next;
  ASSERT_TRUE(WaitUntil([&] { return fromReports->next == rounds; }, 10000)) << fromReports->next;
  EXPECT_EQ(reacting->sent, rounds);
  EXPECT_FALSE(before->outOfTurn);
  EXPECT_FALSE(fromReports->outOfTurn);
}

// While the server sends without a pause to every connection, one client
// leaves: every send still succeeds, the leaving client's frames are
// dropped with its connection, and the other client receives every frame
// in order.
TEST_F(TransportTest, APeerThatLeavesDuringABurstTakesNoFramesFromTheOthers) {
  // Outlives the server, whose runner thread reports the closes.
  RpcTest::LineLog closed;
  Q2Q::ModuleKDXDaemon server(0);
  Q2Q::ServiceRegistration echo;
  echo.Bind(server.GetRpcClient(), 10, boost::make_shared<Echo>(server.GetRpcClient()));
  server.GetIO()->AddCloseHandler([&closed](int connection) { closed.Add(std::to_string(connection)); });
  server.GetRpcClient()->Start();
  Q2Q::ModuleKVB staying(server.GetPort());
  auto received = boost::make_shared<Sequence>();
  Q2Q::ServiceRegistration registration;
  registration.Bind(staying.GetRpcClient(), 12, received);
  staying.GetRpcClient()->Start();
  ASSERT_EQ(CallEcho(staying), 0);
  auto leaving = boost::make_shared<Q2Q::ModuleKVB>(server.GetPort());
  auto atLeaving = boost::make_shared<Sequence>();
  auto leavingRegistration = std::make_unique<Q2Q::ServiceRegistration>();
  leavingRegistration->Bind(leaving->GetRpcClient(), 12, atLeaving);
  leaving->GetRpcClient()->Start();
  ASSERT_EQ(CallEcho(*leaving), 1);

  const uint32_t frames = 60000;
  std::atomic<int> failed{0};
  std::atomic<uint32_t> sent{0};
  std::thread sender([&] {
    for (uint32_t value = 0; value < frames; ++value) {
      if (server.GetRpcClient()->Notify(12, 4, [value](Q2Q::detail::MarshallWriter& w) { w.Write32(value); }) !=
          Q2Q::CallOk)
        ++failed;
      sent = value + 1;
    }
  });
  // Leaves once frames are on their way to it.
  ASSERT_TRUE(WaitUntil([&] { return atLeaving->next > 0; }, 10000));
  leavingRegistration.reset();
  leaving.reset();
  sender.join();
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(closed.WaitFor("1", 10000));
  ASSERT_TRUE(WaitUntil([&] { return received->next == frames; }, 30000)) << received->next;
  EXPECT_FALSE(received->outOfTurn);
  EXPECT_FALSE(atLeaving->outOfTurn);
  EXPECT_EQ(CallEcho(staying), 0);
}
