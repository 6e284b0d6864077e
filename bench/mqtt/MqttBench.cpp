// The MQTT client's figures, against a local mosquitto started here:
// - outgoing messages per second: the runtime's client publishing one
//   outgoing message (a template with a tag value, QoS 0) again and again,
//   against a plain socket client that writes the same PUBLISH packets as
//   mosquitto_pub does; both counted at a plain subscriber;
// - received messages applied to tags per second: payloads published to the
//   topic of an incoming message, parsed and written into a tag, against the
//   same plain subscriber receiving the same messages;
// - the client's own CPU time per message received, parsed and written to
//   its tag, against a plain subscriber on a blocking socket that parses
//   the same payloads with the same JSON parser and stores their value into
//   a tag of the same kind (the process's CPU time over the messages, the
//   broker being a process of its own; the publisher writes them all in
//   one go).
#include "bench/SummaryReporter.h"

#include "project/values/NumericValue.h"
#include "project/values/ValueStoreAbs.h"
#include "project/web/WebServerSettings.h"
#include "tags/mqtt/MqttConfiguration.h"
#include "tests/fixtures/MosquittoBroker.h"
#include "tests/fixtures/TestValueStore.h"
#include "web/WebServerInstance.h"
#include "web/api/ApiRequestHandler.h"
#include "web/api/ApiService.h"
#include "web/api/TagJsonConversion.h"
#include "web/mqtt/MqttManager.h"
#include "web/server/LwsServer.h"

#include <boost/make_shared.hpp>
#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WebInterface;
typedef std::chrono::steady_clock Clock;
typedef std::vector<std::uint8_t> Bytes;

constexpr int kMessages = 20000;
constexpr int kRounds = 3;

void PutLength(Bytes& out, std::size_t n) {
  do {
    std::uint8_t digit = std::uint8_t(n % 128);
    n /= 128;
    if (n > 0) digit |= 0x80;
    out.push_back(digit);
  } while (n > 0);
}
void PutString(Bytes& out, const std::string& s) {
  out.push_back(std::uint8_t(s.size() >> 8));
  out.push_back(std::uint8_t(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}
Bytes Packet(std::uint8_t first, const Bytes& body) {
  Bytes out(1, first);
  PutLength(out, body.size());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
Bytes Connect(const std::string& id) {
  Bytes body;
  PutString(body, "MQIsdp");
  body.push_back(3);
  body.push_back(0x02);
  body.push_back(0);
  body.push_back(60);
  PutString(body, id);
  return Packet(0x10, body);
}
Bytes Publish(const std::string& topic, const std::string& payload) {
  Bytes body;
  PutString(body, topic);
  body.insert(body.end(), payload.begin(), payload.end());
  return Packet(0x30, body);
}
Bytes Subscribe(const std::string& topic) {
  Bytes body{0, 1};
  PutString(body, topic);
  body.push_back(0);
  return Packet(0x82, body);
}

// A plain MQTT client on a blocking socket: what mosquitto_pub and
// mosquitto_sub do, without anything else.
class PlainClient {
 public:
  PlainClient(std::uint16_t port, const std::string& id) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Write(Connect(id));
    ReadPacket();  // CONNACK
  }
  ~PlainClient() { ::close(m_fd); }
  void Write(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, 0);
      if (n <= 0) return;
      done += std::size_t(n);
    }
  }
  void SubscribeTo(const std::string& topic) {
    Write(Subscribe(topic));
    ReadPacket();  // SUBACK
  }
  // The type of the next packet, 0 when the connection ended.
  const Bytes& Body() const { return m_body; }
  // Ends a read that waits on the connection (from another thread).
  void Shutdown() { ::shutdown(m_fd, SHUT_RDWR); }
  int ReadPacket() {
    std::uint8_t first = 0;
    if (!ReadExactly(&first, 1)) return 0;
    std::size_t length = 0, multiplier = 1;
    std::uint8_t byte = 0;
    do {
      if (!ReadExactly(&byte, 1)) return 0;
      length += (byte & 0x7F) * multiplier;
      multiplier *= 128;
    } while (byte & 0x80);
    m_body.resize(length);
    if (length && !ReadExactly(m_body.data(), length)) return 0;
    return first >> 4;
  }

 private:
  bool ReadExactly(std::uint8_t* out, std::size_t n) {
    while (n) {
      if (m_fill == m_at) {
        const ssize_t got = ::recv(m_fd, m_buffer, sizeof m_buffer, 0);
        if (got <= 0) return false;
        m_at = 0;
        m_fill = std::size_t(got);
      }
      const std::size_t take = std::min(n, m_fill - m_at);
      std::memcpy(out, m_buffer + m_at, take);
      m_at += take;
      out += take;
      n -= take;
    }
    return true;
  }
  int m_fd = -1;
  std::uint8_t m_buffer[65536];
  std::size_t m_at = 0, m_fill = 0;
  Bytes m_body;
};

