/*
 * Checks the tool's controller from the start of a run to the saved report, against simulated PLCs
 * set up from a private comm.ini. A run works on its own thread and posts its notices to the
 * process-wide work queue, so its end shows only once the test thread drains that queue; Pump does
 * this until a condition holds. RecordingView keeps what the controller displays, and the fixture
 * gathers message box texts instead of showing them. Tests of stops and timeouts hold up a read
 * through ini entries.
 */
#include "tests/tool/ToolFixture.h"

#include "tool/SystemMessageObserver.h"
#include "tool/TestController.h"

#include "sysmsg/CommunicationErrorObserver.h"
#include "sysmsg/SystemMessage.h"
#include "utility/ShowMessageBox.h"
#include "utility/WorkQueue.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using namespace tooltest;
using TagProbe::RunState;
using TagProbe::TestController;

namespace {

// Stores each call's argument and answers the controller's questions from plain fields that a test
// may change between calls.
class RecordingView : public TagProbe::TestView {
 public:
  void ShowState(RunState state) override { states.push_back(state); }
  void SetListText(const std::string& text) override { list = text; }
  void SetProgressWidth(long width) override { widths.push_back(width); }
  std::string GetSelectedFilter() const override { return filter; }
  int GetSelectedCommunication() const override { return communication; }

  std::vector<RunState> states;
  std::string list;
  std::vector<long> widths;
  std::string filter = "Summary";
  int communication = -1;
};

// Runs queued work on the calling thread, then tests the condition, so done() sees the effect of
// work handled in the same pass. Returns false once ms milliseconds have gone by, which turns a
// run that never ends into a failed assertion instead of a hang.
bool Pump(const std::function<bool()>& done, unsigned ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Binary mode keeps the carriage returns and the leading bytes as they are on disk, so they can be
// compared exactly. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Controller : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    KPN::Utility::SetMessageBoxFunction([this](const char* caption, const char* text, KPN::Utility::System::MT::Type) {
      boxes.push_back(std::string(caption) + ": " + text);
    });
  }
  // Observers go first so that no new message reaches them, then leftover work is drained while
  // the box function can still write to boxes. The empty function then drops the lambda, which
  // holds a pointer to this fixture and must not outlive it.
  void TearDown() override {
    SystemMessage::ClearObservers();
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    KPN::Utility::SetMessageBoxFunction(KPN::Utility::MessageBoxFunction());
    ToolFixture::TearDown();
  }
  std::vector<std::string> boxes;
};

}  // namespace

// Level fails, Speed and Hours pass and Setpoint is write-only, which gives the counts 1, 2 and 1.
TEST_F(Controller, RunShowsSummaryThenReportsAndSavesOutput) {
  LoadCommunications({"Name=L1\nFailRead=Level\n", "Name=L2\nWriteOnly=Setpoint\n"});
  MakeTag(0, "Speed");
  MakeTag(0, "Level");
  MakeTag(1, "Hours");
  MakeTag(1, "Setpoint");
  RecordingView view;
  TestController controller(view, dir + "/", NameSource());
  EXPECT_FALSE(controller.HasTestedCommunicationWithoutTags());
  controller.RunOrStop();
  EXPECT_EQ(RunState::Running, controller.GetState());
  ASSERT_TRUE(Pump([&] { return controller.GetState() == RunState::Finished; }));
  EXPECT_EQ("Test finished - 1 tag(s) failed, 2 tag(s) passed, 1 tag(s) not testable\n", controller.GetOutput());
  EXPECT_EQ(controller.GetOutput(), view.list);
  EXPECT_EQ(145L * 65536L, view.widths.back());
  EXPECT_EQ((std::vector<RunState>{RunState::Idle, RunState::Running, RunState::Finished}), view.states);

  view.filter = "All Tags";
  controller.ShowReport();
  // The report is grouped by result, not by the order of the tags: failed, then passed, then not
  // testable. That is why Level precedes Speed, which was made first.
  const std::string expected =
      "Comm 0 - \"Level\" failed - Communication 'L1': reading 'Level' failed\r\n"
      "Comm 0 - \"Speed\" Success \r\n"
      "Comm 1 - \"Hours\" Success \r\n"
      "Comm 1 - \"Setpoint\" failed - Tag defined as write-only - cannot perform the test\r\n"
      "1 tag(s) failed, 2 tag(s) passed, 1 tag(s) not testable\n";
  EXPECT_EQ(expected, controller.GetOutput());
  ASSERT_TRUE(controller.SaveOutput());
  // The file holds the UTF-8 byte order mark followed by the output unchanged.
  EXPECT_EQ("\xEF\xBB\xBF" + expected, ReadFile(dir + "/output.txt"));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("TagProbe: Output saved to " + dir + "/output.txt", boxes[0]);
}

