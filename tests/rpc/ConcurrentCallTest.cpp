// Synchronous calls of a client among other traffic: notifications before a
// reply run on the runner thread first, concurrent callers and time-outs keep
// their own results, the end of the connection is reported while a caller
// waits, and a handler that calls on the runner thread times out. A caller
// reads its own reply itself; what else it reads goes to the runner thread
// in order.
#include "RpcTestSupport.h"

#include "rpc/Module.h"
#include "rpc/ServiceRegistration.h"
#include "sysmsg/SystemMessage.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace {

const uint8_t EchoService = 10, SilentService = 13, NoticeService = 12;
// Services that single tests register for themselves.
const uint8_t NoticeThenReplyService = 20, HeldService = 21, SlowEchoService = 22;

// Replies with the request's payload byte, after a random pause of up to
// 300 us on a thread of its own when jittery. The notices around the reply
// carry the same byte. Whether they are sent is read once, when the request
// comes: a test changes the settings between calls, once a reply is back,
// and that must not reach a handler still at work on the call answered.
class ByteEcho : public Q2Q::ServiceHandlerAbs {
 public:
  ByteEcho(boost::shared_ptr<Q2Q::RpcClient> c, bool j) : client(c), jittery(j) {}
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override {
    const uint8_t value = payload.size() > 0 ? *static_cast<const uint8_t*>(payload.data()) : 0;
    const bool first = noticeFirst, after = noticeAfter;
    ++received;
    if (first) Notice(connection, value);
    if (!jittery) {
      client->SendCompletionByte(connection, token, value);
      if (after) Notice(connection, value);
      return true;
    }
    auto c = client;
    std::thread([c, connection, token, value] {
      thread_local std::mt19937 random(std::random_device{}());
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
      c->SendCompletionByte(connection, token, value);
    }).detach();
    return true;
  }
  void Notice(int connection, uint8_t value) {
    client->SendTo(connection, NoticeService, Q2Q::detail::NotificationToken, 1,
                   [value](Q2Q::detail::MarshallWriter& w) { w.Write8(value); });
  }
  boost::shared_ptr<Q2Q::RpcClient> client;
  bool jittery;
  std::atomic<bool> noticeFirst{false};
  std::atomic<bool> noticeAfter{false};
  std::atomic<int> received{0};
};

// Takes requests and never answers them.
class Silent : public Q2Q::ServiceHandlerAbs {
 public:
  bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override {
    ++received;
    return true;
  }
  std::atomic<int> received{0};
};

// Notes the thread of each notice and its payload byte (-1 without one).
class ThreadOfHandler : public Q2Q::ServiceHandlerAbs {
 public:
  bool Handle(int, Q2Q::Token, boost::asio::const_buffer payload) override {
    std::lock_guard<std::mutex> guard(lock);
    threads.push_back(std::this_thread::get_id());
    values.push_back(payload.size() > 0 ? *static_cast<const uint8_t*>(payload.data()) : -1);
    return true;
  }
  std::mutex lock;
  std::vector<std::thread::id> threads;
  std::vector<int> values;
};

// A byte reply that tells on which thread it was read.
class ThreadWaiter : public Q2Q::detail::ResponseWaiter {
 public:
  explicit ThreadWaiter(uint8_t& r) : result(r) {}
  std::thread::id readOn;

 protected:
  void Read(Q2Q::detail::MarshallReader& reader) override {
    reader.Read8(result);
    readOn = std::this_thread::get_id();
  }

 private:
  uint8_t& result;
};

