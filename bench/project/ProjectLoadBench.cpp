// Load time and peak memory of a generated 100,000-tag project, and how the
// load compares with reading the file's bytes once.
#include "app/project/Project.h"
#include "platform/comm/kq/Manager.h"
#include "project/file/ProjectFile.h"
#include "project/load/ProjectLoad.h"
#include "project/load/TagServicesAbs.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TestValueStore.h"
#include "utility/FileStream.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// Heap bytes in use and their peak, counted by the program's operator new.
std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const long long now = heapInUse += static_cast<long long>(malloc_usable_size(p));
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    heapInUse -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr unsigned TagCount = 100000;

struct Figures {
    double loadMs = 0;
    double readMs = 0;
    double peakMiB = 0;
    bool measured = false;
} figures;

const Fixtures::TempDir& ProjectDir()
{
    static Fixtures::TempDir dir;
    static bool written = false;
    if (!written) {
        Fixtures::ProjectWriter w("bench");
        for (unsigned c = 0; c < 4; ++c)
            w.AddCommunication(Fixtures::Communication{});
        static const std::uint8_t codes[] = {Fixtures::CodeInt16, Fixtures::CodeFloat, Fixtures::CodeBool,
                                             Fixtures::CodeUInt32, Fixtures::CodeDouble, Fixtures::CodeString};
        for (unsigned i = 0; i < TagCount; ++i) {
            Fixtures::TagSpec t;
            t.code = codes[i % sizeof codes];
            if (i % 10 == 9)
                w.AddTag(t);
            else
                w.AddCommTag(std::uint8_t(i % 4), "Tag" + std::to_string(i), t);
        }
        w.WriteTo(dir.Path());
        written = true;
    }
    return dir;
}

double LoadOnce()
{
    const auto start = std::chrono::steady_clock::now();
    {
        int mode = 0;
        Project project(false, false, false, false, &mode);
        Fixtures::TestValueStore store;
        KPN::DeSer::TagServicesNull tags(&store);
        KPN::DeSer::DeserializationFactory factory;
        KPN::DeSer::ProjectFile file(ProjectDir().Path(), "");
        if (!file.Open())
            std::abort();
        KPN::DeSer::ProjectLoadParameters parameters(ProjectDir().Path(), file.GetHeader(), file.GetReader(), factory,
                                                     tags, KPN::DeSer::LoadMode::Tool);
        if (!KPN::DeSer::LoadProject(parameters, project))
            std::abort();
        parameters.tagPart.reset();
        kq::Manager::Destroy();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double ReadOnce()
{
    const auto start = std::chrono::steady_clock::now();
    KPN::Utility::FileStream stream;
    if (!stream.Open(ProjectDir().Path() + "appl/bench@.kvp", KPN::Utility::FileStream::ModeRead))
        std::abort();
    std::vector<char> buffer(1 << 16);
    std::uint32_t got = 0;
    std::size_t total = 0;
    while (stream.Read(buffer.data(), std::uint32_t(buffer.size()), &got) && got > 0)
        total += got;
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Measure()
{
    if (figures.measured)
        return;
    ProjectDir();
    const long long before = heapInUse.load();
    heapPeak = before;
    figures.loadMs = LoadOnce();
    figures.peakMiB = double(heapPeak.load() - before) / (1024.0 * 1024.0);
    double best = figures.loadMs;
    for (int i = 0; i < 2; ++i)
        best = std::min(best, LoadOnce());
    figures.loadMs = best;
    double read = ReadOnce();
    for (int i = 0; i < 4; ++i)
        read = std::min(read, ReadOnce());
    figures.readMs = read;
    figures.measured = true;
    std::atexit([] {
        std::printf("project_load_100k_ms: %.0f\n", figures.loadMs);
        std::printf("project_load_peak_mib: %.1f\n", figures.peakMiB);
        std::printf("project_load_vs_read_ratio: %.1f\n", figures.loadMs / (figures.readMs > 0 ? figures.readMs : 1));
        std::fflush(stdout);
    });
}

void ProjectLoad100k(benchmark::State& state)
{
    Measure();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadOnce());
}

BENCHMARK(ProjectLoad100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
