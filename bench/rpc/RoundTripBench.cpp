// Q2Q against plain boost.asio on the same loopback: the round trip of a
// request with one payload byte and its completion byte (13-byte frames both
// ways) against a blocking ping-pong of 13-byte frames, on a quiet machine
// and with every CPU kept busy; and notifications per second against a
// plain gathering writer (an io thread that writes everything queued in one
// call) with a buffered reader (64 KiB reads, frames parsed from the buffer),
// in alternating rounds, as the median ratio of neighbouring rounds.
#include "rpc/Module.h"
#include "rpc/ServiceRegistration.h"
#include "rpc/SessionKey.h"

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const uint8_t EchoService = 10, NoticeService = 11;
const std::size_t FrameSize = 13;  // a request with one payload byte, and its reply

class Echo : public Q2Q::ServiceHandlerAbs {
 public:
  explicit Echo(boost::shared_ptr<Q2Q::RpcClient> c) : client(c) {}
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer) override {
    client->SendCompletionByte(connection, token, 1);
    return true;
  }
  boost::shared_ptr<Q2Q::RpcClient> client;
};

class Counter : public Q2Q::ServiceHandlerAbs {
 public:
  bool Handle(int, Q2Q::Token, boost::asio::const_buffer) override {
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
  Q2QPair() {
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
  bool Call() {
    uint8_t reply = 0;
    Q2Q::detail::ByteResponseWaiter waiter(reply);
    return client->GetRpcClient()->Call(
               EchoService, 1, [](Q2Q::detail::MarshallWriter& w) { w.Write8(1); }, waiter) == Q2Q::CallOk;
  }
  boost::shared_ptr<Q2Q::ModuleKDXDaemon> server;
  boost::shared_ptr<Q2Q::ModuleKVB> client;
  boost::shared_ptr<Counter> counter;
  Q2Q::ServiceRegistration echo, notices;
};

// The baseline: blocking sockets that echo 13 bytes.
struct PlainPair {
  PlainPair()
      : acceptor(io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)), clientSocket(io) {
    serverThread = std::thread([this] {
      boost::asio::ip::tcp::socket socket(io);
      acceptor.accept(socket);
      socket.set_option(boost::asio::ip::tcp::no_delay(true));
      unsigned char frame[FrameSize];
      boost::system::error_code error;
      while (!error) {
        boost::asio::read(socket, boost::asio::buffer(frame), error);
        if (!error) boost::asio::write(socket, boost::asio::buffer(frame), error);
      }
    });
    clientSocket.connect(acceptor.local_endpoint());
    clientSocket.set_option(boost::asio::ip::tcp::no_delay(true));
  }
  ~PlainPair() {
    clientSocket.close();
    serverThread.join();
  }
  bool Call() {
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

// The baseline of the notifications: the senders queue each frame under a
// lock and wake an io thread that writes everything queued in one call; the
// reader takes whatever has arrived, up to 64 KiB, and parses the frames
// from its buffer.
struct PlainStream {
  PlainStream()
      : acceptor(io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)), sender(io) {
    receiverThread = std::thread([this] { Receive(); });
    sender.connect(acceptor.local_endpoint());
    sender.set_option(boost::asio::ip::tcp::no_delay(true));
    writerThread = std::thread([this] { Write(); });
  }
  ~PlainStream() {
    {
      std::lock_guard<std::mutex> guard(queueLock);
      stopping = true;
    }
    queued.notify_all();
    writerThread.join();
    sender.close();
    receiverThread.join();
  }
  // Any thread: one frame to send.
  void Notify(const unsigned char* frame, std::size_t size) {
    bool wake;
    {
      std::lock_guard<std::mutex> guard(queueLock);
      wake = queue.empty();
      queue.insert(queue.end(), frame, frame + size);
    }
    if (wake) queued.notify_one();
  }
  void Write() {
    std::vector<unsigned char> batch;
    for (;;) {
      {
        std::unique_lock<std::mutex> guard(queueLock);
        queued.wait(guard, [&] { return stopping || !queue.empty(); });
        if (queue.empty()) return;
        batch.swap(queue);
      }
      boost::system::error_code error;
      boost::asio::write(sender, boost::asio::buffer(batch), error);
      batch.clear();
      if (error) return;
    }
  }
  void Receive() {
    boost::asio::ip::tcp::socket socket(io);
    acceptor.accept(socket);
    socket.set_option(boost::asio::ip::tcp::no_delay(true));
    std::vector<unsigned char> buffer(64 * 1024);
    std::size_t begin = 0, end = 0;
    boost::system::error_code error;
    for (;;) {
      if (begin > 0) {
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
      }
      end += socket.read_some(boost::asio::buffer(buffer.data() + end, buffer.size() - end), error);
      if (error) return;
      for (;;) {
        const unsigned char* header = buffer.data() + begin;
        if (end - begin < 12) break;
        if (header[0] != 0x42 || header[1] != 0xD8 || header[2] != 1) return;
        const std::size_t length =
            uint32_t(header[8]) | uint32_t(header[9]) << 8 | uint32_t(header[10]) << 16 | uint32_t(header[11]) << 24;
        if (end - begin < 12 + length) break;
        begin += 12 + length;
        if (++count == target) {
          std::lock_guard<std::mutex> guard(lock);
          done.notify_all();
        }
      }
    }
  }
  double FramesPerSecond(long frames) {
    const unsigned char frame[FrameSize] = {0x42, 0xD8, 1, NoticeService, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 1};
    count = 0;
    target = frames;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) Notify(frame, FrameSize);
    notifyCallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / frames;
    std::unique_lock<std::mutex> guard(lock);
    done.wait_for(guard, std::chrono::seconds(30), [&] { return count >= frames; });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return count / seconds;
  }
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor acceptor;
  boost::asio::ip::tcp::socket sender;
  std::thread receiverThread, writerThread;
  std::mutex queueLock;
  std::condition_variable queued;
  std::vector<unsigned char> queue;
  bool stopping = false;
  std::atomic<long> count{0};
  std::atomic<long> target{-1};
  std::mutex lock;
  std::condition_variable done;
  // The sender's own time per frame of the last round.
  double notifyCallNs = 0;
};

// Threads that keep every CPU busy while they live.
class BusyCpus {
 public:
  explicit BusyCpus(unsigned count) {
    for (unsigned i = 0; i < count; ++i)
      m_threads.emplace_back([this] {
        {
          std::lock_guard<std::mutex> guard(idsLock);
          ids.push_back(static_cast<int>(::syscall(SYS_gettid)));
        }
        volatile unsigned long spin = 0;
        while (!m_stop.load(std::memory_order_relaxed)) spin = spin + 1;
      });
  }
  ~BusyCpus() {
    m_stop = true;
    for (std::thread& t : m_threads) t.join();
  }