int Call(Q2Q::ModuleAbs& module, uint8_t service, uint8_t value, std::thread::id* readOn = nullptr) {
  uint8_t reply = 0;
  ThreadWaiter waiter(reply);
  const int result = module.GetRpcClient()->Call(
      service, 1, [value](Q2Q::detail::MarshallWriter& w) { w.Write8(value); }, waiter);
  if (readOn) *readOn = waiter.readOn;
  return result == Q2Q::CallOk ? reply : -1;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Threads that send through rpc while drop() lets its transport go, once
// arrived() says that frames came. A send under way keeps the transport,
// so the threads stop after drop() has returned; then, with the last of
// them gone, a send finds no transport.
void SendWhileTheTransportGoes(const boost::shared_ptr<Q2Q::RpcClient>& rpc, uint8_t service,
                               const std::function<bool()>& arrived, const std::function<void()>& drop) {
  std::vector<std::thread> senders;
  std::atomic<bool> stop{false};
  std::atomic<int> other{0};
  for (int i = 0; i < 3; ++i)
    senders.emplace_back([&, i] {
      while (!stop) {
        const int result =
            i == 0 ? rpc->Notify(service, 1, [](Q2Q::detail::MarshallWriter& w) { w.Write8(1); })
                   : rpc->SendTo(0, service, Q2Q::detail::NotificationToken, 0, Q2Q::RpcClient::PayloadWriter());
        if (result != Q2Q::CallOk && result != Q2Q::CallNoTransport) ++other;
      }
    });
  const bool came = WaitUntil(arrived, 5000);
  drop();
  stop = true;
  for (std::thread& sender : senders) sender.join();
  EXPECT_TRUE(came);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(rpc->Notify(service, 0, Q2Q::RpcClient::PayloadWriter()), Q2Q::CallNoTransport);
}

class ConcurrentCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RpcTest::EnsureSessionKey();
    messages = boost::make_shared<RpcTest::MessageLog>();
    SystemMessage::RegisterObserver(messages);
    server = boost::make_shared<Q2Q::ModuleKDXDaemon>(0);
    echo = boost::make_shared<ByteEcho>(server->GetRpcClient(), false);
    jitteryEcho = boost::make_shared<ByteEcho>(server->GetRpcClient(), true);
    silent = boost::make_shared<Silent>();
    echoRegistration.Bind(server->GetRpcClient(), EchoService, echo);
    jitteryRegistration.Bind(server->GetRpcClient(), EchoService + 1, jitteryEcho);
    silentRegistration.Bind(server->GetRpcClient(), SilentService, silent);
    server->GetRpcClient()->Start();
    client = boost::make_shared<Q2Q::ModuleKVB>(server->GetPort());
    notices = boost::make_shared<ThreadOfHandler>();
    noticeRegistration.Bind(client->GetRpcClient(), NoticeService, notices);
    client->GetIO()->AddCloseHandler([this](int count) { closed.Add(std::to_string(count)); });
    client->GetRpcClient()->Start();
    client->GetRpcClient()->SetResponseTimeout(5000);
    ASSERT_EQ(Call(*client, EchoService, 7), 7);
  }
  // The server notifies the client once; true when the client's handler
  // has then seen exactly one notice.
  bool ANoticeFromTheServerArrives() {
    server->GetRpcClient()->Notify(NoticeService, 0, Q2Q::RpcClient::PayloadWriter());
    return WaitUntil(
        [&] {
          std::lock_guard<std::mutex> guard(notices->lock);
          return notices->threads.size() == 1;
        },
        5000);
  }
  void TearDown() override {
    client.reset();
    server.reset();
    SystemMessage::DestroyService();
  }

  boost::shared_ptr<RpcTest::MessageLog> messages;
  boost::shared_ptr<Q2Q::ModuleKDXDaemon> server;
  boost::shared_ptr<Q2Q::ModuleKVB> client;
  boost::shared_ptr<ByteEcho> echo, jitteryEcho;
  boost::shared_ptr<Silent> silent;
  boost::shared_ptr<ThreadOfHandler> notices;
  Q2Q::ServiceRegistration echoRegistration, jitteryRegistration, silentRegistration, noticeRegistration;
  RpcTest::LineLog closed;
};

}  // namespace

