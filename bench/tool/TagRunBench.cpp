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
  void ShowState(TagProbe::RunState state) override { m_state = state; }
  void SetListText(const std::string& text) override { m_listLength = text.size(); }
  void SetProgressWidth(long) override {}
  std::string GetSelectedFilter() const override { return "Summary"; }
  int GetSelectedCommunication() const override { return -1; }

  TagProbe::RunState m_state = TagProbe::RunState::Idle;
  std::size_t m_listLength = 0;
};

struct Figures {
  std::vector<double> runMs, readMs;
};
std::map<unsigned, Figures> figures;

// One loaded project and what the runs need of it.
class Setup {
 public:
  explicit Setup(unsigned tags) : m_tags(tags), m_project(m_dir.Path()) {
    ::setenv("KAVENO_DEVICE_DIR", (m_dir.Path() + "device").c_str(), 1);
    Bench::WriteProject(m_dir.Path(), tags, true);
    if (!m_project.Load()) std::abort();
    const auto start = std::chrono::steady_clock::now();
    m_controller.reset(new TagProbe::TestController(m_view, m_dir.Path(), TagProbe::NamesOf(m_project.GetProject())));
    m_setupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The worker's part runs on the calling thread, the window's part
    // after it: the run's whole work, not how two threads interleave.
    m_controller->SetThreadStarter([](const std::function<void()>& work) {
      work();
      return new std::thread;
    });
    // The lists the runner reads: the store's tags by communication.
    for (Value* value : *ValueManager::Instance()) {
      if (!value || value->GetCommunicationIndex() == Value::NoCommunication) continue;
      if (value->GetCommunicationIndex() >= m_lists.size()) m_lists.resize(value->GetCommunicationIndex() + 1u);
      m_lists[value->GetCommunicationIndex()].push_back(value->GetData());
    }
  }
  ~Setup() {
    m_controller.reset();
    m_project.Unload();
    ::unsetenv("KAVENO_DEVICE_DIR");
  }

  double RunOnce() {
    const auto start = std::chrono::steady_clock::now();
    m_controller->RunOrStop();
    while (m_view.m_state != TagProbe::RunState::Finished) KPN::Utility::WorkQueue::Instance().ProcessPending();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Every tag of the project reads: the figure is that of the passing path.
    std::size_t count = 0;
    for (const kq::Core::DataList& list : m_lists) count += list.size();
    if (m_view.m_listLength == 0 || m_controller->GetOutput() != "Test finished - 0 tag(s) failed, " +
                                                                     std::to_string(count) +
                                                                     " tag(s) passed, 0 tag(s) not testable\n")
      std::abort();
    return ms;
  }

  double ReadOnce() {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t c = 0; c < m_lists.size(); ++c)
      if (!m_lists[c].empty() && !kq::Manager::Instance().GetCommunication(int(c)).PriorityReadSync(m_lists[c]))
        std::abort();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

  unsigned Tags() const { return m_tags; }
  double SetupMs() const { return m_setupMs; }

 private:
  unsigned m_tags;
  Fixtures::TempDir m_dir;
  Bench::ToolProject m_project;
  BenchView m_view;
  std::unique_ptr<TagProbe::TestController> m_controller;
  std::vector<kq::Core::DataList> m_lists;
  double m_setupMs = 0;
};

std::unique_ptr<Setup> current;

Setup& SetupFor(unsigned tags) {
  if (!current || current->Tags() != tags) {
    current.reset();
    current.reset(new Setup(tags));
  }
  return *current;
}

// Runs and plain reads alternate, so that both see the same machine. A
// pair over 100,000 tags takes some 30 ms: the medians are of enough
// pairs that a busy machine's noise does not decide them.
void TagProbeRun(benchmark::State& state) {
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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  current.reset();
  for (const auto& f : figures)
    Bench::PrintFigure("tool " + std::to_string(f.first) + " tags vs PriorityReadSync", Bench::Median(f.second.runMs),
                       Bench::Median(f.second.readMs), "ms", "<=", 1.3);
  return 0;
}
