/*
 * Drives a test run from the GUI side: it starts the runner on a worker thread, gathers the
 * results into the report and keeps the view in step. The runner's handlers only post to the
 * notifier, whose callbacks lead back to the On methods here. A run ends in OnFinished, whether it
 * was completed or stopped. Signs of life from the runner refresh the time of last activity, which
 * the watchdog checks when communication is reported as disturbed.
 */
#include "tool/TestController.h"

#include "tool/SystemMessageObserver.h"

#include "platform/comm/kq/Manager.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"
#include "utility/ShowMessageBox.h"
#include "utility/TimerRegistry.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace TagProbe {

namespace {

// A call that reaches the controller only while it lives.
template <class F>
auto Guarded(const boost::shared_ptr<TestController*>& self, F f) {
  // Only a weak pointer is captured, so a waiting call does not prolong the token's life. Once the
  // destructor has reset m_self, the call does nothing.
  boost::weak_ptr<TestController*> weak = self;
  return [weak, f](auto&&... args) {
    if (boost::shared_ptr<TestController*> alive = weak.lock()) f(**alive, args...);
  };
}

}  // namespace

TestController::TestController(TestView& view, const std::string& directory, const TestRunner::TagNameSource& names,
                               KPN::Utility::WorkQueueInterface& queue)
    : m_view(view),
      m_directory(directory),
      m_runner(new TestRunner(names)),
      m_notifier(queue),
      m_self(boost::make_shared<TestController*>(this)),
      m_clock(&KPN::Utility::GetMilliseconds),
      m_startThread([](const std::function<void()>& work) { return new std::thread(work); }) {
  m_watchdog = Guarded(m_self, [](TestController& c) { c.CheckConnectionTimeout(); });
  m_notifier.onTagResult = Guarded(m_self, [](TestController& c, TagResult& r) { c.OnTagResult(std::move(r)); });
  m_notifier.onTagResults = Guarded(m_self, [](TestController& c, TagResultBatch& r) { c.OnTagResults(r); });
  m_notifier.onFinished = Guarded(m_self, [](TestController& c, bool stopped, bool ok) { c.OnFinished(stopped, ok); });
  m_notifier.onAlive = Guarded(m_self, [](TestController& c) { c.OnAlive(); });
  GuiNotifier* notifier = &m_notifier;
  // These handlers are called on the worker thread. They hold a plain pointer to the notifier,
  // which stays valid because the destructor joins the worker before any member is destroyed.
  m_runner->SetTagResultHandler([notifier](TagResult& r) { notifier->PostTagResult(std::move(r)); });
  m_runner->SetTagResultsHandler([notifier](TagResultBatch& r) { notifier->PostTagResults(std::move(r)); });
  m_runner->SetFinishedHandler([notifier](bool stopped, bool ok) { notifier->PostFinished(stopped, ok); });
  m_runner->SetAliveHandler([notifier] { notifier->PostAlive(); });
  SetState(RunState::Idle);
}

TestController::~TestController() {
  // The token goes first, so that results still queued or posted during the join no longer reach
  // this object. The join then lasts until the runner notices the stop request, which it checks
  // between tags.
  m_self.reset();
  m_watchdog.clear();
  if (m_worker && m_worker->joinable()) {
    m_runner->RequestStop(true);
    m_worker->join();
  }
}

bool TestController::HasTestedCommunicationWithoutTags() const {
  // GetTagCount also gives 0 for a disabled communication, so the count alone cannot tell an empty
  // one from a skipped one.
  for (unsigned i = 0; i < kq::Manager::Instance().GetNumCommunications(); ++i)
    if (m_runner->GetTagCount(static_cast<int>(i)) == 0 && !m_runner->IsCommunicationDisabled(static_cast<int>(i)))
      return true;
  return false;
}

void TestController::SetConnectionErrorTimeout(std::int32_t ms) {
  if (ms > 0) m_connectionErrorTimeout = ms;
}

void TestController::SetState(RunState state) {
  m_state = state;
  m_view.ShowState(state);
}

void TestController::RunOrStop() {
  if (m_running) {
    Stop(true);
    return;
  }
  // After a stop the worker may still be inside a read. A new run has to wait until OnFinished has
  // set the state to Finished.
  if (m_state == RunState::Stopping) return;
  PrepareRun();
  if (!StartWorker()) return;
  ShowProgress();
}

void TestController::PrepareRun() {
  m_running = true;
  m_output.clear();
  m_listText.clear();
  m_view.SetListText(m_listText);
  m_report.Clear();
  m_totalTags = 0;
  m_testedTags = 0;
  SetState(RunState::Running);
}

void TestController::JoinWorker() {
  if (m_worker && m_worker->joinable()) m_worker->join();
  m_worker.reset();
}