// A notification that the server sends before its reply is handled on the
// client's runner thread, and before the call returns.
TEST_F(ConcurrentCallTest, ANotificationBeforeAReplyIsHandledOnTheRunnerBeforeTheCallReturns) {
  const std::thread::id self = std::this_thread::get_id();
  echo->noticeFirst = true;
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(Call(*client, EchoService, static_cast<uint8_t>(i)), i);
    std::lock_guard<std::mutex> guard(notices->lock);
    ASSERT_EQ(notices->threads.size(), static_cast<std::size_t>(i + 1));
    EXPECT_NE(notices->threads.back(), self);
  }
}

// Callers on four threads at once, replies in any order: each call gets its
// own reply.
TEST_F(ConcurrentCallTest, CallersAtOnceEachGetTheirOwnReply) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&, t] {
      for (int i = 0; i < 150; ++i) {
        const uint8_t value = static_cast<uint8_t>(t * 50 + i % 50);
        if (Call(*client, EchoService + 1, value) != value) ++wrong;
      }
    });
  for (auto& c : callers) c.join();
  EXPECT_EQ(wrong, 0);
}

// A caller whose reply never comes waits until its time-out; the calls of
// another caller meanwhile are answered at once, and a notification and a
// call after the time-out still arrive.
TEST_F(ConcurrentCallTest, ACallerTimesOutWhileAnotherCallersRepliesArrive) {
  client->GetRpcClient()->SetResponseTimeout(400);
  std::atomic<int> silentResult{-2};
  std::chrono::steady_clock::duration silentTook{};
  std::thread waiting([&] {
    const auto start = std::chrono::steady_clock::now();
    silentResult = Call(*client, SilentService, 1);
    silentTook = std::chrono::steady_clock::now() - start;
  });
  ASSERT_TRUE(WaitUntil([&] { return silent->received == 1; }, 5000));
  int answered = 0;
  for (int i = 0; i < 20; ++i) answered += Call(*client, EchoService, static_cast<uint8_t>(i)) == i ? 1 : 0;
  const bool answeredWhileItWaited = silentResult == -2;
  waiting.join();
  EXPECT_EQ(answered, 20);
  EXPECT_TRUE(answeredWhileItWaited);
  EXPECT_EQ(silentResult, -1);
  EXPECT_GE(silentTook, std::chrono::milliseconds(395));
  // A notification after the time-out reaches its handler.
  EXPECT_TRUE(ANoticeFromTheServerArrives());
  EXPECT_EQ(Call(*client, EchoService, 9), 9);
}

// The server goes while a caller waits for a reply that never comes: the
// client reports the end of its connection at once, and the call times out.
TEST_F(ConcurrentCallTest, TheEndOfTheConnectionIsReportedWhileACallerWaits) {
  client->GetRpcClient()->SetResponseTimeout(1500);
  std::atomic<bool> returned{false};
  std::atomic<int> result{-2};
  std::thread waiting([&] {
    result = Call(*client, SilentService, 1);
    returned = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return silent->received == 1; }, 5000));
  server.reset();
  EXPECT_TRUE(closed.WaitFor("1"));
  EXPECT_FALSE(returned);
  waiting.join();
  EXPECT_EQ(result, -1);
}

// A handler on the client's runner thread that calls synchronously cannot
// have its reply read (the runner is the one waiting): it times out, and the
// runner and other callers go on as before.
TEST_F(ConcurrentCallTest, AHandlerThatCallsOnTheRunnerThreadTimesOutAndTheRunnerGoesOn) {
  class Calling : public Q2Q::ServiceHandlerAbs {
   public:
    explicit Calling(Q2Q::ModuleAbs& m) : module(m) {}
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override {
      result = Call(module, EchoService, 5);
      return true;
    }
    Q2Q::ModuleAbs& module;
    std::atomic<int> result{-2};
  };
  client->GetRpcClient()->SetResponseTimeout(100);
  auto calling = boost::make_shared<Calling>(*client);
  Q2Q::ServiceRegistration registration;
  registration.Bind(client->GetRpcClient(), NoticeService + 2, calling);
  server->GetRpcClient()->Notify(NoticeService + 2, 0, Q2Q::RpcClient::PayloadWriter());
  ASSERT_TRUE(WaitUntil([&] { return calling->result != -2; }, 5000));
  EXPECT_EQ(calling->result, -1);
  client->GetRpcClient()->SetResponseTimeout(5000);
  EXPECT_EQ(Call(*client, EchoService, 6), 6);
}

