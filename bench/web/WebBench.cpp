// The web server's figures:
// - "/API" requests per second reading 100 tags, against a plain
//   libwebsockets server that answers the same requests with a fixed body
//   of the same size (keep-alive HTTP over the loopback, one client);
// - "/API" gets of all tags of a folder of 1,000, 10,000 and 100,000 tags
//   against the same plain server, and how the time grows with the tags;
// - "/API" writes of 1,000 tags against the same plain server;
// - the hyp push latency after a PLC change, against half the PLC's update
//   cycle plus one pass of the server's service loop: a simulated PLC
//   stores its changes into the tag once per cycle, the hyp session pushes
//   the new value to a WebSocket client.
#include "bench/SummaryReporter.h"

#include "project/values/NumericValue.h"
#include "project/values/ValueStoreAbs.h"
#include "project/web/HypTagTree.h"
#include "project/web/WebServerSettings.h"
#include "tests/fixtures/TestValueStore.h"
#include "tests/fixtures/WsClient.h"
#include "web/api/ApiRequestHandler.h"
#include "web/api/ApiService.h"
#include "web/server/LwsHandlerAbs.h"
#include "web/server/LwsServer.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/make_shared.hpp>

#include <libwebsockets.h>
#include <openssl/evp.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WebInterface;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
typedef std::chrono::steady_clock Clock;

constexpr int kTags = 100;
// The pieces the plain server sends a long answer in, as the runtime does.
constexpr std::size_t kSendChunk = 64 * 1024;

HypProfile Profile() {
  HypProfile profile;
  profile.index = 0;
  profile.name = "op";
  profile.salt.assign(16, 7);
  profile.keyHash.resize(16);
  PKCS5_PBKDF2_HMAC_SHA1("k1", 2, profile.salt.data(), 16, 100, 16, profile.keyHash.data());
  return profile;
}

// 100 int32 tags, each under a node of its own that "op" may read and write.
struct Tags {
  Fixtures::TestValueStore store;
  std::vector<NumericValue<std::int32_t>*> values;
  boost::shared_ptr<HypTagTree> tree = boost::make_shared<HypTagTree>();
  Tags() {
    store.InsertBucket(0, 0, 4096);
    ValueStoreAbs::Install(&store);
    for (int i = 0; i < kTags; ++i) {
      auto* value = new NumericValue<std::int32_t>(1000000 + i);
      store.SetValue(std::uint32_t(i), KPN::Utility::OptionalOwner<Value>::Own(value));
      values.push_back(value);
      tree->AddNode(i, std::uint32_t(i), HypTagNode::NoParent, 1);
      tree->SetRights(std::uint32_t(i), 0, true, true);
    }
    tree->AddProfile(Profile());
  }
  ~Tags() { ValueStoreAbs::Install(nullptr); }
};

// A folder of tags 0 .. count-1 (node ids as the tag ids), the folder's
// node id the count; "op" may read and write them all.
struct FolderTags {
  Fixtures::TestValueStore store;
  boost::shared_ptr<HypTagTree> tree = boost::make_shared<HypTagTree>();
  int count;
  explicit FolderTags(int n) : count(n) {
    store.InsertBucket(0, 0, std::uint32_t(n));
    ValueStoreAbs::Install(&store);
    tree->AddNode(HypTagNode::Folder, std::uint32_t(n), HypTagNode::NoParent, 1);
    tree->SetRights(std::uint32_t(n), 0, true, true);
    for (int i = 0; i < n; ++i) {
      store.SetValue(std::uint32_t(i),
                     KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<std::int32_t>(1000000 + i)));
      tree->AddNode(i, std::uint32_t(i), n, 1);
      tree->SetRights(std::uint32_t(i), 0, true, true);
    }
    tree->AddProfile(Profile());
  }
  ~FolderTags() { ValueStoreAbs::Install(nullptr); }
};

// The runtime's web server with its "/API" handler.
struct OurServer {
  boost::shared_ptr<ApiService> api = boost::make_shared<ApiService>();
  boost::shared_ptr<LwsServer> server = boost::make_shared<LwsServer>();
  explicit OurServer(const boost::shared_ptr<HypTagTree>& tree) {
    WebSettings settings;
    settings.apiEnabled = true;
    settings.tagTree = tree;
    api->Init(settings);
    server->AddHandler(api->CreateRequestHandler(*server, "/API"));
    server->Start(nullptr, 0, "", "", "");
  }
  ~OurServer() { server->Stop(5000); }
  uint16_t Port() const { return server->GetPort(); }
};