// Counts the PUBLISH packets of its topic on a thread of its own.
class Counter {
 public:
  Counter(std::uint16_t port, const std::string& topic) : m_client(port, "counter") {
    m_client.SubscribeTo(topic);
    m_thread = std::thread([this] {
      while (int type = m_client.ReadPacket())
        if (type == 3) ++count;
    });
  }
  ~Counter() {
    // The connection's end ends the thread's read, before the client
    // it reads into goes.
    m_client.Shutdown();
    if (m_thread.joinable()) m_thread.join();
  }
  bool WaitFor(int n, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (count.load() < n && Clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return count.load() >= n;
  }
  std::atomic<int> count{0};

 private:
  PlainClient m_client;
  std::thread m_thread;
};

// The runtime's web server with its MQTT client of the broker: outgoing
// message 0 is {"t":<tag 1>} to bench/out; what bench/in carries at /a goes
// into tag 2.
struct Runtime {
  Fixtures::TestValueStore store;
  NumericValue<std::int32_t>* level = new NumericValue<std::int32_t>(21);
  NumericValue<std::int32_t>* target = new NumericValue<std::int32_t>(0);
  boost::shared_ptr<LwsServer> server;
  WebServerInstance* record = nullptr;
  std::atomic<int> applied{0};
  // Told when `applied` reaches kMessages: a waiter that looks every
  // millisecond would add its own wake-ups to the process's CPU time.
  std::mutex appliedLock;
  std::condition_variable allApplied;