// Calls one after another: the caller reads its own reply on its own thread,
// so that a reply wakes no other thread of the client.
TEST_F(ConcurrentCallTest, ACallerReadsItsOwnReply) {
  const std::thread::id self = std::this_thread::get_id();
  int readHere = 0;
  for (int i = 0; i < 40; ++i) {
    std::thread::id readOn;
    ASSERT_EQ(Call(*client, EchoService, static_cast<uint8_t>(i), &readOn), i);
    readHere += readOn == self ? 1 : 0;
  }
  // The runner thread reads one now and then: it was reading already when
  // the reply came.
  EXPECT_GT(readHere, 20) << readHere;
}

// What arrives around a caller's reply, in both orders and with the reply
// late: every notification is handled on the runner thread, in order, and
// one sent before the reply before the call returns.
TEST_F(ConcurrentCallTest, NotificationsAroundAReplyGoToTheRunnerThreadInOrder) {
  struct Case {
    const char* name;
    bool before, after, late;
  };
  const Case cases[] = {
      {"before", true, false, false},
      {"after", false, true, false},
      {"before a late reply", true, false, true},
  };
  const std::thread::id self = std::this_thread::get_id();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> guard(notices->lock);
      notices->threads.clear();
      notices->values.clear();
    }
    echo->noticeFirst = c.before;
    echo->noticeAfter = c.after;
    jitteryEcho->noticeFirst = c.before;
    const uint8_t service = c.late ? EchoService + 1 : EchoService;
    for (int i = 0; i < 20; ++i) {
      ASSERT_EQ(Call(*client, service, static_cast<uint8_t>(i)), i);
      if (c.before) {
        std::lock_guard<std::mutex> guard(notices->lock);
        ASSERT_EQ(notices->threads.size(), static_cast<std::size_t>(i + 1));
      }
    }
    // A notification after the last reply comes without another call.
    ASSERT_TRUE(WaitUntil(
        [&] {
          std::lock_guard<std::mutex> guard(notices->lock);
          return notices->threads.size() == 20;
        },
        5000))
        << notices->threads.size();
    std::lock_guard<std::mutex> guard(notices->lock);
    for (const std::thread::id& thread : notices->threads) EXPECT_NE(thread, self);
    std::vector<int> inOrder(20);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(notices->values, inOrder);
  }
}

// Callers that time out one after another while another caller's calls go
// on: each one that is not answered ends at its time-out, whichever of them
// was reading, and every answered call has its own reply.
TEST_F(ConcurrentCallTest, CallersTimingOutWhileAnotherReadsKeepTheirTimes) {
  client->GetRpcClient()->SetResponseTimeout(150);
  std::atomic<bool> done{false};
  std::atomic<int> answered{0}, wrong{0};
  std::thread other([&] {
    for (int i = 0; !done; ++i) {
      const uint8_t value = static_cast<uint8_t>(i % 100);
      (Call(*client, EchoService + 1, value) == value ? answered : wrong)++;
    }
  });
  std::vector<std::chrono::steady_clock::duration> took;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call(*client, SilentService, 1), -1);
    took.push_back(std::chrono::steady_clock::now() - start);
  }
  done = true;
  other.join();
  for (const auto& t : took) {
    EXPECT_GE(t, std::chrono::milliseconds(145));
    EXPECT_LT(t, std::chrono::milliseconds(2000));
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(answered, 3);
}