// A plain libwebsockets server: the whole body is read, then the fixed
// answer goes out with the same headers.
struct PlainServer {
  static std::string body;
  lws_context* context = nullptr;
  lws_vhost* host = nullptr;
  std::atomic<bool> run{true};
  std::thread thread;

  static int Callback(lws* wsi, lws_callback_reasons reason, void*, void*, size_t) {
    if (reason == LWS_CALLBACK_HTTP) {
      char method[8] = {0};
      return lws_hdr_total_length(wsi, WSI_TOKEN_POST_URI) > 0 ? 0 : Answer(wsi, method);
    }
    if (reason == LWS_CALLBACK_HTTP_BODY_COMPLETION) return Answer(wsi, nullptr);
    return 0;
  }
  // The answer's bytes are ready before the first request, with the room
  // libwebsockets wants in front of them: an answer is its header and one
  // write of those bytes, no block taken and nothing copied per request
  // (a fresh block of megabytes per answer made the baseline's time swing
  // with the cost of its first touch).
  static void Prepare() {
    prepared.assign(LWS_PRE + body.size(), 0);
    std::memcpy(prepared.data() + LWS_PRE, body.data(), body.size());
  }
  static int Answer(lws* wsi, char*) {
    unsigned char header[LWS_PRE + 512];
    unsigned char* start = header + LWS_PRE;
    unsigned char* p = start;
    unsigned char* end = start + 512;
    static const unsigned char origin[] = "access-control-allow-origin:";
    if (lws_add_http_common_headers(wsi, HTTP_STATUS_OK, "text/html", body.size(), &p, end) ||
        lws_add_http_header_by_name(wsi, origin, reinterpret_cast<const unsigned char*>("*"), 1, &p, end) ||
        lws_finalize_write_http_header(wsi, start, &p, end))
      return 1;
    if (!body.empty() && lws_write(wsi, prepared.data() + LWS_PRE, body.size(), LWS_WRITE_HTTP_FINAL) < 0) return 1;
    return lws_http_transaction_completed(wsi) ? -1 : 0;
  }
  static std::vector<unsigned char> prepared;

  PlainServer() {
    Prepare();
    static const lws_protocols protocols[] = {{"http", &Callback, 0, 0, 0, nullptr, kSendChunk},
                                              {nullptr, nullptr, 0, 0, 0, nullptr, 0}};
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
    context = lws_create_context(&info);
    info.port = 0;
    info.protocols = protocols;
    host = lws_create_vhost(context, &info);
    thread = std::thread([this] {
      while (run) lws_service(context, 0);
    });
  }
  ~PlainServer() {
    run = false;
    lws_cancel_service(context);
    thread.join();
    lws_context_destroy(context);
  }
  uint16_t Port() const { return uint16_t(lws_get_vhost_listen_port(host)); }
};
std::string PlainServer::body;
std::vector<unsigned char> PlainServer::prepared;

// One keep-alive client that posts the same request again and again.
struct Client {
  asio::io_context io;
  beast::tcp_stream stream{io};
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  explicit Client(uint16_t port, const std::string& body) {
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    request = http::request<http::string_body>(http::verb::post, "/API", 11);
    request.set(http::field::host, "127.0.0.1");
    request.body() = body;
    request.prepare_payload();
  }
  std::string Post() {
    http::write(stream, request);
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response.body();
  }
};

double RequestsPerSecond(Client& client, int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) client.Post();
  return count / std::chrono::duration<double>(Clock::now() - start).count();
}

std::string GetRequest() {
  std::string body = R"({"profile":"op","key":"k1","get":[)";
  for (int i = 0; i < kTags; ++i) body += (i ? "," : "") + std::to_string(i);
  return body + "]}";
}

void PrintFigure(const std::string& name, double ratio, Bench::Quantity ours, Bench::Quantity baseline, const char* op,
                 double target) {
  std::printf("%s\n", Bench::FigureLine(name, ratio, ours, baseline, op, target).c_str());
}