TEST_F(Controller, OneCommunicationAndEmptyCommunicationNote) {
  LoadCommunications({"Name=L1\n", "Name=L2\n"});
  MakeTag(0, "A");
  RecordingView view;
  view.communication = 1;
  TestController controller(view, dir + "/", NameSource());
  EXPECT_TRUE(controller.HasTestedCommunicationWithoutTags());
  controller.RunOrStop();
  ASSERT_TRUE(Pump([&] { return controller.GetState() == RunState::Finished; }));
  EXPECT_EQ("Test finished - 0 tag(s) failed, 0 tag(s) passed, 0 tag(s) not testable\n", controller.GetOutput());
  // No tag: the bar keeps its start width, nothing is divided by zero.
  EXPECT_EQ((std::vector<long>{2L * 65536L}), view.widths);
}

// T5 has the write bit only, so 699 of the 700 tags pass. The second run through the same
// controller must give the same counts and report, so results must not pile up between runs.
TEST_F(Controller, ManyTagsShowRisingProgressAndEveryTagInItsPlaceRunAfterRun) {
  LoadCommunications({"Name=L1\nAccess.T5=2\n", "Name=L2\n"});
  const int count = 700;
  for (int i = 0; i < count; ++i) MakeTag(static_cast<std::uint8_t>(i < 600 ? 0 : 1), "T" + std::to_string(i));
  std::string passed;
  for (int i = 0; i < count; ++i)
    if (i != 5) passed += "Comm " + std::to_string(i < 600 ? 0 : 1) + " - \"T" + std::to_string(i) + "\" Success \r\n";
  const std::string expected = passed +
                               "Comm 0 - \"T5\" failed - Tag defined as write-only - cannot perform the test\r\n"
                               "0 tag(s) failed, 699 tag(s) passed, 1 tag(s) not testable\n";
  RecordingView view;
  view.filter = "All Tags";
  TestController controller(view, dir + "/", NameSource());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // The bar starts over with each run, so widths of an earlier run would break the rising check
    // below.
    view.widths.clear();
    controller.RunOrStop();
    ASSERT_TRUE(Pump([&] { return controller.GetState() == RunState::Finished; }));
    EXPECT_EQ("Test finished - 0 tag(s) failed, 699 tag(s) passed, 1 tag(s) not testable\n", controller.GetOutput());
    ASSERT_LE(2u, view.widths.size());
    for (std::size_t i = 1; i < view.widths.size(); ++i) EXPECT_LE(view.widths[i - 1], view.widths[i]) << i;
    EXPECT_EQ(145L * 65536L, view.widths.back());
    controller.ShowReport();
    EXPECT_EQ(expected, controller.GetOutput());
  }
}

// BlockRead.A holds up the bulk read, so the stop arrives before the first tag has a result and
// all counts stay 0. The output then ends without the line about the host PLC that a watchdog stop
// adds.
TEST_F(Controller, UserStopEndsWithoutConnectionNote) {
  LoadCommunications({"Name=L1\nBlockRead.A=200\n"});
  MakeTag(0, "A");
  MakeTag(0, "B");
  RecordingView view;
  TestController controller(view, dir + "/", NameSource());
  controller.RunOrStop();
  // A stop that comes before the worker starts its run is cleared by the
  // run; stop during the bulk read instead.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  controller.RunOrStop();  // Stop
  EXPECT_EQ(RunState::Stopping, controller.GetState());
  controller.RunOrStop();  // no effect while stopping
  EXPECT_EQ(RunState::Stopping, controller.GetState());
  // A message 20 after a user stop does nothing.
  controller.CheckConnectionTimeout();
  ASSERT_TRUE(Pump([&] { return controller.GetState() == RunState::Finished; }));
  EXPECT_EQ("Test stopped - 0 tag(s) failed, 0 tag(s) passed, 0 tag(s) not testable\n", controller.GetOutput());
}