// The server goes while the only caller reads: the end is reported on the
// runner thread at once, that call times out, and later calls time out too
// instead of reading a socket that has ended.
TEST_F(ConcurrentCallTest, TheEndOfTheConnectionWhileTheCallerReads) {
  client->GetRpcClient()->SetResponseTimeout(600);
  std::atomic<int> result{-2};
  std::thread waiting([&] { result = Call(*client, SilentService, 1); });
  ASSERT_TRUE(WaitUntil([&] { return silent->received == 1; }, 5000));
  server.reset();
  EXPECT_TRUE(closed.WaitFor("1"));
  waiting.join();
  EXPECT_EQ(result, -1);
  client->GetRpcClient()->SetResponseTimeout(50);
  EXPECT_EQ(Call(*client, EchoService, 3), -1);
  EXPECT_EQ(closed.Lines().size(), 1u);
}

// While a handler on the runner thread waits in a synchronous call of its
// own, another caller's call waits for the runner thread and is answered
// after it.
TEST_F(ConcurrentCallTest, ACallerWaitsOutAHandlerThatCallsOnTheRunnerThread) {
  class Calling : public Q2Q::ServiceHandlerAbs {
   public:
    explicit Calling(Q2Q::ModuleAbs& m) : module(m) {}
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override {
      entered = true;
      result = Call(module, EchoService, 5);
      return true;
    }
    Q2Q::ModuleAbs& module;
    std::atomic<bool> entered{false};
    std::atomic<int> result{-2};
  };
  client->GetRpcClient()->SetResponseTimeout(300);
  auto calling = boost::make_shared<Calling>(*client);
  Q2Q::ServiceRegistration registration;
  registration.Bind(client->GetRpcClient(), NoticeService + 2, calling);
  // The other caller calls through a client of its own over the same
  // transport, with a time-out of its own.
  Q2Q::RpcClient other(client->GetIO());
  other.SetResponseTimeout(5000);
  const int before = echo->received;
  server->GetRpcClient()->Notify(NoticeService + 2, 0, Q2Q::RpcClient::PayloadWriter());
  ASSERT_TRUE(WaitUntil([&] { return calling->entered && echo->received == before + 1; }, 5000));
  uint8_t reply = 0;
  Q2Q::detail::ByteResponseWaiter waiter(reply);
  EXPECT_EQ(other.Call(
                EchoService, 1, [](Q2Q::detail::MarshallWriter& w) { w.Write8(8); }, waiter),
            Q2Q::CallOk);
  EXPECT_EQ(reply, 8);
  ASSERT_TRUE(WaitUntil([&] { return calling->result != -2; }, 5000));
  EXPECT_EQ(calling->result, -1);
}

// The port is read on any thread while the runner thread connects and
// closes the connection: it is always the server's.
TEST_F(ConcurrentCallTest, ThePortIsTheServersOnAnyThreadWhileTheConnectionEnds) {
  const uint16_t port = server->GetPort();
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::thread reading([&] {
    while (!done) wrong += client->GetPort() == port ? 0 : 1;
  });
  auto second = boost::make_shared<Q2Q::ModuleKVB>(port);
  second->GetRpcClient()->Start();
  server.reset();
  EXPECT_TRUE(closed.WaitFor("1"));
  second.reset();
  done = true;
  reading.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(client->GetPort(), port);
}

// A module's transport goes while other threads send through its client:
// the module waits out the sends in progress that use the transport
// without a reference of their own.
TEST_F(ConcurrentCallTest, TheServerGoesWhileOtherThreadsSendThroughIt) {
  const boost::shared_ptr<Q2Q::RpcClient> rpc = server->GetRpcClient();
  SendWhileTheTransportGoes(
      rpc, NoticeService,
      [this] {
        std::lock_guard<std::mutex> guard(notices->lock);
        return notices->threads.size() > 100;
      },
      [this] { server.reset(); });
  EXPECT_TRUE(closed.WaitFor("1"));
}

TEST_F(ConcurrentCallTest, TheClientGoesWhileOtherThreadsSendThroughIt) {
  const boost::shared_ptr<Q2Q::RpcClient> rpc = client->GetRpcClient();
  SendWhileTheTransportGoes(
      rpc, SilentService, [this] { return silent->received > 100; }, [this] { client.reset(); });
}

