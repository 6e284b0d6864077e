// Cost of raising a system message to one observer, and of handing a
// user-log record to the writer (the producer side, which must never wait
// for the disk).
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/EnvironmentAbs.h"
#include "userlog/FilenamePrefixCreator.h"
#include "userlog/LogWriter.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures the same raise twice, once under the benchmark library and once with a hand-timed loop
// in main, then times log records added to a running writer. Both raising parts register an
// observer of their own and end by destroying the message service, so neither leaves its observer
// to the next. The writer takes its settings from an environment of fixed answers rooted in a
// temporary directory, which main removes once the writer is gone. The two printed figures come
// from main's own loops, not from the library's run.
class CountingObserver : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    bytes += text.size();
  }
  std::size_t bytes = 0;
};

// Fixed answers in place of a loaded project: logging is on and there are no tags, conversion
// table or message settings. The record limit of 60000 lies above the 50000 records main adds, so
// their number alone does not reach it.
class BenchEnvironment : public UL::EnvironmentAbs {
 public:
  explicit BenchEnvironment(const std::string& root) : m_root(root) {}
  bool IsUserLogConfigured() const override { return true; }
  bool IsUserLogNewFilePerDay() const override { return true; }
  bool IsUserLogSystemMessages() const override { return true; }
  uint16_t GetUserLogMaxRecords() const override { return 60000; }
  uint16_t GetUserLogMaxFiles() const override { return 10; }
  uint16_t GetUserLogFreeSpaceMB() const override { return 0; }
  std::string GetUserLogDirectoryText() const override { return m_root + "/log"; }
  std::string GetProjectDirectory() const override { return m_root + "/"; }
  std::string GetProjectName() const override { return "bench"; }
  std::string GetBaseDirectory() const override { return m_root + "/"; }
  bool AreRootedPathsRelative() const override { return false; }
  bool IsForbiddenBootDevicePath(const std::string&) const override { return false; }
  std::string GetTagName(const Value&) const override { return std::string(); }
  bool GetDisplayFormat(const Value&, uint16_t&, uint8_t&) const override { return false; }
  const ConversionTable* GetConversionTable() const override { return nullptr; }
  std::size_t GetTagCount() const override { return 0; }
  Value* GetTagValue(std::size_t) const override { return nullptr; }
  bool GetUserLoggerActive() const override { return true; }
  void SetUserLoggerActive(bool) override {}
  void SetUserLogStatus(bool) override {}
  void SwitchUserLogOff() override {}
  const SystemMessage::SettingsTable* GetMessageSettingsTable() const override { return nullptr; }

 private:
  std::string m_root;
};

std::string MakeTempDir() {
  std::string pattern = "/tmp/sysmsg-bench-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable copy that ends in a null character.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string("/tmp");
}

// The library may call this function several times while it settles the iteration count, so
// registering and destroying belong inside it, outside the timed loop.
void BM_RaiseToOneObserver(benchmark::State& state) {
  auto observer = boost::make_shared<CountingObserver>();
  SystemMessage::RegisterObserver(observer);
  for (auto _ : state) SystemMessage::CommunicationDisturbed("PLC1", SystemMessage::ActionContinue);
  SystemMessage::DestroyService();
}
BENCHMARK(BM_RaiseToOneObserver);

// Reads the clock once before and once after the whole loop, so its cost is spread over all calls:
// 50 ms for 200000 calls gives 250 ns. The count must be above zero, as it is the divisor.
template <class F>
double MeanNs(F f, int count) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) f();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / count;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto observer = boost::make_shared<CountingObserver>();
  SystemMessage::RegisterObserver(observer);
  const double raiseNs =
      MeanNs([] { SystemMessage::CommunicationDisturbed("PLC1", SystemMessage::ActionContinue); }, 200000);
  SystemMessage::DestroyService();

  const std::string root = MakeTempDir();
  BenchEnvironment environment(root);
  double addNs = 0;
  {
    // The writer lives in its own block so that it is destroyed before its directory is removed.
    UL::LogWriter writer(environment);
    writer.Start();
    writer.Configure(environment.GetUserLogDirectoryText(), UL::FilenamePrefixCreatorDefault("bench"));
    writer.SetActive(true);
    const std::string text = "<Tag Change>\tMotor.Speed\t1200\t1250\trpm";
    // Only the calls to Add are timed; the text is built beforehand and the flush is waited for
    // afterwards.
    addNs = MeanNs([&] { writer.Add("operator", UL::KindTagChange, text); }, 50000);
    writer.RequestFlush();
    while (writer.IsFlushPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("sysmsg_raise_one_observer: %.0f ns\n", raiseNs);
  std::printf("userlog_add_record: %.0f ns\n", addNs);
  boost::system::error_code ignored;
  boost::filesystem::remove_all(root, ignored);
  return 0;
}
