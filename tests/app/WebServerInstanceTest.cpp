// The process-wide web server record: creation, the stop order of its
// parts, and a service thread that outlives the stop wait.
#include "web/WebServerInstance.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WebInterface;

// The fakes below append to this one list, so calls to different parts can be compared as a single
// sequence. It is global and has to be cleared before each test.
std::vector<std::string> g_calls;

// Records the wait it is given, which shows that the record passes its configured stop wait on to
// the HTTP server. Its destructor logs too, so stopping and releasing appear as separate steps.
struct Http : HttpServerAbs {
  bool Stop(uint32_t wait) override {
    g_calls.push_back("http.stop " + std::to_string(wait));
    return true;
  }
  void Configure(const std::string&, const std::string&, uint32_t) override {}
  bool Start(VisuServiceAbs*, uint16_t, const std::string&, const std::string&, const std::string&) override {
    return true;
  }
  ~Http() override { g_calls.push_back("http.gone"); }
};
struct Api : ApiMqttServiceAbs {
  void Stop() override { g_calls.push_back("api.stop"); }
  ~Api() override { g_calls.push_back("api.gone"); }
};
struct Visu : VisuServiceAbs {
  void DisconnectAll() override { g_calls.push_back("visu.disconnect"); }
  void Configure(const Settings&) override {}
  bool Start(const std::string&) override { return true; }
  ~Visu() override { g_calls.push_back("visu.gone"); }
};

class WebServerRecord : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  // The record and its stop wait belong to the process, so both are put back here. Stop runs
  // first, while the wait chosen by the test still applies; 30000 is the value the other tests
  // expect to see.
  void TearDown() override {
    WebServerInstance::Stop();
    WebServerInstance::SetStopWaitMs(30000);
  }
};

TEST_F(WebServerRecord, NoRecordMeansNothingToStop) {
  EXPECT_EQ(nullptr, WebServerInstance::Get());
  WebServerInstance::Stop();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(WebServerRecord, StopsPartsInOrderThenReleasesThem) {
  WebServerInstance* record = WebServerInstance::Create();
  EXPECT_EQ(record, WebServerInstance::Get());
  EXPECT_FALSE(record->httpServer || record->apiMqttService || record->visuService);
  // The parts are handed over without keeping a reference here. The record is then their sole
  // owner, and the "gone" entries show the moment it lets go of them.
  record->httpServer = boost::make_shared<Http>();
  record->apiMqttService = boost::make_shared<Api>();
  record->visuService = boost::make_shared<Visu>();
  WebServerInstance::Stop();
  EXPECT_EQ(nullptr, WebServerInstance::Get());
  // All parts are stopped before the first one is released. The HTTP server is stopped last and
  // also released last, after the services it may still be using.
  const std::vector<std::string> expected = {"api.stop", "visu.disconnect", "http.stop 30000",
                                             "api.gone", "visu.gone",       "http.gone"};
  EXPECT_EQ(expected, g_calls);
  g_calls.clear();
  WebServerInstance::Stop();
  EXPECT_TRUE(g_calls.empty());
}

// A part that was not set is an empty pointer and is passed over; the order of the remaining parts
// stays the same.
TEST_F(WebServerRecord, DaemonRecordWithoutApiSkipsIt) {
  WebServerInstance* record = WebServerInstance::Create();
  record->httpServer = boost::make_shared<Http>();
  record->visuService = boost::make_shared<Visu>();
  WebServerInstance::Stop();
  const std::vector<std::string> expected = {"visu.disconnect", "http.stop 30000", "visu.gone", "http.gone"};
  EXPECT_EQ(expected, g_calls);
}

TEST_F(WebServerRecord, SecondCreateStopsTheEarlierRecord) {
  WebServerInstance* first = WebServerInstance::Create();
  first->apiMqttService = boost::make_shared<Api>();
  // Create ends the earlier record before it returns, including the release of its parts, so there
  // is at most one record at a time.
  WebServerInstance* second = WebServerInstance::Create();
  EXPECT_EQ(second, WebServerInstance::Get());
  const std::vector<std::string> expected = {"api.stop", "api.gone"};
  EXPECT_EQ(expected, g_calls);
}

// A server whose service thread keeps reading the server's state after the
// stop wait ran out: the server must stay alive until the thread ends.
std::atomic<int> g_slowServersDestroyed{0};

class SlowServer : public HttpServerAbs {
 public:
  SlowServer()
      : m_thread([this] {
          while (!m_released.load()) {
            ++m_reads;  // uses the server's own state
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  // The flag has to be set before the join, because the loop ends on nothing else and the join
  // would wait forever. Without the join, destroying a running std::thread would terminate the
  // process.
  ~SlowServer() override {
    ++g_slowServersDestroyed;
    m_released.store(1);
    m_thread.join();
  }
  // False tells the record that the thread is still running, which makes it keep the server
  // instead of releasing it.
  bool Stop(uint32_t) override { return false; }  // the thread did not end in time
  void Configure(const std::string&, const std::string&, uint32_t) override {}
  bool Start(VisuServiceAbs*, uint16_t, const std::string&, const std::string&, const std::string&) override {
    return true;
  }
  void Release() { m_released.store(1); }

 private:
  std::atomic<int> m_released{0};
  std::atomic<long> m_reads{0};
  // Declared last because members are initialised in order of declaration: the thread starts
  // reading the two atomics at once, so they must exist already.
  std::thread m_thread;
};

TEST_F(WebServerRecord, ServerOutlivingTheWaitIsNotDestroyed) {
  WebServerInstance::SetStopWaitMs(5);
  // The count covers the whole process, so the test compares it with its earlier value and not
  // with zero.
  const unsigned before = WebServerInstance::GetRetainedServerCount();
  WebServerInstance* record = WebServerInstance::Create();
  auto server = boost::make_shared<SlowServer>();
  boost::weak_ptr<SlowServer> watch = server;
  record->httpServer = server;
  // Dropping the local reference leaves the record as the owner. If the server is still alive
  // after Stop, it was kept on purpose and not by this test.
  server.reset();
  WebServerInstance::Stop();
  EXPECT_EQ(nullptr, WebServerInstance::Get());
  EXPECT_EQ(0, g_slowServersDestroyed.load());
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(before + 1, WebServerInstance::GetRetainedServerCount());
  boost::shared_ptr<SlowServer> kept = watch.lock();
  ASSERT_TRUE(kept);
  // Lets the thread leave its loop. The server itself stays retained, since only the temporary
  // reference in kept is given up here.
  kept->Release();
}

}  // namespace
