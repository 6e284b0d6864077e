#include "AlarmTestSupport.h"

#include "alarm/AlarmTextService.h"
#include "alarm/FileSaver.h"
#include "alarm/History.h"
#include "alarm/ServiceBackend.h"
#include "alarm/ServiceKVB.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

typedef ::Alarm::Alarm Entry;

namespace {

// The web side's requests, recorded; each answered with a set byte.
class ScriptedRpc : public Alarm::RpcKVB {
 public:
  ScriptedRpc() : Alarm::RpcKVB(boost::shared_ptr<Q2Q::RpcClient>(), 0, boost::shared_ptr<ValueStoreAbs>()) {}
  std::uint8_t AppendEntry(const Entry& entry) override {
    calls.push_back("append " + std::string(1, entry.GetStateCode()));
    return answer;
  }
  int UpdateIndicators() override {
    calls.push_back("indicators");
    return 0;
  }
  std::uint8_t LoadHistory(bool) override {
    calls.push_back("load");
    return answer;
  }
  int ClearAllHistory() override {
    calls.push_back("clear all");
    return 2;
  }
  std::vector<std::string> calls;
  std::uint8_t answer = 1;
};

class Log : public Alarm::UserLogAbs {
 public:
  void ReportAlarm(const Entry&) override { lines.push_back("alarm"); }
  void RecordEvent(int event) override { lines.push_back("event " + std::to_string(event)); }
  std::vector<std::string> lines;
};

class WebServiceTest : public ::testing::Test {
 protected:
  WebServiceTest() : tags(3) {
    for (int k = 0; k < 3; ++k) tags.Configure(k, true, true, true);
    auto history = boost::make_shared<Alarm::History>(boost::make_shared<Alarm::FlashHistoryNull>(), 3, 20);
    backend =
        boost::make_shared<Alarm::ServiceBackend>(history, boost::shared_ptr<Alarm::FileSaver>(),
                                                  Alarm::ServiceBackend::EventNotifier(), 0, false, nullptr, nullptr);
    service = boost::make_shared<Alarm::ServiceKVB>(backend, boost::shared_ptr<Alarm::AlarmTextService>(), rpc);
    service->SetUserLog(log);
  }
  AlarmTest::TagStore tags;
  boost::shared_ptr<ScriptedRpc> rpc = boost::make_shared<ScriptedRpc>();
  boost::shared_ptr<Log> log = boost::make_shared<Log>();
  boost::shared_ptr<Alarm::ServiceBackend> backend;
  boost::shared_ptr<Alarm::ServiceKVB> service;
};

}  // namespace

TEST_F(WebServiceTest, AcknowledgeAllSendsOneAppendPerAlarmThenOneUpdate) {
  Alarm::AlarmContainer copy;
  for (std::uint32_t k = 0; k < 3; ++k)
    copy.push_back(Entry(&tags.Alarm(k), 10 + k, Entry::KindWent | Entry::KindCame));
  copy[0].SetState(Entry::StateInactive | Entry::StateLinked);
  copy[1].SetState(Entry::StateInactive | Entry::StateLinked);
  copy[2].SetState(Entry::StateActive);
  backend->SetEntries(copy);
  service->AcknowledgeAll(false);
  EXPECT_EQ(rpc->calls, (std::vector<std::string>{"append X", "append X", "indicators"}));
  // The local copy changes only by the runtime's pushes.
  EXPECT_EQ(service->GetEntryCount(), 3u);
  EXPECT_EQ(log->lines.size(), 2u);
}

TEST_F(WebServiceTest, RefusedRequestsChangeNothing) {
  rpc->answer = 0;
  EXPECT_EQ(service->AppendEntry(Entry(&tags.Alarm(0), 1, Entry::KindCame)), 1);
  EXPECT_TRUE(log->lines.empty());
  EXPECT_FALSE(service->LoadHistory(true));
  EXPECT_EQ(rpc->calls, (std::vector<std::string>{"append 1", "load"}));
  // Clearing logs its event before the request, whatever the answer.
  service->ClearAllHistory();
  EXPECT_EQ(log->lines, (std::vector<std::string>{"event 7"}));
}