  explicit Runtime(std::uint16_t brokerPort) {
    store.InsertBucket(0, 0, 16);
    ValueStoreAbs::Install(&store);
    store.SetValue(1, KPN::Utility::OptionalOwner<Value>::Own(level));
    store.SetValue(2, KPN::Utility::OptionalOwner<Value>::Own(target));
    auto configuration = boost::make_shared<KPN::DeSer::MqttConfiguration>();
    configuration->sources.text = [](std::uint32_t) { return std::string("{\"t\":}"); };
    configuration->sources.tag = [this](std::uint32_t id) -> Value* { return store.GetValue(id); };
    auto placeholder = boost::make_shared<KPN::DeSer::MqttPlaceholder>();
    placeholder->low = 1;
    configuration->placeholders.push_back(placeholder);
    auto out = boost::make_shared<KPN::DeSer::MqttMessageOut>();
    out->pairs.push_back({5, 0});
    auto outConfig = boost::make_shared<KPN::DeSer::MqttMessageOutConfig>();
    outConfig->message = out;
    outConfig->topic = "bench/out";
    configuration->messageOutConfigs.push_back(outConfig);
    auto in = boost::make_shared<KPN::DeSer::MqttMessageIn>();
    KPN::DeSer::MqttPathPair pair;
    pair.path = "/a";
    pair.tagId = 2;
    in->pairs.push_back(pair);
    auto inConfig = boost::make_shared<KPN::DeSer::MqttMessageInConfig>();
    inConfig->message = in;
    inConfig->topic = "bench/in";
    auto broker = boost::make_shared<KPN::DeSer::MqttBrokerConnection>();
    broker->host = "127.0.0.1";
    broker->clientId = "runtime";
    broker->port = brokerPort;
    broker->subscriptions.push_back(inConfig);
    configuration->brokers.push_back(broker);

    WebSettings settings;
    settings.apiEnabled = settings.mqttEnabled = true;
    settings.mqttConfiguration = configuration;
    record = WebServerInstance::Create();
    LwsServer::Create(*record, settings);
    server = boost::dynamic_pointer_cast<LwsServer>(record->httpServer);
    Manager().SetTagWriter([this](const rapidjson::Value& value, std::int32_t tagId) {
      if (SetTagFromJson(value, tagId) && ++applied == kMessages) {
        std::lock_guard<std::mutex> lock(appliedLock);
        allApplied.notify_all();
      }
    });
    server->Start(nullptr, 0, "", "", "");
  }
  ~Runtime() {
    WebServerInstance::Stop();
    ValueStoreAbs::Install(nullptr);
  }
  MqttManager& Manager() {
    return dynamic_cast<MqttManager&>(*dynamic_cast<ApiService&>(*record->apiMqttService).GetMqttManager());
  }
  bool WaitConnected() {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!Manager().GetBroker(0).IsConnected() && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The subscription follows the acceptance.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Manager().GetBroker(0).IsConnected();
  }
};

double Rate(const std::vector<double>& seconds) { return kMessages / Bench::Median(seconds); }

// CPU seconds of every thread of this process so far.
double ProcessCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

// kMessages payloads {"a":<n>} to the topic, as one buffer of packets.
Bytes Payloads(const std::string& topic) {
  Bytes packets;
  for (int i = 0; i < kMessages; ++i) {
    const Bytes one = Publish(topic, "{\"a\":" + std::to_string(i) + "}");
    packets.insert(packets.end(), one.begin(), one.end());
  }
  return packets;
}

// The runtime's client's CPU time per message it receives on its topic and
// writes into its tag.
double ClientCpuPerMessage(Runtime& runtime, std::uint16_t port) {
  PlainClient publisher(port, "cpu-in");
  const Bytes packets = Payloads("bench/in");
  runtime.applied.store(0);
  const double before = ProcessCpuSeconds();
  publisher.Write(packets);
  {
    std::unique_lock<std::mutex> lock(runtime.appliedLock);
    runtime.allApplied.wait_for(lock, std::chrono::seconds(60), [&] { return runtime.applied.load() >= kMessages; });
  }
  const double cpu = ProcessCpuSeconds() - before;
  if (runtime.applied.load() < kMessages)
    std::fprintf(stderr, "mqtt bench: %d of %d applied\n", runtime.applied.load(), kMessages);
  return cpu / kMessages;
}

// A plain subscriber's CPU time per message: its socket read, the packet's
// parse, the payload parsed with rapidjson and its value stored into a tag
// of the same kind as the runtime's.
double PlainCpuPerMessage(std::uint16_t port) {
  NumericValue<std::int32_t> tag(0);
  PlainClient subscriber(port, "plain-cpu");
  subscriber.SubscribeTo("bench/plain");
  PlainClient publisher(port, "plain-cpu-pub");
  const Bytes packets = Payloads("bench/plain");
  const double before = ProcessCpuSeconds();
  publisher.Write(packets);
  int stored = 0;
  while (stored < kMessages) {
    if (subscriber.ReadPacket() != 3) break;
    const Bytes& body = subscriber.Body();
    if (body.size() < 2) break;
    const std::size_t topic = 2 + ((std::size_t(body[0]) << 8) | body[1]);
    rapidjson::Document json;
    json.Parse(reinterpret_cast<const char*>(body.data()) + topic, body.size() - topic);
    if (json.IsObject()) {
      const auto member = json.FindMember("a");
      if (member != json.MemberEnd() && member->value.IsInt() && tag.Set(member->value.GetInt())) ++stored;
    }
  }
  const double cpu = ProcessCpuSeconds() - before;
  if (stored < kMessages)
    std::fprintf(stderr, "mqtt bench: %d of %d stored by the plain subscriber\n", stored, kMessages);
  return cpu / kMessages;
}

void PrintFigure(const std::string& name, double ours, double baseline, double target) {
  std::printf("%s\n", Bench::FigureLine(name, baseline > 0 ? ours / baseline : 0, {ours, "msg/s"}, {baseline, "msg/s"},
                                        ">=", target)
                          .c_str());
}

}  // namespace

