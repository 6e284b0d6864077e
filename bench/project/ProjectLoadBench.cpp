// The load of generated projects of 1,000, 10,000 and 100,000 tags through
// tagprobe's loader (its module factory, the real tag services and value
// store, the simulated PLCs): the time of the load alone against one plain
// read(2) of the same project file into a buffer that is already there (at
// 1,000 tags what every load pays whatever its size); the runtime's reading
// of the same project (kdx reading it and ending, timed by its own log)
// against that load; and the heap that stays per tag after the load at
// 10,000 and 100,000 tags, split into the project's own structures and the
// simulated PLC.
#include "bench/Process.h"
#include "bench/tool/ToolProject.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

// Heap bytes in use, counted by the program's operator new.
std::atomic<long long> heapInUse{0};

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  heapInUse += static_cast<long long>(malloc_usable_size(p));
  return p;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  heapInUse -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr unsigned TagCount = 100000;
constexpr unsigned SmallTagCount = 10000;
constexpr unsigned LoadSizes[] = {1000, SmallTagCount, TagCount};

struct Heap {
  double projectBytes = 0;
  double plcBytes = 0;
};

struct Figures {
  // By the project's number of tags.
  std::map<unsigned, std::vector<double>> loadMs, readMs;
  std::vector<double> unloadMs, runtimeMs, runtimeFaults;
  Heap heap, smallHeap;
} figures;

// The project of that many tags, written once; every load uses the device
// folder of the first one.
const Fixtures::TempDir& ProjectDir(unsigned tags = TagCount) {
  static std::map<unsigned, Fixtures::TempDir> dirs;
  const bool written = dirs.count(tags) != 0;
  Fixtures::TempDir& d = dirs[tags];
  if (!written) {
    if (dirs.size() == 1) ::setenv("KAVENO_DEVICE_DIR", (d.Path() + "device").c_str(), 1);
    Bench::WriteProject(d.Path(), tags, true);
  }
  return d;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One load, timed alone; the tear-down is timed apart. The heap the load
// leaves is split by what the end of the communications gives back, once
// the project's own structures are gone: that is the simulated PLC's.
double LoadOnce(Heap* heap, unsigned tags) {
  Bench::ToolProject project(ProjectDir(tags).Path());
  const long long before = heapInUse.load();
  const auto start = std::chrono::steady_clock::now();
  if (!project.Load()) std::abort();
  const double ms = Since(start);
  const long long loaded = heapInUse.load();
  const auto unload = std::chrono::steady_clock::now();
  project.ReleaseTagPart();
  const long long withPlc = heapInUse.load();
  project.EndCommunications();
  const long long plc = withPlc - heapInUse.load();
  project.Unload();
  figures.unloadMs.push_back(Since(unload));
  if (heap) {
    heap->plcBytes = double(plc);
    heap->projectBytes = double(loaded - before - plc);
  }
  return ms;
}

// The baseline: the project file's bytes read once with read(2), into a
// buffer made beforehand (making and zeroing megabytes is no part of reading).
double ReadOnce(unsigned tags) {
  const std::string path = ProjectDir(tags).Path() + "appl/bench@.kvp";
  static std::map<unsigned, std::vector<char>> buffers;
  std::vector<char>& bytes = buffers[tags];
  struct stat known;
  if (::stat(path.c_str(), &known) != 0) std::abort();
  if (bytes.size() != static_cast<std::size_t>(known.st_size)) bytes.assign(static_cast<std::size_t>(known.st_size), 1);
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0 || static_cast<std::size_t>(info.st_size) != bytes.size()) std::abort();
  std::size_t total = 0;
  while (total < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + total, bytes.size() - total);
    if (got <= 0) std::abort();
    total += static_cast<std::size_t>(got);
  }
  ::close(fd);
  benchmark::DoNotOptimize(bytes.data());
  return Since(start);
}

