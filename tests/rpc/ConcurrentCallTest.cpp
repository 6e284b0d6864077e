// Synchronous calls of a client among other traffic: notifications before a
// reply run on the runner thread first, concurrent callers and time-outs keep
// their own results, the end of the connection is reported while a caller
// waits, and a handler that calls on the runner thread times out.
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
#include <random>
#include <thread>
#include <vector>

namespace {

const uint8_t EchoService = 10, SilentService = 13, NoticeService = 12;

// Replies with the request's payload byte, after a random pause of up to
// 300 us on a thread of its own when jittery.
class ByteEcho : public Q2Q::ServiceHandlerAbs {
public:
    ByteEcho(boost::shared_ptr<Q2Q::RpcClient> c, bool j) : client(c), jittery(j) {}
    bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override
    {
        const uint8_t value = payload.size() > 0 ? *static_cast<const uint8_t*>(payload.data()) : 0;
        if (noticeFirst)
            client->SendTo(connection, NoticeService, Q2Q::detail::NotificationToken, 0,
                           Q2Q::RpcClient::PayloadWriter());
        if (!jittery) {
            client->SendCompletionByte(connection, token, value);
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
    boost::shared_ptr<Q2Q::RpcClient> client;
    bool jittery;
    std::atomic<bool> noticeFirst{false};
};

// Takes requests and never answers them.
class Silent : public Q2Q::ServiceHandlerAbs {
public:
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override
    {
        ++received;
        return true;
    }
    std::atomic<int> received{0};
};

class ThreadOfHandler : public Q2Q::ServiceHandlerAbs {
public:
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override
    {
        std::lock_guard<std::mutex> guard(lock);
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    std::mutex lock;
    std::vector<std::thread::id> threads;
};

int Call(Q2Q::ModuleAbs& module, uint8_t service, uint8_t value)
{
    uint8_t reply = 0;
    Q2Q::detail::ByteResponseWaiter waiter(reply);
    const int result = module.GetRpcClient()->Call(
        service, 1, [value](Q2Q::detail::MarshallWriter& w) { w.Write8(value); }, waiter);
    return result == Q2Q::CallOk ? reply : -1;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class ConcurrentCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    void TearDown() override
    {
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

} // namespace

// A notification that the server sends before its reply is handled on the
// client's runner thread, and before the call returns.
TEST_F(ConcurrentCallTest, ANotificationBeforeAReplyIsHandledOnTheRunnerBeforeTheCallReturns)
{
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
TEST_F(ConcurrentCallTest, CallersAtOnceEachGetTheirOwnReply)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i) {
                const uint8_t value = static_cast<uint8_t>(t * 50 + i % 50);
                if (Call(*client, EchoService + 1, value) != value)
                    ++wrong;
            }
        });
    for (auto& c : callers)
        c.join();
    EXPECT_EQ(wrong, 0);
}

// A caller whose reply never comes waits until its time-out; the calls of
// another caller meanwhile are answered at once, and a notification and a
// call after the time-out still arrive.
TEST_F(ConcurrentCallTest, ACallerTimesOutWhileAnotherCallersRepliesArrive)
{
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
    for (int i = 0; i < 20; ++i)
        answered += Call(*client, EchoService, static_cast<uint8_t>(i)) == i ? 1 : 0;
    const bool answeredWhileItWaited = silentResult == -2;
    waiting.join();
    EXPECT_EQ(answered, 20);
    EXPECT_TRUE(answeredWhileItWaited);
    EXPECT_EQ(silentResult, -1);
    EXPECT_GE(silentTook, std::chrono::milliseconds(395));
    // A notification after the time-out reaches its handler.
    server->GetRpcClient()->Notify(NoticeService, 0, Q2Q::RpcClient::PayloadWriter());
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::lock_guard<std::mutex> guard(notices->lock);
            return notices->threads.size() == 1;
        },
        5000));
    EXPECT_EQ(Call(*client, EchoService, 9), 9);
}

// The server goes while a caller waits for a reply that never comes: the
// client reports the end of its connection at once, and the call times out.
TEST_F(ConcurrentCallTest, TheEndOfTheConnectionIsReportedWhileACallerWaits)
{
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
TEST_F(ConcurrentCallTest, AHandlerThatCallsOnTheRunnerThreadTimesOutAndTheRunnerGoesOn)
{
    class Calling : public Q2Q::ServiceHandlerAbs {
    public:
        explicit Calling(Q2Q::ModuleAbs& m) : module(m) {}
        bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override
        {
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