TEST_F(Controller, WatchdogActsOnlyWhenStrictlyPastTheTimeout) {
  LoadCommunications({"Name=L1\nBlockRead.A=300\n"});
  MakeTag(0, "A");
  RecordingView view;
  TestController controller(view, dir + "/", NameSource());
  // Adding 10000 to 0xFFFFFF00 wraps to 9744, yet the unsigned difference is still 10000, which is
  // not past the limit. A plain comparison of the two tick values would go wrong here.
  std::uint32_t now = 0xFFFFFF00u;  // the tick wraps during the run
  controller.SetClock([&] { return now; });
  // Zero and negative limits are ignored and leave the 10000 in force.
  controller.SetConnectionErrorTimeout(0);
  controller.SetConnectionErrorTimeout(-3);
  EXPECT_EQ(10000, controller.GetConnectionErrorTimeout());
  controller.RunOrStop();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The notice has to be handled before the clock moves. Handled later, it would count as a sign
  // of life at the new time, and the message that should stop the run would find almost no time
  // elapsed.
  KPN::Utility::WorkQueue::Instance().ProcessPending();  // the bulk read's alive notice
  now += 10000;
  for (int i = 0; i < 5; ++i)
    SystemMessage::Raise(21, "other", SystemMessage::LevelError, SystemMessage::ActionContinue);
  SystemMessage::Raise(TagProbe::SystemMessageObserver::CommunicationDisturbed, "L1", SystemMessage::LevelError,
                       SystemMessage::ActionContinue);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_TRUE(controller.IsRunning());
  now += 1;
  SystemMessage::Raise(TagProbe::SystemMessageObserver::CommunicationDisturbed, "L1", SystemMessage::LevelError,
                       SystemMessage::ActionContinue);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_FALSE(controller.IsRunning());
  ASSERT_TRUE(Pump([&] { return controller.GetState() == RunState::Finished; }));
  EXPECT_EQ("Test stopped - 0 tag(s) failed, 0 tag(s) passed, 0 tag(s) not testable\n\nCannot connect to host PLC!\n",
            controller.GetOutput());
}

// Uses the real clock: the read gives up after SyncTimeout, 700, when the limit of 500 has already
// passed, so the error it reports is enough to stop the run.
TEST_F(Controller, WatchdogStopsABlockedRunThatReportsErrors) {
  LoadCommunications({"Name=L1\nBlockRead.A=1500\nSyncTimeout=700\n"});
  MakeTag(0, "A");
  MakeTag(0, "B");
  ::RegisterCommunicationErrorObserver();
  RecordingView view;
  TestController controller(view, dir + "/", NameSource());
  controller.SetConnectionErrorTimeout(500);
  controller.RunOrStop();
  ASSERT_TRUE(Pump([&] { return controller.GetState() == RunState::Finished; }));
  // The read that timed out has let the worker go on to the first tag
  // before the stop arrived; that tag's own read fails as well.
  const std::string& out = controller.GetOutput();
  // How many tags fail depends on when the stop reaches the worker, so only the text around that
  // number is compared.
  EXPECT_EQ(0u, out.find("Test stopped - ")) << out;
  EXPECT_NE(std::string::npos, out.find(" tag(s) failed, 0 tag(s) passed, 0 tag(s) not testable\n\n"
                                        "Cannot connect to host PLC!\n"))
      << out;
}

TEST_F(Controller, DestroyedDuringRunStopsAndJoinsWorker) {
  LoadCommunications({"Name=L1\nBlockRead.A=200\n"});
  MakeTag(0, "A");
  RecordingView view;
  boost::function<void()> watchdog;
  {
    TestController controller(view, dir + "/", NameSource());
    controller.RunOrStop();
  }
  // Posted notices and later messages 20 no longer reach the controller.
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  SystemMessage::Raise(TagProbe::SystemMessageObserver::CommunicationDisturbed, "L1", SystemMessage::LevelError,
                       SystemMessage::ActionContinue);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  // No Stopping or Finished has been shown, since neither the destructor nor work left in the
  // queue may report to the view.
  EXPECT_EQ(RunState::Running, view.states.back());
}

TEST_F(Controller, AFailedSaveShowsThePathAndTheReasonInABox) {
  LoadCommunications({"Name=L1\n"});
  RecordingView view;
  TestController controller(view, dir + "/missing/", NameSource());
  EXPECT_FALSE(controller.SaveOutput());
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("TagProbe: Saving the output to " + dir + "/missing/output.txt failed: No such file or directory",
            boxes[0]);
}

TEST_F(Controller, WorkerThatCannotStartLeavesTheWindowUsable) {
  LoadCommunications({"Name=L1\n"});
  MakeTag(0, "A");
  RecordingView view;
  TestController controller(view, dir + "/", NameSource());
  controller.SetThreadStarter([](const std::function<void()>&) -> std::thread* {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  controller.RunOrStop();
  // A failed start ends in Finished rather than Running, so the next press starts a run instead of
  // asking for a stop.
  EXPECT_FALSE(controller.IsRunning());
  EXPECT_EQ(RunState::Finished, controller.GetState());
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(0u, boxes[0].find("TagProbe: Cannot start the test: ")) << boxes[0];
  // The next press runs normally.
  controller.SetThreadStarter([](const std::function<void()>& work) { return new std::thread(work); });
  controller.RunOrStop();
  ASSERT_TRUE(Pump([&] { return controller.GetState() == RunState::Finished; }));
  EXPECT_EQ("Test finished - 0 tag(s) failed, 1 tag(s) passed, 0 tag(s) not testable\n", controller.GetOutput());
}
