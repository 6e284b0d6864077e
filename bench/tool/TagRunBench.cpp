// A test run of tagprobe as the tool runs it: a generated project loaded
// through the tool's loader, tag names from its table of tag names, the
// test window's controller with its runner, its notifier and the process's
// work queue, at 10,000 and 100,000 tags. The baseline is a plain
// synchronous read of the same tag lists through the communication
// manager: the run costs the reads plus the classification, the names and
// the hand-over of each result. The names are composed once, when the
// window's controller is made: counter setup_ms is the time that takes.
#include "bench/tool/ToolProject.h"

#include "tool/TestController.h"
#include "tool/TestView.h"

#include "project/values/Value.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

// The window's part as a benchmark needs it: all communications, the
// state the controller reaches.
class BenchView : public TagProbe::TestView {
public:
    void ShowState(TagProbe::RunState state) override { state_ = state; }
    void SetListText(const std::string& text) override { listLength_ = text.size(); }
    void SetProgressWidth(long) override {}
    std::string GetSelectedFilter() const override { return "Summary"; }
    int GetSelectedCommunication() const override { return -1; }

    TagProbe::RunState state_ = TagProbe::RunState::Idle;
    std::size_t listLength_ = 0;
};

struct Figures {
    std::vector<double> runMs, readMs;
};
std::map<unsigned, Figures> figures;

// One loaded project and what the runs need of it.
class Setup {
public:
    explicit Setup(unsigned tags) : tags_(tags), project_(dir_.Path())
    {
        ::setenv("KAVENO_DEVICE_DIR", (dir_.Path() + "device").c_str(), 1);
        Bench::WriteProject(dir_.Path(), tags, true);
        if (!project_.Load())
            std::abort();
        const auto start = std::chrono::steady_clock::now();
        controller_.reset(new TagProbe::TestController(view_, dir_.Path(), TagProbe::NamesOf(project_.GetProject())));
        setupMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The worker's part runs on the calling thread, the window's part
        // after it: the run's whole work, not how two threads interleave.
        controller_->SetThreadStarter([](const std::function<void()>& work) {
            work();
            return new std::thread;
        });
        // The lists the runner reads: the store's tags by communication.
        for (Value* value : *ValueManager::Instance()) {
            if (!value || value->GetCommunicationIndex() == Value::NoCommunication)
                continue;
            if (value->GetCommunicationIndex() >= lists_.size())
                lists_.resize(value->GetCommunicationIndex() + 1u);
            lists_[value->GetCommunicationIndex()].push_back(value->GetData());
        }
    }
    ~Setup()
    {
        controller_.reset();
        project_.Unload();
        ::unsetenv("KAVENO_DEVICE_DIR");
    }

    double RunOnce()
    {
        const auto start = std::chrono::steady_clock::now();
        controller_->RunOrStop();
        while (view_.state_ != TagProbe::RunState::Finished)
            KPN::Utility::WorkQueue::Instance().ProcessPending();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Every tag of the project reads: the figure is that of the passing path.
        std::size_t count = 0;
        for (const kq::Core::DataList& list : lists_)
            count += list.size();
        if (view_.listLength_ == 0 || controller_->GetOutput() != "Test finished - 0 tag(s) failed, " +
                                                                     std::to_string(count) +
                                                                     " tag(s) passed, 0 tag(s) not testable\n")
            std::abort();
        return ms;
    }

    double ReadOnce()
    {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t c = 0; c < lists_.size(); ++c)
            if (!lists_[c].empty() && !kq::Manager::Instance().GetCommunication(int(c)).PriorityReadSync(lists_[c]))
                std::abort();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    unsigned Tags() const { return tags_; }
    double SetupMs() const { return setupMs_; }

private:
    unsigned tags_;
    Fixtures::TempDir dir_;
    Bench::ToolProject project_;
    BenchView view_;
    std::unique_ptr<TagProbe::TestController> controller_;
    std::vector<kq::Core::DataList> lists_;
    double setupMs_ = 0;
};

std::unique_ptr<Setup> current;

Setup& SetupFor(unsigned tags)
{
    if (!current || current->Tags() != tags) {
        current.reset();
        current.reset(new Setup(tags));
    }
    return *current;
}

// Runs and plain reads alternate, so that both see the same machine. A
// pair over 100,000 tags takes some 30 ms: the medians are of enough
// pairs that a busy machine's noise does not decide them.
void TagProbeRun(benchmark::State& state)
{
    const unsigned tags = unsigned(state.range(0));
    Setup& setup = SetupFor(tags);
    for (auto _ : state) {
        const double run = setup.RunOnce();
        state.SetIterationTime(run / 1000.0);
        figures[tags].runMs.push_back(run);
        figures[tags].readMs.push_back(setup.ReadOnce());
    }
    state.counters["plain_read_ms"] = Bench::Median(figures[tags].readMs);
    state.counters["setup_ms"] = setup.SetupMs();
}
BENCHMARK(TagProbeRun)->Arg(10000)->Iterations(25)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TagProbeRun)->Arg(100000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    for (const auto& f : figures)
        Bench::PrintFigure("tool " + std::to_string(f.first) + " tags vs PriorityReadSync", Bench::Median(f.second.runMs),
                           Bench::Median(f.second.readMs), "ms", "<=", 1.3);
    return 0;
}