// A call takes the reading before its request leaves. When the request
// cannot be written (its payload writer throws), the call ends without
// waiting, and the reading goes back: a notification that comes next is
// handled on the runner thread without another call, and calls go on.
TEST_F(ConcurrentCallTest, ACallWhoseRequestCannotBeWrittenGivesTheReadingBack) {
  uint8_t reply = 0;
  Q2Q::detail::ByteResponseWaiter waiter(reply);
  EXPECT_THROW(
      client->GetRpcClient()->Call(
          EchoService, 1, [](Q2Q::detail::MarshallWriter&) { throw std::runtime_error("payload failed"); }, waiter),
      std::runtime_error);
  EXPECT_TRUE(ANoticeFromTheServerArrives());
  EXPECT_EQ(Call(*client, EchoService, 3), 3);
}

// A caller waits for its reply in a receive with a time-out of its own:
// after calls with a long time-out, a call with a short one still ends at
// its own time-out, and one with a long time-out after it still waits long
// enough for a late reply.
TEST_F(ConcurrentCallTest, EachCallEndsAtItsOwnTimeOutAfterCallsWithOtherTimeOuts) {
  ASSERT_EQ(Call(*client, EchoService, 1), 1);
  client->GetRpcClient()->SetResponseTimeout(100);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Call(*client, SilentService, 1), -1);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(99));
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  client->GetRpcClient()->SetResponseTimeout(5000);
  // The jittery echo answers after up to 300 us on a thread of its own.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Call(*client, EchoService + 1, static_cast<uint8_t>(i)), i);
}

// Callers one after another keep the reading of the socket between their
// calls for a short while, and the runner thread leaves the socket to them.
// A notification that comes after such a run of calls reaches its handler on
// the runner thread without another call, every time, and calls go on after
// it.
TEST_F(ConcurrentCallTest, ANotificationAfterARunOfCallsReachesTheRunnerWithoutAnotherCall) {
  const std::thread::id self = std::this_thread::get_id();
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Call(*client, EchoService, static_cast<uint8_t>(i)), i);
    server->GetRpcClient()->Notify(NoticeService, 0, Q2Q::RpcClient::PayloadWriter());
    ASSERT_TRUE(WaitUntil(
        [&] {
          std::lock_guard<std::mutex> guard(notices->lock);
          return notices->threads.size() == static_cast<std::size_t>(round + 1);
        },
        5000));
    std::lock_guard<std::mutex> guard(notices->lock);
    EXPECT_NE(notices->threads.back(), self);
  }
}

// A notification that arrives while the caller already waits in its receive
// for a reply that comes later: the caller hands it to the runner thread,
// which handles it before the call returns, and the call still gets its own
// reply.
TEST_F(ConcurrentCallTest, ANotificationWhileTheCallerWaitsForItsReplyIsHandledFirstOnTheRunner) {
  class NoticeThenReply : public Q2Q::ServiceHandlerAbs {
   public:
    explicit NoticeThenReply(boost::shared_ptr<Q2Q::RpcClient> c) : client(c) {}
    bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override {
      const uint8_t value = *static_cast<const uint8_t*>(payload.data());
      auto c = client;
      std::thread([c, connection, token, value] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c->SendTo(connection, NoticeService, Q2Q::detail::NotificationToken, 0, Q2Q::RpcClient::PayloadWriter());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c->SendCompletionByte(connection, token, value);
      }).detach();
      return true;
    }
    boost::shared_ptr<Q2Q::RpcClient> client;
  };
  Q2Q::ServiceRegistration registration;
  registration.Bind(server->GetRpcClient(), NoticeThenReplyService,
                    boost::make_shared<NoticeThenReply>(server->GetRpcClient()));
  const std::thread::id self = std::this_thread::get_id();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Calls just before, so that callers hold the socket.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Call(*client, EchoService, static_cast<uint8_t>(i)), i);
    ASSERT_EQ(Call(*client, NoticeThenReplyService, static_cast<uint8_t>(40 + round)), 40 + round);
    std::lock_guard<std::mutex> guard(notices->lock);
    ASSERT_EQ(notices->threads.size(), static_cast<std::size_t>(round + 1));
    EXPECT_NE(notices->threads.back(), self);
  }
}