bool TestController::StartWorker() {
  // The clock starts afresh before the observer is registered; otherwise the idle time since the
  // last run would count as silence and could stop the new run at once.
  m_lastActivity = m_clock();
  SystemMessage::ClearObservers();
  SystemMessage::RegisterObserver(boost::make_shared<SystemMessageObserver>(m_watchdog));
  // The previous run has reported its end; its thread is about to return.
  JoinWorker();
  // The selection is read here, on the GUI thread; the worker gets only the number and never
  // touches the view.
  const int communication = m_view.GetSelectedCommunication();
  try {
    TestRunner* runner = m_runner.get();
    m_worker.reset(m_startThread([runner, communication] { runner->Run(communication); }));
  } catch (const std::system_error& e) {
    KPN_LOG(kq::Logger::Log::Error, "TagProbe") << "Cannot start the test worker: " << e.what() << "\n";
    m_running = false;
    SetState(RunState::Finished);
    KPN::Utility::ShowMessageBox("TagProbe", (std::string("Cannot start the test: ") + e.what()).c_str(),
                                 KPN::Utility::System::MT::IconError);
    return false;
  }
  return true;
}

void TestController::ShowProgress() {
  const int selected = m_view.GetSelectedCommunication();
  // A negative selection means all communications. Disabled ones add nothing to the total, as the
  // runner reports no results for them.
  m_totalTags += selected < 0 ? m_runner->GetTotalTagCount() : m_runner->GetTagCount(selected);
  // Widths are passed multiplied by 65536, as in UpdateProgress, so the bar starts at 2 of its 145
  // units.
  m_view.SetProgressWidth(2L * 65536L);
}

void TestController::Stop(bool connectionOk) {
  // Only the first stop counts: a watchdog timeout after the operator's stop does not turn the
  // summary into a connection error.
  if (!m_running) return;
  m_running = false;
  SetState(RunState::Stopping);
  m_runner->RequestStop(connectionOk);
}

void TestController::OnTagResult(TagResult&& result) {
  ++m_testedTags;
  UpdateProgress();
  m_report.Add(std::move(result));
}

void TestController::OnTagResults(TagResultBatch& results) {
  if (results.Empty()) return;
  // The bar shows where the last of them leaves the run.
  m_testedTags += static_cast<int>(results.tags);
  UpdateProgress();
  m_report.Add(results);
}

void TestController::UpdateProgress() {
  // Without tags there is no share to compute, and the check avoids dividing by zero. With 50 of
  // 200 tags tested the share is 0.25, which gives 36.25 units, passed as 2375680.
  if (m_totalTags > 0) {
    const float share = static_cast<float>(m_testedTags) / static_cast<float>(m_totalTags);
    m_view.SetProgressWidth(static_cast<long>(share * static_cast<float>(ProgressWidth) * 65536.0f));
  }
}

void TestController::OnAlive() { m_lastActivity = m_clock(); }

void TestController::OnFinished(bool stopped, bool connectionOk) {
  m_running = false;
  const std::string summary = m_report.MakeSummary(stopped, connectionOk);
  m_output += summary;
  m_listText += summary;
  m_view.SetListText(m_listText);
  SetState(RunState::Finished);
}

void TestController::ShowReport() {
  m_output.clear();
  m_listText.clear();
  // During a run the list is just emptied. From the moment of a stop, the report is made from the
  // results received so far.
  if (!m_running) {
    const ResultReport::Texts texts = m_report.MakeReport(m_view.GetSelectedFilter());
    m_output = texts.output;
    m_listText = texts.list;
  }
  m_view.SetListText(m_listText);
}

bool TestController::SaveOutput() {
  const std::string path = GetOutputPath();
  // Cleared so that a value left by an earlier call is not given as the reason; if it is still 0
  // after the failure, the general text is used.
  errno = 0;
  if (!ResultReport::SaveOutput(path, m_output)) {
    // The operator must not believe it saved: the box names the file and why.
    const int error = errno;
    const std::string text = "Saving the output to " + path +
                             " failed: " + (error != 0 ? std::strerror(error) : "the file could not be written");
    KPN_LOG(kq::Logger::Log::Error, "TagProbe") << text << "\n";
    KPN::Utility::ShowMessageBox("TagProbe", text.c_str(), KPN::Utility::System::MT::IconError);
    return false;
  }
  KPN::Utility::ShowMessageBox("TagProbe", ("Output saved to " + path).c_str(), KPN::Utility::System::MT::Type(0x85));
  return true;
}

void TestController::CheckConnectionTimeout() {
  if (!m_running) return;
  // Unsigned subtraction stays right when the tick wraps: from 0xFFFFFF00 to 0x00000100 it gives
  // 512 ms. With the default limit, 10000 ms of silence still passes and 10001 stops the run.
  const std::uint32_t elapsed = m_clock() - m_lastActivity;
  if (elapsed > static_cast<std::uint32_t>(m_connectionErrorTimeout)) Stop(false);
}

}  // namespace TagProbe
