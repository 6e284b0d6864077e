// What the printer reaches of the runtime: the alarm history as printed
// rows, taken on the GUI thread while the print job waits, and no screen to
// print while no GUI runner draws one.
#include "AppTestSupport.h"

#include "alarm/ServiceAbs.h"
#include "app/factory/DeviceHosts.h"
#include "app/project/Project.h"
#include "sysmsg/SystemMessage.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The kept history of the test: one entry per origin.
class KeptEntries : public Alarm::ServiceAbs {
 public:
  KeptEntries() : ServiceAbs(nullptr, nullptr) {}
  int AppendEntry(const Alarm::Alarm&) override { return 1; }
  void AcknowledgeAll(bool) override {}
  void Acknowledge(const Alarm::Alarm&) override {}
  void UpdateIndicators() override {}
  void ClearAllHistory() override {}
  void Start() override {}
  bool ClearHistory(const std::vector<std::uint8_t>&) override { return false; }
  bool LoadHistory(bool) override { return false; }
  void ClearSysHistory() override {}
  void GetKeptEntries(Alarm::AlarmContainer& out) const override { out = entries; }
  std::string GetText(const Alarm::Alarm& entry) const override {
    return "Project alarm " + std::to_string(entry.GetNumber());
  }
  Alarm::AlarmContainer entries;
};

class PrinterHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTest::DeviceDir();
    project.reset(new Project(false, false, false, false, &mode));
    project->SetDisplayWidth(800);
    project->SetDisplayHeight(480);
  }
  // Runs the call on a job thread while this thread serves the work queue.
  template <class Call>
  void OnJobThread(Call call) {
    std::atomic<bool> done{false};
    std::thread job([&] {
      call();
      done = true;
    });
    while (!done) KPN::Utility::WorkQueue::Instance().ProcessPending();
    job.join();
  }

  int mode = 0;
  std::unique_ptr<Project> project;
};

TEST_F(PrinterHostTest, HistoryRowsComeFromTheKeptEntries) {
  auto alarms = boost::make_shared<KeptEntries>();
  Alarm::Alarm projectEntry(7, 1234, 0, Alarm::Alarm::StateActive);
  projectEntry.SetSequence(42);
  alarms->entries.push_back(projectEntry);
  alarms->entries.push_back(Alarm::Alarm::MakeSystemEntry(0, 24, 99));
  project->SetAlarmService(alarms);
  Factory::PrinterHost host(*project);

  std::vector<KPN::Print::HistoryLine> lines;
  OnJobThread([&] { host.GetHistory(lines); });
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(alarms->entries[0].GetStateChar()[0], lines[0].state);
  EXPECT_EQ(42u, lines[0].number);  // a project entry prints its sequence
  EXPECT_EQ(1234u, lines[0].time);
  EXPECT_EQ("Project alarm 7", lines[0].text);
  EXPECT_EQ(24u, lines[1].number);  // a system entry its message number
  EXPECT_EQ(99u, lines[1].time);
  EXPECT_EQ(SystemMessage::GetText(24), lines[1].text);
}

TEST_F(PrinterHostTest, NoAlarmServiceNoHistoryAndNoRunnerNoScreen) {
  Factory::PrinterHost host(*project);
  std::vector<KPN::Print::HistoryLine> lines(1);
  OnJobThread([&] { host.GetHistory(lines); });
  EXPECT_TRUE(lines.empty());
  bool screen = true;
  OnJobThread([&] { screen = host.HasCurrentScreen(); });
  EXPECT_FALSE(screen);
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool read = true;
  OnJobThread([&] { read = host.ReadScreen(width, height, rgba); });
  EXPECT_FALSE(read);
  EXPECT_TRUE(rgba.empty());
}

}  // namespace
