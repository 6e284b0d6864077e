// Costs of the alarm history's hot paths: appending one entry to the flash
// history (journalled, with a whole-block write every 256 entries) against
// a memcpy of the bytes each append asks its block store to write into a
// shared mapping of the same image file (as the store keeps its areas),
// mapped beforehand; and the pending-alarm answer over a full history.
// The appends are timed on a device of their own with nothing between the
// history and its store; the same appends made again on a second new
// device, through a store that records the writes, give the baseline its
// bytes, and both devices must end with the same images.
#include "alarm/FlashHistory.h"
#include "alarm/History.h"
#include "alarm/KdxFlash.h"
#include "alarm/ServiceBackend.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueStoreAbs.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "bench/FlashAppend.h"
#include "bench/SummaryReporter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bench::AlarmBits;
using Bench::MakeFlash;
const std::uint32_t Base = AlarmBits::Base;
const std::uint32_t AlarmCount = AlarmBits::Count;
AlarmBits& tags = Bench::FlashAlarmBits();

std::string deviceDir;

// The block store's writes as the history asks for them, passed on to the
// real store; the baseline copies the same bytes into a mapping.
class RecordingStore : public Alarm::BlockStoreAbs {
 public:
  // A write's bytes are `bytes[at, at + length)`.
  struct Written {
    std::uint32_t index, offset;
    std::size_t at, length;
  };
  // Room for the writes of a round beforehand: the recording's own
  // allocations stay out of the appends' time.
  explicit RecordingStore(const boost::shared_ptr<Alarm::BlockStoreAbs>& real) : m_real(real) {
    writes.reserve(1 << 14);
    bytes.reserve(1 << 18);
  }
  void SetBlockCount(std::uint32_t count) override { m_real->SetBlockCount(count); }
  HWAPI_Result Create(const HWAPI_Guid& guid, std::uint32_t type, std::uint32_t size, const std::u16string& name,
                      std::uint32_t index) override {
    return m_real->Create(guid, type, size, name, index);
  }
  HWAPI_Result Open(const HWAPI_Guid& guid, std::uint32_t type, std::uint32_t index) override {
    return m_real->Open(guid, type, index);
  }
  HWAPI_Result GetSize(std::uint32_t index, std::uint32_t& size) override { return m_real->GetSize(index, size); }
  HWAPI_Result Read(std::uint32_t index, std::uint32_t offset, void* to, std::uint32_t length) override {
    return m_real->Read(index, offset, to, length);
  }
  HWAPI_Result Write(std::uint32_t index, std::uint32_t offset, const void* from, std::uint32_t length) override {
    if (recording) {
      const std::uint8_t* data = static_cast<const std::uint8_t*>(from);
      writes.push_back({index, offset, bytes.size(), length});
      bytes.insert(bytes.end(), data, data + length);
    }
    return m_real->Write(index, offset, from, length);
  }
  HWAPI_Result Erase(std::uint32_t index) override { return m_real->Erase(index); }
  HWAPI_Result Close(std::uint32_t index) override { return m_real->Close(index); }
  HWAPI_Result ResetJournal() override { return m_real->ResetJournal(); }
  HWAPI_Result SetAppendPosition(std::uint32_t index, std::uint32_t offset) override {
    return m_real->SetAppendPosition(index, offset);
  }
  HWAPI_Result Flush() override { return m_real->Flush(); }

  bool recording = false;
  std::vector<Written> writes;
  std::vector<std::uint8_t> bytes;

 private:
  boost::shared_ptr<Alarm::BlockStoreAbs> m_real;
};

double AppendMicros(int count, RecordingStore* recorder = nullptr) {
  boost::shared_ptr<Alarm::BlockStoreAbs> store = boost::make_shared<Alarm::KdxFlash>();
  if (recorder) store = boost::shared_ptr<Alarm::BlockStoreAbs>(recorder, [](Alarm::BlockStoreAbs*) {});
  const double micros = Bench::FlashAppendMicros(count, store, [recorder] {
    if (recorder) recorder->recording = true;
  });
  if (recorder) recorder->recording = false;
  return micros;
}

// The image files of a device's memory areas by size.
std::map<std::uint32_t, std::string> ImageFiles(const std::string& device) {
  std::map<std::uint32_t, std::string> files;
  const std::string dir = device + "/nvram/";
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      struct stat info;
      const std::string path = dir + e->d_name;
      if (e->d_name[0] != '.' && ::stat(path.c_str(), &info) == 0)
        files.emplace(static_cast<std::uint32_t>(info.st_size), path);
    }
    ::closedir(d);
  }
  return files;
}

