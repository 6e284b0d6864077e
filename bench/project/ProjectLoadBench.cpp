// The load of a generated 100,000-tag project through tagprobe's loader
// (its module factory, the real tag services and value store, the simulated
// PLCs): the time of the load alone against one plain read(2) of the
// project file, and the heap that stays per tag after the load, split into
// the project's own structures and the simulated PLC.
#include "bench/tool/ToolProject.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

// Heap bytes in use, counted by the program's operator new.
std::atomic<long long> heapInUse{0};

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    heapInUse += static_cast<long long>(malloc_usable_size(p));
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
    std::vector<double> loadMs, unloadMs, readMs;
    double projectBytes = 0;
    double plcBytes = 0;
} figures;

const Fixtures::TempDir& ProjectDir()
{
    static Fixtures::TempDir dir;
    static bool written = false;
    if (!written) {
        ::setenv("KAVENO_DEVICE_DIR", (dir.Path() + "device").c_str(), 1);
        Bench::WriteProject(dir.Path(), TagCount, true);
        written = true;
    }
    return dir;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One load, timed alone; the tear-down is timed apart. The heap the load
// leaves is split by what the end of the communications gives back, once
// the project's own structures are gone: that is the simulated PLC's.
double LoadOnce(bool measureHeap)
{
    Bench::ToolProject project(ProjectDir().Path());
    const long long before = heapInUse.load();
    const auto start = std::chrono::steady_clock::now();
    if (!project.Load())
        std::abort();
    const double ms = Since(start);
    const long long loaded = heapInUse.load();
    const auto unload = std::chrono::steady_clock::now();
    project.ReleaseTagPart();
    const long long withPlc = heapInUse.load();
    project.EndCommunications();
    const long long plc = withPlc - heapInUse.load();
    project.Unload();
    figures.unloadMs.push_back(Since(unload));
    if (measureHeap) {
        figures.plcBytes = double(plc);
        figures.projectBytes = double(loaded - before - plc);
    }
    return ms;
}

// The baseline: the project file's bytes read once with read(2).
double ReadOnce()
{
    const std::string path = ProjectDir().Path() + "appl/bench@.kvp";
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0)
        std::abort();
    std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + total, bytes.size() - total);
        if (got <= 0)
            std::abort();
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
    return Since(start);
}

// Loads and reads alternate, so that both see the same machine.
void ProjectLoad100k(benchmark::State& state)
{
    ProjectDir();
    for (auto _ : state) {
        const double ms = LoadOnce(figures.loadMs.empty());
        state.SetIterationTime(ms / 1000.0);
        figures.loadMs.push_back(ms);
        figures.readMs.push_back(ReadOnce());
    }
}
// Nanoseconds: the program's summary reports every benchmark in ns.
BENCHMARK(ProjectLoad100k)->Iterations(5)->UseManualTime();

}  // namespace

// The figures follow the table of every benchmark of this program.
struct PrintLoadFigures {
    ~PrintLoadFigures()
    {
        if (figures.loadMs.empty())
            return;
        Bench::PrintFigure("project load 100000 tags vs read(2)", Bench::Median(figures.loadMs),
                           Bench::Median(figures.readMs), "ms", "<=", 20);
        std::printf("project load 100000 tags tear-down: %.1f ms\n", Bench::Median(figures.unloadMs));
        // Bytes per tag: the heap left by the load over the number of tags.
        Bench::PrintFigure("project heap per tag after load (project structures)", figures.projectBytes,
                           TagCount, "B", "tags", "<=", 256);
        Bench::PrintFigure("project heap per tag after load (simulated PLC)", figures.plcBytes, TagCount, "B",
                           "tags", "<=", 64);
        std::fflush(stdout);
    }
} printLoadFigures;