// A reply that comes after its caller has timed out belongs to nobody: it is
// reported and dropped, whether it comes while the next call waits or
// between calls, the calls after it get their own replies, and a
// notification after it still arrives.
TEST_F(ConcurrentCallTest, AReplyAfterItsCallersTimeOutReachesNoLaterCall) {
  class Held : public Q2Q::ServiceHandlerAbs {
   public:
    bool Handle(int c, Q2Q::Token t, boost::asio::const_buffer) override {
      std::lock_guard<std::mutex> guard(lock);
      connection = c;
      token = t;
      held = true;
      return true;
    }
    std::mutex lock;
    int connection = -1;
    Q2Q::Token token;
    bool held = false;
  };
  // Answers after 20 ms, from a thread of its own.
  class SlowEcho : public Q2Q::ServiceHandlerAbs {
   public:
    explicit SlowEcho(boost::shared_ptr<Q2Q::RpcClient> c) : client(c) {}
    bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override {
      const uint8_t value = *static_cast<const uint8_t*>(payload.data());
      auto c = client;
      std::thread([c, connection, token, value] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c->SendCompletionByte(connection, token, value);
      }).detach();
      return true;
    }
    boost::shared_ptr<Q2Q::RpcClient> client;
  };
  auto heldHandler = boost::make_shared<Held>();
  Q2Q::ServiceRegistration registration, slowRegistration;
  registration.Bind(server->GetRpcClient(), HeldService, heldHandler);
  slowRegistration.Bind(server->GetRpcClient(), SlowEchoService, boost::make_shared<SlowEcho>(server->GetRpcClient()));
  for (const bool whileACallWaits : {false, true}) {
    SCOPED_TRACE(whileACallWaits ? "while a call waits" : "between calls");
    client->GetRpcClient()->SetResponseTimeout(100);
    {
      std::lock_guard<std::mutex> guard(heldHandler->lock);
      heldHandler->held = false;
    }
    EXPECT_EQ(Call(*client, HeldService, 1), -1);
    client->GetRpcClient()->SetResponseTimeout(5000);
    int connection = -1;
    Q2Q::Token token;
    {
      std::lock_guard<std::mutex> guard(heldHandler->lock);
      ASSERT_TRUE(heldHandler->held);
      connection = heldHandler->connection;
      token = heldHandler->token;
    }
    const boost::shared_ptr<Q2Q::RpcClient> serverRpc = server->GetRpcClient();
    const auto answerLate = [serverRpc, connection, token] { serverRpc->SendCompletionByte(connection, token, 99); };
    if (whileACallWaits) {
      // The late reply goes out while the next call waits for its own,
      // which comes 20 ms later.
      std::thread late([answerLate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        answerLate();
      });
      EXPECT_EQ(Call(*client, SlowEchoService, 12), 12);
      late.join();
      EXPECT_TRUE(
          messages->log.WaitFor("Cannot find completion handler for given token " + std::to_string(token.Value())));
    } else {
      // Nobody calls: the runner thread reads it once it takes the
      // socket back, and reports it.
      answerLate();
      EXPECT_TRUE(
          messages->log.WaitFor("Cannot find completion handler for given token " + std::to_string(token.Value())));
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Call(*client, EchoService, static_cast<uint8_t>(i)), i);
  }
  EXPECT_TRUE(ANoticeFromTheServerArrives());
}

// The server goes right after a run of calls, while the callers still hold
// the socket and nobody calls any more: the end of the connection is still
// reported, once, without another call.
TEST_F(ConcurrentCallTest, TheEndOfTheConnectionRightAfterARunOfCallsIsReported) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Call(*client, EchoService, static_cast<uint8_t>(i)), i);
  server.reset();
  EXPECT_TRUE(closed.WaitFor("1"));
  EXPECT_EQ(closed.Lines().size(), 1u);
}
