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
auto Guarded(const boost::shared_ptr<TestController*>& self, F f)
{
    boost::weak_ptr<TestController*> weak = self;
    return [weak, f](auto&&... args) {
        if (boost::shared_ptr<TestController*> alive = weak.lock())
            f(**alive, args...);
    };
}

}  // namespace

TestController::TestController(TestView& view, const std::string& directory, const TestRunner::TagNameSource& names,
                               KPN::Utility::WorkQueueInterface& queue)
    : view_(view),
      directory_(directory),
      runner_(new TestRunner(names)),
      notifier_(queue),
      self_(boost::make_shared<TestController*>(this)),
      clock_(&KPN::Utility::GetMilliseconds),
      startThread_([](const std::function<void()>& work) { return new std::thread(work); })
{
    watchdog_ = Guarded(self_, [](TestController& c) { c.CheckConnectionTimeout(); });
    notifier_.onTagResult = Guarded(self_, [](TestController& c, TagResult& r) { c.OnTagResult(std::move(r)); });
    notifier_.onTagResults = Guarded(self_, [](TestController& c, TagResultBatch& r) { c.OnTagResults(r); });
    notifier_.onFinished = Guarded(self_, [](TestController& c, bool stopped, bool ok) { c.OnFinished(stopped, ok); });
    notifier_.onAlive = Guarded(self_, [](TestController& c) { c.OnAlive(); });
    GuiNotifier* notifier = &notifier_;
    runner_->SetTagResultHandler([notifier](TagResult& r) { notifier->PostTagResult(std::move(r)); });
    runner_->SetTagResultsHandler([notifier](TagResultBatch& r) { notifier->PostTagResults(std::move(r)); });
    runner_->SetFinishedHandler([notifier](bool stopped, bool ok) { notifier->PostFinished(stopped, ok); });
    runner_->SetAliveHandler([notifier] { notifier->PostAlive(); });
    SetState(RunState::Idle);
}

TestController::~TestController()
{
    self_.reset();
    watchdog_.clear();
    if (worker_ && worker_->joinable()) {
        runner_->RequestStop(true);
        worker_->join();
    }
}

bool TestController::HasTestedCommunicationWithoutTags() const
{
    for (unsigned i = 0; i < kq::Manager::Instance().GetNumCommunications(); ++i)
        if (runner_->GetTagCount(static_cast<int>(i)) == 0 && !runner_->IsCommunicationDisabled(static_cast<int>(i)))
            return true;
    return false;
}

void TestController::SetConnectionErrorTimeout(std::int32_t ms)
{
    if (ms > 0)
        connectionErrorTimeout_ = ms;
}

void TestController::SetState(RunState state)
{
    state_ = state;
    view_.ShowState(state);
}

void TestController::RunOrStop()
{
    if (running_) {
        Stop(true);
        return;
    }
    if (state_ == RunState::Stopping)
        return;
    PrepareRun();
    if (!StartWorker())
        return;
    ShowProgress();
}

void TestController::PrepareRun()
{
    running_ = true;
    output_.clear();
    listText_.clear();
    view_.SetListText(listText_);
    report_.Clear();
    totalTags_ = 0;
    testedTags_ = 0;
    SetState(RunState::Running);
}

void TestController::JoinWorker()
{
    if (worker_ && worker_->joinable())
        worker_->join();
    worker_.reset();
}

bool TestController::StartWorker()
{
    lastActivity_ = clock_();
    SystemMessage::ClearObservers();
    SystemMessage::RegisterObserver(boost::make_shared<SystemMessageObserver>(watchdog_));
    // The previous run has reported its end; its thread is about to return.
    JoinWorker();
    const int communication = view_.GetSelectedCommunication();
    try {
        TestRunner* runner = runner_.get();
        worker_.reset(startThread_([runner, communication] { runner->Run(communication); }));
    } catch (const std::system_error& e) {
        KPN_LOG(kq::Logger::Log::Error, "TagProbe") << "Cannot start the test worker: " << e.what() << "\n";
        running_ = false;
        SetState(RunState::Finished);
        KPN::Utility::ShowMessageBox("TagProbe", (std::string("Cannot start the test: ") + e.what()).c_str(),
                                     KPN::Utility::System::MT::IconError);
        return false;
    }
    return true;
}

void TestController::ShowProgress()
{
    const int selected = view_.GetSelectedCommunication();
    totalTags_ += selected < 0 ? runner_->GetTotalTagCount() : runner_->GetTagCount(selected);
    view_.SetProgressWidth(2L * 65536L);
}

void TestController::Stop(bool connectionOk)
{
    if (!running_)
        return;
    running_ = false;
    SetState(RunState::Stopping);
    runner_->RequestStop(connectionOk);
}

void TestController::OnTagResult(TagResult&& result)
{
    ++testedTags_;
    UpdateProgress();
    report_.Add(std::move(result));
}

void TestController::OnTagResults(TagResultBatch& results)
{
    if (results.Empty())
        return;
    // The bar shows where the last of them leaves the run.
    testedTags_ += static_cast<int>(results.tags);
    UpdateProgress();
    report_.Add(results);
}

void TestController::UpdateProgress()
{
    if (totalTags_ > 0) {
        const float share = static_cast<float>(testedTags_) / static_cast<float>(totalTags_);
        view_.SetProgressWidth(static_cast<long>(share * static_cast<float>(ProgressWidth) * 65536.0f));
    }
}

void TestController::OnAlive()
{
    lastActivity_ = clock_();
}

void TestController::OnFinished(bool stopped, bool connectionOk)
{
    running_ = false;
    const std::string summary = report_.MakeSummary(stopped, connectionOk);
    output_ += summary;
    listText_ += summary;
    view_.SetListText(listText_);
    SetState(RunState::Finished);
}

void TestController::ShowReport()
{
    output_.clear();
    listText_.clear();
    if (!running_) {
        const ResultReport::Texts texts = report_.MakeReport(view_.GetSelectedFilter());
        output_ = texts.output;
        listText_ = texts.list;
    }
    view_.SetListText(listText_);
}

bool TestController::SaveOutput()
{
    const std::string path = GetOutputPath();
    errno = 0;
    if (!ResultReport::SaveOutput(path, output_)) {
        // The operator must not believe it saved: the box names the file and why.
        const int error = errno;
        const std::string text = "Saving the output to " + path + " failed: " +
                                 (error != 0 ? std::strerror(error) : "the file could not be written");
        KPN_LOG(kq::Logger::Log::Error, "TagProbe") << text << "\n";
        KPN::Utility::ShowMessageBox("TagProbe", text.c_str(), KPN::Utility::System::MT::IconError);
        return false;
    }
    KPN::Utility::ShowMessageBox("TagProbe", ("Output saved to " + path).c_str(),
                                 KPN::Utility::System::MT::Type(0x85));
    return true;
}

void TestController::CheckConnectionTimeout()
{
    if (!running_)
        return;
    const std::uint32_t elapsed = clock_() - lastActivity_;
    if (elapsed > static_cast<std::uint32_t>(connectionErrorTimeout_))
        Stop(false);
}

}  // namespace TagProbe