  // The busy threads' ids.
  std::mutex idsLock;
  std::vector<int> ids;

 private:
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_threads;
};

Q2QPair* q2q = nullptr;
PlainPair* plain = nullptr;

void BM_Q2QRoundTrip(benchmark::State& state) {
  for (auto _ : state)
    if (!q2q->Call()) state.SkipWithError("call failed");
}
BENCHMARK(BM_Q2QRoundTrip)->MinTime(0.5);

void BM_PlainAsioRoundTrip(benchmark::State& state) {
  for (auto _ : state) plain->Call();
}
BENCHMARK(BM_PlainAsioRoundTrip)->MinTime(0.5);

// Times every call on its own, so that the figure can take the median: one
// call that the scheduler held up on a busy machine does not move it.
void TimeCalls(const std::function<bool()>& call, int calls, std::vector<double>& nanoseconds) {
  for (int i = 0; i < calls; ++i) {
    const auto start = std::chrono::steady_clock::now();
    call();
    nanoseconds.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
}

// The sender's own time per notification of the last round: the calls
// alone, before the frames have arrived.
double notifyCallNs = 0;

double NotificationsPerSecond(Q2QPair& pair, long count) {
  pair.counter->count = 0;
  pair.counter->target = count;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i)
    pair.server->GetRpcClient()->Notify(NoticeService, 1, [](Q2Q::detail::MarshallWriter& w) { w.Write8(1); });
  notifyCallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count;
  std::unique_lock<std::mutex> guard(pair.counter->lock);
  pair.counter->done.wait_for(guard, std::chrono::seconds(30), [&] { return pair.counter->count >= count; });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return pair.counter->count / seconds;
}

// Each thread of this process by id with the time it has run (ns, from
// the scheduler's own account, which counts to the nanosecond).
std::vector<std::pair<int, double> > ThreadRunTimes() {
  std::vector<std::pair<int, double> > times;
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return times;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = std::string("/proc/self/task/") + entry->d_name + "/schedstat";
    if (FILE* file = std::fopen(path.c_str(), "r")) {
      double ns = 0;
      if (std::fscanf(file, "%lf", &ns) == 1) times.emplace_back(std::atoi(entry->d_name), ns);
      std::fclose(file);
    }
  }
  ::closedir(tasks);
  return times;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One figure per line: "<name>: <ratio> (ours <value> <unit>, baseline <value> <unit>) target <op> <number>".
void PrintFigure(const char* name, double ours, double baseline, const char* unit, int decimals, const char* op,
                 double target) {
  std::printf("%s: %.2f (ours %.*f %s, baseline %.*f %s) target %s %g\n", name, ours / baseline, decimals, ours, unit,
              decimals, baseline, unit, op, target);
}

}  // namespace