int main() {
  Fixtures::MosquittoBroker broker;
  if (!broker.Start()) {
    std::fprintf(stderr, "mqtt bench: mosquitto does not start\n");
    return 1;
  }
  Runtime runtime(broker.Port());
  if (!runtime.WaitConnected()) {
    std::fprintf(stderr, "mqtt bench: the runtime does not connect\n");
    return 1;
  }
  std::vector<double> ours, plain, applied, received;
  const std::string payload = "{\"t\":21}";
  for (int round = 0; round < kRounds; ++round) {
    {
      Counter counter(broker.Port(), "bench/out");
      const auto start = Clock::now();
      for (int i = 0; i < kMessages; ++i) runtime.Manager().SendMessage(0);
      if (!counter.WaitFor(kMessages, 60)) std::fprintf(stderr, "mqtt bench: %d of ours\n", counter.count.load());
      ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    {
      Counter counter(broker.Port(), "bench/out");
      PlainClient publisher(broker.Port(), "plain-pub");
      const Bytes packet = Publish("bench/out", payload);
      const auto start = Clock::now();
      for (int i = 0; i < kMessages; ++i) publisher.Write(packet);
      if (!counter.WaitFor(kMessages, 60)) std::fprintf(stderr, "mqtt bench: %d plain\n", counter.count.load());
      plain.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    {
      Counter counter(broker.Port(), "bench/in");
      PlainClient publisher(broker.Port(), "plain-in");
      Bytes packets;
      for (int i = 0; i < kMessages; ++i) {
        const Bytes one = Publish("bench/in", "{\"a\":" + std::to_string(i) + "}");
        packets.insert(packets.end(), one.begin(), one.end());
      }
      runtime.applied.store(0);
      const auto start = Clock::now();
      publisher.Write(packets);
      const bool both = counter.WaitFor(kMessages, 60);
      const double plainSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      const auto end = Clock::now() + std::chrono::seconds(60);
      while (runtime.applied.load() < kMessages && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (!both || runtime.applied.load() < kMessages)
        std::fprintf(stderr, "mqtt bench: %d applied, %d received\n", runtime.applied.load(), counter.count.load());
      applied.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      received.push_back(plainSeconds);
    }
  }
  PrintFigure("MQTT outgoing messages published vs a plain socket publisher", Rate(ours), Rate(plain), 0.5);
  PrintFigure("MQTT received messages applied to tags vs a plain socket subscriber", Rate(applied), Rate(received),
              0.5);
  // The client's own cost per message, in turn with the plain one's.
  std::vector<double> clientCpu, plainCpu;
  for (int round = 0; round < kRounds; ++round) {
    clientCpu.push_back(ClientCpuPerMessage(runtime, broker.Port()));
    plainCpu.push_back(PlainCpuPerMessage(broker.Port()));
  }
  const double c = Bench::Median(clientCpu), p = Bench::Median(plainCpu);
  std::printf("%s\n", Bench::FigureLine("MQTT client CPU time per message received and written to its tag vs a "
                                        "plain subscriber's parse and store of the same",
                                        p > 0 ? c / p : 0, Bench::Duration(c), Bench::Duration(p), "<=", 2)
                          .c_str());
  return 0;
}