// The baseline: the recorded writes of `count` appends, each a memcpy at
// its offset into a shared mapping of the image file of its block's size,
// mapped (and its pages read in) beforehand.
double MemcpyMicros(const RecordingStore& recorded, int count, const std::string& device) {
  boost::shared_ptr<Alarm::BlockStoreAbs> probe = boost::make_shared<Alarm::KdxFlash>();
  auto flash = MakeFlash(probe);
  const std::map<std::uint32_t, std::string> files = ImageFiles(device);
  struct Mapping {
    void* bytes;
    std::size_t size;
  };
  std::map<std::uint32_t, Mapping> maps;
  const auto unmap = [&maps] {
    for (const auto& m : maps) ::munmap(m.second.bytes, m.second.size);
  };
  for (const RecordingStore::Written& w : recorded.writes) {
    if (maps.count(w.index)) continue;
    std::uint32_t size = 0;
    probe->GetSize(w.index, size);
    const auto file = files.find(size);
    const int fd = file == files.end() ? -1 : ::open(file->second.c_str(), O_RDWR);
    void* bytes = fd < 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (fd >= 0) ::close(fd);
#ifdef MADV_POPULATE_WRITE
    // Writable at once, as the store's own mappings are: the copies take
    // no page faults.
    if (bytes != MAP_FAILED) ::madvise(bytes, size, MADV_POPULATE_WRITE);
#endif
    if (bytes == MAP_FAILED) {
      unmap();
      return -1;
    }
    maps[w.index] = {bytes, size};
  }
  for (const RecordingStore::Written& w : recorded.writes)
    if (w.offset + w.length > maps[w.index].size) {
      unmap();
      return -1;
    }
  flash.reset();
  const auto start = std::chrono::steady_clock::now();
  for (const RecordingStore::Written& w : recorded.writes)
    std::memcpy(static_cast<char*>(maps[w.index].bytes) + w.offset, recorded.bytes.data() + w.at, w.length);
  benchmark::ClobberMemory();
  const double micros =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / count;
  unmap();
  return micros;
}

void BM_FlashAppend(benchmark::State& state) {
  auto flash = MakeFlash();
  const std::vector<std::int32_t> open(AlarmCount, -1);
  const Alarm::AlarmContainer none;
  std::uint32_t i = 0;
  for (auto _ : state) {
    std::int32_t index;
    Alarm::AlarmContainer merged;
    flash->Save(Alarm::Alarm(tags.Bit(i % AlarmCount), 1 + i, Alarm::Alarm::KindCame), none, open, index, merged);
    ++i;
  }
}
BENCHMARK(BM_FlashAppend);

void BM_PendingRuleFullHistory(benchmark::State& state) {
  auto history = boost::make_shared<Alarm::History>(boost::make_shared<Alarm::FlashHistoryNull>(), AlarmCount, 5000);
  Alarm::AlarmContainer entries;
  for (std::uint32_t i = 0; i < 5000; ++i)
    entries.push_back(Alarm::Alarm(tags.Bit(i % AlarmCount), 1 + i, Alarm::Alarm::KindAckInactive));
  history->SetEntries(entries);
  Alarm::ServiceBackend backend(history, boost::shared_ptr<Alarm::FileSaver>(), Alarm::ServiceBackend::EventNotifier(),
                                Base, false, nullptr, nullptr);
  for (auto _ : state) {
    backend.SetEntries(entries);  // marks the answer stale
    benchmark::DoNotOptimize(backend.IsAlarmPending());
  }
}
BENCHMARK(BM_PendingRuleFullHistory);

// The bytes of every image file of a device, by file name.
std::map<std::string, std::string> Images(const std::string& device) {
  std::map<std::string, std::string> images;
  const std::string dir = device + "/nvram/";
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::string bytes;
      if (FILE* f = std::fopen((dir + e->d_name).c_str(), "rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
        std::fclose(f);
      }
      images[e->d_name] = bytes;
    }
    ::closedir(d);
  }
  return images;
}

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/alarmbench.XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  deviceDir = pattern;
  ::setenv("KAVENO_DEVICE_DIR", pattern, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("alarm_flash_append: %.2f us\n", AppendMicros(4096));
  // Appends and their memcpy baseline in turn, each round on new devices;
  // medians. A round's appends stay within the history's first segment.
  const int perRound = 4096;
  std::vector<double> appends, copies;
  bool same = true;
  for (int round = 0; round < 5 && same; ++round) {
    const std::string timed = deviceDir + "/timed" + std::to_string(round);
    const std::string recorded = deviceDir + "/recorded" + std::to_string(round);
    ::setenv("KAVENO_DEVICE_DIR", timed.c_str(), 1);
    appends.push_back(AppendMicros(perRound));
    ::setenv("KAVENO_DEVICE_DIR", recorded.c_str(), 1);
    RecordingStore recorder(boost::make_shared<Alarm::KdxFlash>());
    AppendMicros(perRound, &recorder);
    // Written back as the timed history's store was when it went.
    recorder.Flush();
    same = !Images(timed).empty() && Images(timed) == Images(recorded);
    if (!same) std::fprintf(stderr, "alarm: the recorded appends did not leave the images the timed ones left\n");
    copies.push_back(MemcpyMicros(recorder, perRound, recorded));
  }
  ::setenv("KAVENO_DEVICE_DIR", deviceDir.c_str(), 1);
  const double a = Bench::Median(appends), w = Bench::Median(copies);
  if (!same)
    std::fprintf(stderr, "alarm: no figure of the flash history append\n");
  else if (w > 0)
    std::printf("%s\n", Bench::FigureLine("alarm flash history append vs memcpy of the same bytes into a "
                                          "mapping of the same image",
                                          a / w, Bench::Duration(a * 1e-6), Bench::Duration(w * 1e-6), "<=", 3)
                            .c_str());
  else
    std::fprintf(stderr, "alarm: the image files of the history were not found, no figure\n");
  boost::system::error_code ignored;
  boost::filesystem::remove_all(deviceDir, ignored);
  return 0;
}
