// The test window's behaviour apart from its controls: the run life cycle
// (idle, running, stopping, finished), the worker thread, the results of
// the run, the reports and output.txt, and the connection watchdog.
// Everything here runs on the GUI thread except the worker.
#pragma once

#include "tool/GuiNotifier.h"
#include "tool/ResultReport.h"
#include "tool/TestRunner.h"
#include "tool/TestView.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace TagProbe {

class TestController {
 public:
  static constexpr std::int32_t DefaultConnectionErrorTimeout = 10000;
  static constexpr double ProgressWidth = 145.0;

  // `directory` ends with a separator; output.txt is saved there.
  TestController(TestView& view, const std::string& directory,
                 const TestRunner::TagNameSource& names = TestRunner::TagNameSource(),
                 KPN::Utility::WorkQueueInterface& queue = KPN::Utility::WorkQueue::Instance());
  // Stops a run still in progress and waits for its worker.
  ~TestController();

  TestRunner& GetRunner() { return *m_runner; }
  // Keeps the default unless the value is greater than 0.
  void SetConnectionErrorTimeout(std::int32_t ms);
  std::int32_t GetConnectionErrorTimeout() const { return m_connectionErrorTimeout; }
  // Starts the worker thread; tests replace it to see a failure.
  typedef boost::function<std::thread*(const std::function<void()>&)> ThreadStarter;
  void SetThreadStarter(const ThreadStarter& starter) { m_startThread = starter; }
  // Millisecond tick; tests replace it.
  void SetClock(const boost::function<std::uint32_t()>& clock) { m_clock = clock; }

  // The Run/Stop button.
  void RunOrStop();
  void Stop(bool connectionOk);
  void ShowReport();
  bool SaveOutput();
  void CheckConnectionTimeout();

  void OnTagResult(TagResult&& result);
  // Results of consecutive tags; their reasons are taken.
  void OnTagResults(TagResultBatch& results);
  void OnAlive();
  void OnFinished(bool stopped, bool connectionOk);

  bool IsRunning() const { return m_running; }
  RunState GetState() const { return m_state; }
  const std::string& GetOutput() const { return m_output; }
  const ResultReport& GetReport() const { return m_report; }
  std::string GetOutputPath() const { return m_directory + "output.txt"; }
  // True when a communication that is tested has no tags.
  bool HasTestedCommunicationWithoutTags() const;

 private:
  void PrepareRun();
  bool StartWorker();
  void ShowProgress();
  void UpdateProgress();
  void SetState(RunState state);
  void JoinWorker();

  TestView& m_view;
  std::string m_directory;
  std::string m_output;
  std::string m_listText;
  int m_totalTags = 0;
  int m_testedTags = 0;
  bool m_running = false;
  RunState m_state = RunState::Idle;
  ResultReport m_report;
  std::unique_ptr<std::thread> m_worker;
  std::unique_ptr<TestRunner> m_runner;
  GuiNotifier m_notifier;
  // Work items and the watchdog observer reach this object only while
  // this token lives.
  boost::shared_ptr<TestController*> m_self;
  boost::function<void()> m_watchdog;
  std::uint32_t m_lastActivity = 0;
  std::int32_t m_connectionErrorTimeout = DefaultConnectionErrorTimeout;
  boost::function<std::uint32_t()> m_clock;
  ThreadStarter m_startThread;
};

}  // namespace TagProbe
