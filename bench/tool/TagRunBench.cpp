// A test run over 10,000 tags on the simulated PLC against the plain
// synchronous read of the same tags through the communication manager: how
// much the classification, the per-tag IO-mode queries and the hand-over of
// each result cost on top of the read itself.
#include "tool/GuiNotifier.h"
#include "tool/TestRunner.h"

#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Manager.h"
#include "project/values/NumericValue.h"
#include "tags/store/ValueManager.h"
#include "utility/WorkQueue.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned TagCount = 10000;

struct Setup {
    std::string dir;
    std::vector<std::unique_ptr<Value>> values;
    kq::Core::DataList tags;

    Setup()
    {
        char pattern[] = "/tmp/kaveno-bench-tool-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        dir = pattern;
        std::ofstream(dir + "/comm.ini") << "[Communication0]\nName=Bench\n";
        KQL::Plexbuild plexbuild;
        plexbuild.Open(dir);
        auto bag = plexbuild.GetCreator(0)->CreateCommunicationProperties(plexbuild.GetParameters(0));
        if (kq::Manager::Instance().CreateCommunication(*bag) == kq::detail::Manager::Refused)
            std::abort();
        ValueManager& store = *ValueManager::Instance();
        store.AddBucket(1, TagCount);
        const kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(0);
        for (unsigned i = 0; i < TagCount; ++i) {
            auto* value = new NumericValue<int>(0);
            value->SetCommunicationIndex(0);
            values.emplace_back(value);
            store.SetValue(1 + i, KPN::Utility::OptionalOwner<Value>::Borrow(value));
            auto address = boost::make_shared<kq::TagAddressBag>();
            address->Set("Symbol", "T" + std::to_string(i));
            // Registered as project tags that are read and written (mode 1 | 2),
            // which the simulated PLC answers as their IO mode.
            if (!proxy.RegisterTag(kq::Core::Tag::SimpleTag(value->GetData(), address, 3, 10)))
                std::abort();
            tags.push_back(value->GetData());
        }
        proxy.RegistrationFinished();
    }
    ~Setup()
    {
        kq::Manager::Destroy();
        ValueManager::Destroy();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

Setup& GetSetup()
{
    static Setup setup;
    return setup;
}

// One run as the window does it: the results go through the notifier into
// the work queue, which the "GUI thread" (here, afterwards) drains.
double RunOnce(TagProbe::TestRunner& runner)
{
    const auto start = std::chrono::steady_clock::now();
    runner.Run(-1);
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double ReadOnce()
{
    const auto start = std::chrono::steady_clock::now();
    if (!kq::Manager::Instance().GetCommunication(0).PriorityReadSync(GetSetup().tags))
        std::abort();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    double runMs = 1e99, readMs = 1e99;
    unsigned results = 0;
} figures;

void TagProbeRun(benchmark::State& state)
{
    GetSetup();
    TagProbe::TestRunner runner;
    TagProbe::GuiNotifier notifier;
    notifier.onTagResult = [](const TagProbe::TagResult& r) {
        // Every tag reads: the figure is that of the passing path.
        if (r.state != 0)
            std::abort();
        ++figures.results;
    };
    notifier.onFinished = [](bool, bool) {};
    notifier.onAlive = [] {};
    runner.SetTagResultHandler([&](const TagProbe::TagResult& r) { notifier.PostTagResult(r); });
    runner.SetFinishedHandler([&](bool s, bool c) { notifier.PostFinished(s, c); });
    runner.SetAliveHandler([&] { notifier.PostAlive(); });
    for (auto _ : state)
        figures.runMs = std::min(figures.runMs, RunOnce(runner));
}
BENCHMARK(TagProbeRun)->Unit(benchmark::kMillisecond)->Iterations(5);

void SyncRead(benchmark::State& state)
{
    GetSetup();
    for (auto _ : state)
        figures.readMs = std::min(figures.readMs, ReadOnce());
}
BENCHMARK(SyncRead)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.runMs < 1e98 && figures.readMs < 1e98) {
        std::printf("tagprobe_run_10k_ms: %.1f ms\n", figures.runMs);
        std::printf("sync_read_10k_ms: %.1f ms\n", figures.readMs);
        std::printf("tagprobe_run_vs_sync_read_ratio: %.2f\n", figures.runMs / std::max(figures.readMs, 1e-3));
    }
    return 0;
}