int main(int argc, char** argv) {
  // --notifications-only, --round-trips-only: rounds of one side alone,
  // for a profiler; --busy: the round trips with every CPU busy; --plain:
  // the baseline's round trips instead of Q2Q's; --sender-alone (first):
  // the notification sender's own path, with no runner thread.
  bool notificationsOnly = false, roundTripsOnly = false, busyOnly = false, plainOnly = false;
  for (int i = 1; i < argc; ++i) {
    const bool notificationsFlag = std::strcmp(argv[i], "--notifications-only") == 0;
    const bool roundTripsFlag = std::strcmp(argv[i], "--round-trips-only") == 0;
    const bool busyFlag = std::strcmp(argv[i], "--busy") == 0;
    const bool plainFlag = std::strcmp(argv[i], "--plain") == 0;
    if (notificationsFlag || roundTripsFlag || busyFlag || plainFlag) {
      notificationsOnly = notificationsOnly || notificationsFlag;
      roundTripsOnly = roundTripsOnly || roundTripsFlag;
      busyOnly = busyOnly || busyFlag;
      plainOnly = plainOnly || plainFlag;
      std::copy(argv + i + 1, argv + argc, argv + i);
      --argc;
      --i;
    }
  }
  if (argc > 1 && std::strcmp(argv[1], "--sender-alone") == 0) {
    // The sender's own path, with no runner thread taking the frames:
    // nothing contends for the outbox, so the time is the path's alone.
    Q2Q::SessionKey::ForServer();
    for (int round = 0; round < 10; ++round) {
      Q2Q::ModuleKDXDaemon server(0);
      const boost::shared_ptr<Q2Q::RpcClient> rpc = server.GetRpcClient();
      const long count = 200000;
      const auto start = std::chrono::steady_clock::now();
      for (long i = 0; i < count; ++i)
        rpc->Notify(NoticeService, 1, [](Q2Q::detail::MarshallWriter& w) { w.Write8(1); });
      std::printf("sender alone: %.1f ns each\n",
                  std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count);
    }
    return 0;
  }
  Q2QPair q2qPair;
  PlainPair plainPair;
  PlainStream plainStream;
  q2q = &q2qPair;
  plain = &plainPair;
  if (notificationsOnly) {
    for (int round = 0; round < 20; ++round)
      std::printf("notifications: %.0f frames/s, sender %.0f ns each\n", NotificationsPerSecond(q2qPair, 100000),
                  notifyCallNs);
    return 0;
  }
  if (roundTripsOnly) {
    std::unique_ptr<BusyCpus> busy;
    if (busyOnly) busy.reset(new BusyCpus(std::max(1u, std::thread::hardware_concurrency())));
    const auto before = ThreadRunTimes();
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 10; ++round) {
      std::vector<double> ns;
      if (plainOnly)
        TimeCalls([] { return plain->Call(); }, 2000, ns);
      else
        TimeCalls([] { return q2q->Call(); }, 2000, ns);
      std::printf("round trip: %.1f us median\n", Median(ns) / 1000);
    }
    // The processor time per call of each thread that took part (the
    // busy threads run all the time and are left out).
    const double wallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    for (const auto& after : ThreadRunTimes())
      for (const auto& was : before)
        if (was.first == after.first && after.second - was.second > 0.001 * wallNs &&
            (!busy || std::find(busy->ids.begin(), busy->ids.end(), after.first) == busy->ids.end()))
          std::printf("thread %d: %.1f us of processor time per call\n", after.first,
                      (after.second - was.second) / 1000 / 20000);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Alternate the two sides in blocks so that both see the same machine
  // state; the round trip is the median of all calls of a side, the
  // notification rate the median of its rounds.
  std::vector<double> q2qNs, plainNs, q2qRate, plainRate;
  for (int i = 0; i < 200; ++i) {
    q2q->Call();
    plain->Call();
  }
  for (int block = 0; block < 5; ++block) {
    TimeCalls([] { return q2q->Call(); }, 2000, q2qNs);
    TimeCalls([] { return plain->Call(); }, 2000, plainNs);
  }
  // The same with every CPU of the machine busy: the calls then wait for
  // the scheduler at every hand-over between threads.
  std::vector<double> q2qBusyNs, plainBusyNs;
  {
    const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    BusyCpus busy(cpus);
    for (int block = 0; block < 5; ++block) {
      TimeCalls([] { return q2q->Call(); }, 400, q2qBusyNs);
      TimeCalls([] { return plain->Call(); }, 400, plainBusyNs);
    }
  }
  // The notification rounds of the two sides alternate, and the figure is
  // the median of the ratios of each pair of neighbouring rounds: the
  // machine's state, which swings the rates of both sides by half from
  // one second to the next here, is then about the same for both rounds
  // of a ratio. The raw sides are the medians of their own rounds.
  const int rounds = 15;
  const long notifications = 100000;
  NotificationsPerSecond(q2qPair, notifications / 10);
  plainStream.FramesPerSecond(notifications / 10);
  std::vector<double> q2qCallNs, plainCallNs, rateRatios;
  for (int round = 0; round < rounds; ++round) {
    // Which side goes first changes from pair to pair.
    if (round % 2 == 0) {
      q2qRate.push_back(NotificationsPerSecond(q2qPair, notifications));
      plainRate.push_back(plainStream.FramesPerSecond(notifications));
    } else {
      plainRate.push_back(plainStream.FramesPerSecond(notifications));
      q2qRate.push_back(NotificationsPerSecond(q2qPair, notifications));
    }
    q2qCallNs.push_back(notifyCallNs);
    plainCallNs.push_back(plainStream.notifyCallNs);
    rateRatios.push_back(q2qRate.back() / plainRate.back());
  }
  PrintFigure("Q2Q round trip vs plain asio ping-pong", Median(q2qNs) / 1000, Median(plainNs) / 1000, "us", 1,
              "<=", 1.5);
  const std::string busyName = "Q2Q round trip vs plain asio ping-pong, " +
                               std::to_string(std::max(1u, std::thread::hardware_concurrency())) + " CPUs busy";
  PrintFigure(busyName.c_str(), Median(q2qBusyNs) / 1000, Median(plainBusyNs) / 1000, "us", 1, "<=", 1.5);
  std::printf(
      "Q2Q notifications vs plain gathering writer and buffered reader: %.2f (ours %.0f frames/s, "
      "baseline %.0f frames/s) target >= 0.7\n",
      Median(rateRatios), Median(q2qRate), Median(plainRate));
  // The senders' own time per frame, medians of the rounds.
  std::printf("q2q_notify_call_alone: %.0f ns\n", Median(q2qCallNs));
  std::printf("plain_gathering_writer_call_alone: %.0f ns\n", Median(plainCallNs));
  return 0;
}