// The runtime reads the project and ends (-readonly); its log times the
// reading from its start to its end.
double RuntimeReadOnce() {
  const Fixtures::TempDir& dir = ProjectDir();
  const std::string log = dir.Path() + "kdx.log";
  std::remove(log.c_str());
  Bench::Process kdx(
      KDX_PATH,
      {"-project", dir.Path(), "-readonly", "1", "-debug", "Test", "-logfilter", "Application", "-dbglogpath", log},
      {"SDL_VIDEODRIVER=offscreen", "KAVENO_DEVICE_DIR=" + dir.Path() + "device"}, dir.Path() + "kdx.out");
  if (!kdx.Wait(120000)) std::abort();
  const std::string text = Bench::Process::Read(log);
  const auto at = [&text](const std::string& mark) {
    const std::size_t found = text.find(mark);
    if (found == std::string::npos) return -1.0;
    // The line begins with its time in milliseconds: "[645] Test[...]: ...".
    const std::size_t line = found == 0 ? 0 : text.rfind('\n', found - 1) + 1;
    return text[line] == '[' ? std::atof(text.c_str() + line + 1) : -1.0;
  };
  const double start = at("[MTSTART]: ReadProject"), stop = at("[MTSTOP]: ReadProject");
  const std::size_t faults = text.find("ReadProject page faults: ");
  if (start < 0 || stop < 0 || faults == std::string::npos) {
    std::fprintf(stderr, "project: kdx did not read the project:\n%s%s", text.c_str(), kdx.Output().c_str());
    std::abort();
  }
  figures.runtimeFaults.push_back(std::atof(text.c_str() + faults + std::strlen("ReadProject page faults: ")));
  return stop - start;
}

// Loads of every size, reads and the runtime's readings alternate, so that
// all see the same machine.
void ProjectLoad100k(benchmark::State& state) {
  for (unsigned tags : LoadSizes) ProjectDir(tags);
  for (auto _ : state) {
    const double ms = LoadOnce(figures.loadMs[TagCount].empty() ? &figures.heap : nullptr, TagCount);
    state.SetIterationTime(ms / 1000.0);
    for (unsigned tags : LoadSizes) {
      figures.loadMs[tags].push_back(tags == TagCount ? ms : LoadOnce(nullptr, tags));
      figures.readMs[tags].push_back(ReadOnce(tags));
    }
    figures.runtimeMs.push_back(RuntimeReadOnce());
  }
  LoadOnce(&figures.smallHeap, SmallTagCount);
}
// Nanoseconds: the program's summary reports every benchmark in ns.
BENCHMARK(ProjectLoad100k)->Iterations(5)->UseManualTime();

}  // namespace

// The figures follow the table of every benchmark of this program.
struct PrintLoadFigures {
  ~PrintLoadFigures() {
    if (figures.loadMs.empty()) return;
    // Three digits: the read of the small project takes microseconds.
    for (unsigned tags : LoadSizes) {
      const double load = Bench::Median(figures.loadMs[tags]), read = Bench::Median(figures.readMs[tags]);
      std::printf(
          "project load %u tags vs read(2) into a ready buffer: %.2f (ours %.3f ms, baseline %.3f ms) "
          "target <= 15\n",
          tags, load / std::max(read, 1e-9), load, read);
    }
    Bench::PrintFigure("runtime ReadProject 100000 tags vs the tool's load of the same project",
                       Bench::Median(figures.runtimeMs), Bench::Median(figures.loadMs[TagCount]), "ms", "<=", 1.5);
    std::printf("project load 100000 tags tear-down: %.1f ms\n", Bench::Median(figures.unloadMs));
    // Taken by the thread that reads the project, between the two lines.
    std::printf("runtime ReadProject 100000 tags page faults: %.0f faults\n", Bench::Median(figures.runtimeFaults));
    // Bytes per tag: the heap left by the load over the number of tags.
    const struct {
      const Heap& heap;
      unsigned tags;
    } sizes[] = {{figures.smallHeap, SmallTagCount}, {figures.heap, TagCount}};
    for (const auto& size : sizes) {
      const std::string at = " at " + std::to_string(size.tags) + " tags";
      Bench::PrintFigure("project heap per tag after load" + at + " (project structures)", size.heap.projectBytes,
                         size.tags, "B", "tags", "<=", 256);
      Bench::PrintFigure("project heap per tag after load" + at + " (simulated PLC)", size.heap.plcBytes, size.tags,
                         "B", "tags", "<=", 64);
    }
    std::fflush(stdout);
  }
} printLoadFigures;