void ApiRequests(Tags& tags) {
  OurServer ours(tags.tree);
  const std::string request = GetRequest();
  Client ourClient(ours.Port(), request);
  PlainServer::body = ourClient.Post();
  PlainServer plain;
  Client plainClient(plain.Port(), request);
  if (plainClient.Post() != PlainServer::body) std::fprintf(stderr, "the plain answer differs\n");
  RequestsPerSecond(ourClient, 200);
  RequestsPerSecond(plainClient, 200);
  // Short rounds of both servers side by side, the order changing from
  // round to round: on a shared machine the load changes within seconds,
  // and the ratio of two neighbouring rounds sees the same load. The
  // figure is the median of those ratios. Each round also times the
  // interface's own processing (parse, key check, reads, reply text)
  // without any HTTP, which splits the time one request takes beyond the
  // plain server's into that processing and the rest (the server's HTTP
  // side, the service loop, the scheduling of its thread).
  std::vector<double> ourRates, plainRates, ratios, processing, rest;
  for (int round = 0; round < 35; ++round) {
    const bool oursFirst = round % 2 == 0;
    const double first = RequestsPerSecond(oursFirst ? ourClient : plainClient, 200);
    const double second = RequestsPerSecond(oursFirst ? plainClient : ourClient, 200);
    ourRates.push_back(oursFirst ? first : second);
    plainRates.push_back(oursFirst ? second : first);
    ratios.push_back(ourRates.back() / plainRates.back());
    const auto start = Clock::now();
    for (int i = 0; i < 200; ++i) {
      ApiReply reply;
      ours.api->ProcessRequest(request, reply);
    }
    processing.push_back(std::chrono::duration<double>(Clock::now() - start).count() / 200);
    rest.push_back(1 / ourRates.back() - 1 / plainRates.back() - processing.back());
  }
  const double our = Bench::Median(ourRates), base = Bench::Median(plainRates);
  PrintFigure("/API requests reading 100 tags vs a plain libwebsockets server", Bench::Median(ratios), {our, "req/s"},
              {base, "req/s"}, ">=", 0.5);
  std::printf("/API processing of one request without HTTP: %.1f us\n", Bench::Median(processing) * 1e6);
  std::printf("/API time of one request beyond the plain server's less the processing: %.1f us\n",
              Bench::Median(rest) * 1e6);
}

// The seconds one request takes at our server and at the plain server
// answering with our answer's bytes: medians over short rounds of both,
// side by side, the order changing from round to round; the ratio is the
// median of the rounds' ratios (plain time ÷ ours).
// Each round also times the interface's own processing of the request
// without any HTTP.
struct SideBySide {
  double ours, plain, ratio, processing;
};

SideBySide Compare(const boost::shared_ptr<HypTagTree>& tree, const std::string& request, int perRound, int rounds,
                   std::size_t* answerBytes = nullptr) {
  OurServer ours(tree);
  Client ourClient(ours.Port(), request);
  PlainServer::body = ourClient.Post();
  if (answerBytes) *answerBytes = PlainServer::body.size();
  PlainServer plain;
  Client plainClient(plain.Port(), request);
  if (plainClient.Post() != PlainServer::body) std::fprintf(stderr, "the plain answer differs\n");
  RequestsPerSecond(ourClient, perRound);
  RequestsPerSecond(plainClient, perRound);
  std::vector<double> ourTimes, plainTimes, ratios, processing;
  // One reply for all the processing without HTTP, as the server keeps one.
  ApiReply reply;
  for (int round = 0; round < rounds; ++round) {
    const bool oursFirst = round % 2 == 0;
    const double first = 1 / RequestsPerSecond(oursFirst ? ourClient : plainClient, perRound);
    const double second = 1 / RequestsPerSecond(oursFirst ? plainClient : ourClient, perRound);
    ourTimes.push_back(oursFirst ? first : second);
    plainTimes.push_back(oursFirst ? second : first);
    ratios.push_back(plainTimes.back() / ourTimes.back());
    const auto start = Clock::now();
    for (int i = 0; i < perRound; ++i) ours.api->ProcessRequest(request, reply);
    processing.push_back(std::chrono::duration<double>(Clock::now() - start).count() / perRound);
  }
  return {Bench::Median(ourTimes), Bench::Median(plainTimes), Bench::Median(ratios), Bench::Median(processing)};
}

std::string Number(int n) {
  std::string text = std::to_string(n);
  for (int at = int(text.size()) - 3; at > 0; at -= 3) text.insert(std::size_t(at), ",");
  return text;
}

