// Round trip of a small Q2Q request against a plain boost.asio ping-pong of
// the same size on the same loopback, and notifications per second.
#include "rpc/Module.h"
#include "rpc/ServiceRegistration.h"
#include "rpc/SessionKey.h"

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

const uint8_t EchoService = 10, NoticeService = 11;
const std::size_t FrameSize = 13;  // a request with one payload byte, and its reply

class Echo : public Q2Q::ServiceHandlerAbs {
public:
    explicit Echo(boost::shared_ptr<Q2Q::RpcClient> c) : client(c) {}
    bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer) override
    {
        client->SendCompletionByte(connection, token, 1);
        return true;
    }
    boost::shared_ptr<Q2Q::RpcClient> client;
};

class Counter : public Q2Q::ServiceHandlerAbs {
public:
    bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override
    {
        if (++count == target) {
            std::lock_guard<std::mutex> guard(lock);
            done.notify_all();
        }
        return true;
    }
    std::atomic<long> count{0};
    long target = -1;
    std::mutex lock;
    std::condition_variable done;
};

// A server and one connected client in this process, over 127.0.0.1.
struct Q2QPair {
    Q2QPair()
    {
        Q2Q::SessionKey::ForServer();
        server = boost::make_shared<Q2Q::ModuleKDXDaemon>(0);
        echo.Bind(server->GetRpcClient(), EchoService, boost::make_shared<Echo>(server->GetRpcClient()));
        server->GetRpcClient()->Start();
        client = boost::make_shared<Q2Q::ModuleKVB>(server->GetPort());
        counter = boost::make_shared<Counter>();
        notices.Bind(client->GetRpcClient(), NoticeService, counter);
        client->GetRpcClient()->Start();
        client->GetRpcClient()->SetResponseTimeout(5000);
    }
    bool Call()
    {
        uint8_t reply = 0;
        Q2Q::detail::ByteResponseWaiter waiter(reply);
        return client->GetRpcClient()->Call(EchoService, 1, [](Q2Q::detail::MarshallWriter& w) { w.Write8(1); },
                                            waiter) == Q2Q::CallOk;
    }
    boost::shared_ptr<Q2Q::ModuleKDXDaemon> server;
    boost::shared_ptr<Q2Q::ModuleKVB> client;
    boost::shared_ptr<Counter> counter;
    Q2Q::ServiceRegistration echo, notices;
};

// The baseline: blocking sockets that echo 13 bytes.
struct PlainPair {
    PlainPair() : acceptor(io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
                  clientSocket(io)
    {
        serverThread = std::thread([this] {
            boost::asio::ip::tcp::socket socket(io);
            acceptor.accept(socket);
            socket.set_option(boost::asio::ip::tcp::no_delay(true));
            unsigned char frame[FrameSize];
            boost::system::error_code error;
            while (!error) {
                boost::asio::read(socket, boost::asio::buffer(frame), error);
                if (!error)
                    boost::asio::write(socket, boost::asio::buffer(frame), error);
            }
        });
        clientSocket.connect(acceptor.local_endpoint());
        clientSocket.set_option(boost::asio::ip::tcp::no_delay(true));
    }
    ~PlainPair()
    {
        clientSocket.close();
        serverThread.join();
    }
    bool Call()
    {
        unsigned char frame[FrameSize] = {0x42, 0xD8, 1, EchoService};
        boost::asio::write(clientSocket, boost::asio::buffer(frame));
        boost::asio::read(clientSocket, boost::asio::buffer(frame));
        return true;
    }
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::ip::tcp::socket clientSocket;
    std::thread serverThread;
};

Q2QPair* q2q = nullptr;
PlainPair* plain = nullptr;

void BM_Q2QRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        if (!q2q->Call())
            state.SkipWithError("call failed");
}
BENCHMARK(BM_Q2QRoundTrip)->MinTime(0.5);

void BM_PlainAsioRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        plain->Call();
}
BENCHMARK(BM_PlainAsioRoundTrip)->MinTime(0.5);

double MeanNs(const std::function<bool()>& call, int rounds)
{
    for (int i = 0; i < 200; ++i)
        call();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        call();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

double NotificationsPerSecond(Q2QPair& pair, long count)
{
    pair.counter->count = 0;
    pair.counter->target = count;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i)
        pair.server->GetRpcClient()->Notify(NoticeService, 1, [](Q2Q::detail::MarshallWriter& w) { w.Write8(1); });
    std::unique_lock<std::mutex> guard(pair.counter->lock);
    pair.counter->done.wait_for(guard, std::chrono::seconds(30), [&] { return pair.counter->count >= count; });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return pair.counter->count / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    Q2QPair q2qPair;
    PlainPair plainPair;
    q2q = &q2qPair;
    plain = &plainPair;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Alternate the two so that both see the same machine state.
    double q2qNs = 0, plainNs = 0;
    for (int round = 0; round < 3; ++round) {
        q2qNs += MeanNs([] { return q2q->Call(); }, 2000);
        plainNs += MeanNs([] { return plain->Call(); }, 2000);
    }
    std::printf("rpc_roundtrip_q2q: %.0f ns\n", q2qNs / 3);
    std::printf("rpc_roundtrip_plain_asio: %.0f ns\n", plainNs / 3);
    std::printf("rpc_roundtrip_ratio: %.2f\n", q2qNs / plainNs);
    std::printf("rpc_notifications_per_s: %.0f\n", NotificationsPerSecond(q2qPair, 200000));
    return 0;
}
