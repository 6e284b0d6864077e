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

    TestRunner& GetRunner() { return *runner_; }
    // Keeps the default unless the value is greater than 0.
    void SetConnectionErrorTimeout(std::int32_t ms);
    std::int32_t GetConnectionErrorTimeout() const { return connectionErrorTimeout_; }
    // Starts the worker thread; tests replace it to see a failure.
    typedef boost::function<std::thread*(const std::function<void()>&)> ThreadStarter;
    void SetThreadStarter(const ThreadStarter& starter) { startThread_ = starter; }
    // Millisecond tick; tests replace it.
    void SetClock(const boost::function<std::uint32_t()>& clock) { clock_ = clock; }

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

    bool IsRunning() const { return running_; }
    RunState GetState() const { return state_; }
    const std::string& GetOutput() const { return output_; }
    const ResultReport& GetReport() const { return report_; }
    std::string GetOutputPath() const { return directory_ + "output.txt"; }
    // True when a communication that is tested has no tags.
    bool HasTestedCommunicationWithoutTags() const;

private:
    void PrepareRun();
    bool StartWorker();
    void ShowProgress();
    void UpdateProgress();
    void SetState(RunState state);
    void JoinWorker();

    TestView& view_;
    std::string directory_;
    std::string output_;
    std::string listText_;
    int totalTags_ = 0;
    int testedTags_ = 0;
    bool running_ = false;
    RunState state_ = RunState::Idle;
    ResultReport report_;
    std::unique_ptr<std::thread> worker_;
    std::unique_ptr<TestRunner> runner_;
    GuiNotifier notifier_;
    // Work items and the watchdog observer reach this object only while
    // this token lives.
    boost::shared_ptr<TestController*> self_;
    boost::function<void()> watchdog_;
    std::uint32_t lastActivity_ = 0;
    std::int32_t connectionErrorTimeout_ = DefaultConnectionErrorTimeout;
    boost::function<std::uint32_t()> clock_;
    ThreadStarter startThread_;
};

}  // namespace TagProbe