// Gets of a whole folder of tags, and writes of a thousand tags.
void ApiManyTags() {
  const int sizes[] = {1000, 10000, 100000};
  double ourTimes[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const int n = sizes[i];
    FolderTags tags(n);
    const std::string request = R"({"profile":"op","key":"k1","get":[)" + std::to_string(n) + "]}";
    std::size_t bytes = 0;
    const SideBySide side = Compare(tags.tree, request, std::max(3, 200000 / n / 2), 21, &bytes);
    ourTimes[i] = side.ours;
    if (n == 1000)
      std::printf("/API get of all 1,000 tags vs a plain libwebsockets server: %.3f ratio\n", side.ratio);
    else
      PrintFigure("/API get of all " + Number(n) + " tags vs a plain libwebsockets server", side.ratio,
                  Bench::Duration(side.ours), Bench::Duration(side.plain), ">=", 0.3);
    std::printf("/API answer of a get of all %s tags: %zu bytes\n", Number(n).c_str(), bytes);
    std::printf("/API processing of a get of all %s tags without HTTP: %.1f us\n", Number(n).c_str(),
                side.processing * 1e6);
  }
  // The time per tag stays when the tags grow: the exponent of the
  // growth from 1,000 to 100,000 tags, against linear growth from the
  // 1,000-tag time.
  const double exponent = std::log(ourTimes[2] / ourTimes[0]) / std::log(100.0);
  PrintFigure("/API get of all tags, growth exponent from 1,000 to 100,000 tags vs linear", exponent,
              Bench::Duration(ourTimes[2]), Bench::Duration(ourTimes[0] * 100), "<=", 1.05);

  FolderTags tags(1000);
  std::string request = R"({"profile":"op","key":"k1","set":{)";
  for (int i = 0; i < 1000; ++i) request += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(7 + i);
  request += "}}";
  const SideBySide side = Compare(tags.tree, request, 50, 21);
  PrintFigure("/API write of 1,000 tags vs a plain libwebsockets server", side.ratio, Bench::Duration(side.ours),
              Bench::Duration(side.plain), ">=", 0.3);
  std::printf("/API processing of a write of 1,000 tags without HTTP: %.1f us\n", side.processing * 1e6);
}

// The simulated PLC: its program changes a word at any moment; the
// communication stores the word into the tag once per update cycle.
struct SimulatedPlc {
  std::atomic<std::int32_t> word{0};
  std::atomic<bool> run{true};
  NumericValue<std::int32_t>& tag;
  std::chrono::milliseconds cycle;
  std::thread thread;
  SimulatedPlc(NumericValue<std::int32_t>& t, std::chrono::milliseconds c) : tag(t), cycle(c) {
    thread = std::thread([this] {
      auto next = Clock::now();
      while (run) {
        next += cycle;
        std::this_thread::sleep_until(next);
        tag.Set(int(word.load()));
      }
    });
  }
  ~SimulatedPlc() {
    run = false;
    thread.join();
  }
};

// Counts passes of the service loop to time one of them.
struct PassClock : LwsHandlerAbs {
  std::atomic<long> passes{0};
  void OnService() override { ++passes; }
};

void PushLatency(Tags& tags) {
  const std::chrono::milliseconds cycle(20);
  OurServer ours(tags.tree);
  Fixtures::WsClient ws(ours.Port(), "hyp-protocol", false);
  std::vector<std::uint8_t> login = {0, 1, 0, 2, 'o', 'p', 0, 2, 'k', '1'}, reply;
  ws.SendBinary(login);
  ws.Read(reply);
  ws.SendBinary({0, 5, 0, 1, 0, 0, 0, 0});
  ws.Read(reply);
  SimulatedPlc plc(*tags.values[0], cycle);
  std::mt19937 random(5);
  std::vector<double> latencies;
  for (int i = 1; i <= 60; ++i) {
    // Changes at any phase of the cycle.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    const auto changed = Clock::now();
    plc.word = i;
    for (;;) {
      if (!ws.Read(reply, 2000)) break;
      if (reply.size() == 12 && reply[11] == std::uint8_t(i)) break;
    }
    latencies.push_back(std::chrono::duration<double>(Clock::now() - changed).count());
  }
  // One pass of the service loop, woken from another thread.
  LwsServer server;
  const boost::shared_ptr<PassClock> clock = boost::make_shared<PassClock>();
  server.AddHandler(clock);
  server.Start(nullptr, 0, "", "", "");
  std::vector<double> passes;
  for (int i = 0; i < 50; ++i) {
    const long before = clock->passes;
    const auto start = Clock::now();
    server.Wake();
    while (clock->passes == before) std::this_thread::yield();
    passes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  server.Stop(5000);
  const double latency = Bench::Median(latencies);
  const double baseline = std::chrono::duration<double>(cycle).count() / 2 + Bench::Median(passes);
  PrintFigure("hyp push latency after a PLC change vs half the update cycle plus one service pass", latency / baseline,
              Bench::Duration(latency), Bench::Duration(baseline), "<=", 1.5);
}

}  // namespace

int main() {
  {
    Tags tags;
    ApiRequests(tags);
    PushLatency(tags);
  }
  ApiManyTags();
  return 0;
}
