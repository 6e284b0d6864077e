// The Modbus TCP driver against pymodbus's server on loopback.
// - A tagprobe run (the tool's controller and runner, in process) over a
//   project of 10,000 tags mapped to 10,000 holding registers, against
//   mbpoll reading the same registers in blocks of the same size (125) from
//   the same server: both wait on the same server for the same requests, so
//   the ratio is what the tool and the driver add. mbpoll reads one block a
//   run, so its figure carries a process and a connection a block; a second
//   figure sets the run beside plain libmodbus reads of the same blocks
//   over one connection.
// - The CPU the poll cycle takes for 1,000 subscribed registers, against a
//   plain libmodbus loop reading the same registers in the same blocks.
// Skipped (no figure) where pymodbus or mbpoll is missing.
#include "bench/tool/ToolProject.h"

#include "platform/comm/DataModel/Data.h"
#include "platform/comm/KQL/Plexbuild.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "tests/fixtures/ModbusServer.h"
#include "tool/TestController.h"
#include "tool/TestView.h"

#include <modbus/modbus.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

const unsigned kRegisters = 10000;
const unsigned kBlock = 125;

class BenchView : public TagProbe::TestView {
 public:
  void ShowState(TagProbe::RunState state) override { m_state = state; }
  void SetListText(const std::string&) override {}
  void SetProgressWidth(long) override {}
  std::string GetSelectedFilter() const override { return "Summary"; }
  int GetSelectedCommunication() const override { return -1; }
  TagProbe::RunState m_state = TagProbe::RunState::Idle;
};

std::string Image(unsigned count) {
  std::string values;
  for (unsigned i = 0; i < count; ++i) values += (i ? "," : "") + std::to_string(i % 1000);
  return "{\"1\": {\"hr\": [[0, [" + values + "]]]}}";
}

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

std::unique_ptr<Fixtures::ModbusServer> server;
std::vector<double> runMs, mbpollMs, plainMs;

// The same blocks read with libmodbus alone over one connection: the
// strongest baseline, what any client must wait for.
double PlainReadMs(unsigned count) {
  modbus_t* context = modbus_new_tcp("127.0.0.1", server->Port());
  if (!context) std::abort();
  modbus_set_slave(context, 1);
  const auto begin = std::chrono::steady_clock::now();
  if (modbus_connect(context) != 0) std::abort();
  std::vector<std::uint16_t> registers(kBlock);
  for (unsigned first = 0; first < count; first += kBlock)
    if (modbus_read_registers(context, first, std::min(kBlock, count - first), registers.data()) < 0) std::abort();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  modbus_close(context);
  modbus_free(context);
  return ms;
}
double pollCpuMs = 0, plainCpuMs = 0;

void TagProbeOverRegisters(benchmark::State& state) {
  Fixtures::TempDir dir;
  ::setenv("KAVENO_DEVICE_DIR", (dir.Path() + "device").c_str(), 1);
  {
    Fixtures::ProjectWriter w("modbus");
    w.SetTagNames(true);
    Fixtures::Communication device;
    device.name = "Device";
    w.AddCommunication(device);
    std::string ini =
        "[Communication0]\nName=Device\nDriver=ModbusTcp\nHost=127.0.0.1\nPort=" + std::to_string(server->Port()) +
        "\nMaxRegisters=" + std::to_string(kBlock) + "\n";
    for (unsigned i = 0; i < kRegisters; ++i) {
      w.AddCommTag(0, "R" + std::to_string(i), Fixtures::SpecOf(Fixtures::CodeUInt16), 0x09);
      ini += "Map.R" + std::to_string(i) + "=holding:" + std::to_string(i) + "\n";
    }
    w.WriteTo(dir.Path());
    std::ofstream(dir.Path() + "appl/comm.ini", std::ios::trunc) << ini;
  }
  {
    Bench::ToolProject project(dir.Path());
    if (!project.Load()) std::abort();
    BenchView view;
    TagProbe::TestController controller(view, dir.Path(), TagProbe::NamesOf(project.GetProject()));
    controller.SetThreadStarter([](const std::function<void()>& work) {
      work();
      return new std::thread;
    });
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      view.m_state = TagProbe::RunState::Idle;
      controller.RunOrStop();
      while (view.m_state != TagProbe::RunState::Finished) KPN::Utility::WorkQueue::Instance().ProcessPending();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (controller.GetOutput() !=
          "Test finished - 0 tag(s) failed, " + std::to_string(kRegisters) + " tag(s) passed, 0 tag(s) not testable\n")
        std::abort();
      state.SetIterationTime(ms / 1000.0);
      runMs.push_back(ms);
      // The same registers through mbpoll, block by block.
      const auto begin = std::chrono::steady_clock::now();
      for (unsigned first = 0; first < kRegisters; first += kBlock)
        if (Fixtures::Mbpoll(server->Port(), 1, "4", first, std::min(kBlock, kRegisters - first)).empty()) std::abort();
      mbpollMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
      plainMs.push_back(PlainReadMs(kRegisters));
    }
  }
  ::unsetenv("KAVENO_DEVICE_DIR");
}
BENCHMARK(TagProbeOverRegisters)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void PollCycleCpu(benchmark::State& state) {
  const unsigned tags = 1000, cycleMs = 50, cycles = 40;
  Fixtures::TempDir dir;
  std::string ini =
      "[Communication0]\nName=Device\nDriver=ModbusTcp\nHost=127.0.0.1\nPort=" + std::to_string(server->Port()) +
      "\nUpdateCycle=" + std::to_string(cycleMs) + "\nMaxRegisters=" + std::to_string(kBlock) +
      "\nMap.R=holding:0:uint16\n";
  std::ofstream(dir.Path() + "comm.ini") << ini;
  KQL::Plexbuild plexbuild;
  plexbuild.Open(dir.Path());
  auto bag = plexbuild.GetCreator(0)->CreateCommunicationProperties(plexbuild.GetParameters(0));
  const int number = kq::Manager::Instance().CreateCommunication(*bag);
  kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(number);
  std::vector<std::unique_ptr<DataModel::Data<unsigned short>>> data;
  kq::Core::DataList list;
  for (unsigned i = 0; i < tags; ++i) {
    data.emplace_back(new DataModel::Data<unsigned short>(0));
    auto address = boost::make_shared<kq::TagAddressBag>();
    address->Set("Symbol", "R[" + std::to_string(i) + "]");
    proxy.RegisterTag(kq::Core::Tag::SimpleTag(data.back().get(), address, 5, 10));
    list.push_back(data.back().get());
  }
  for (auto _ : state) {
    proxy.Subscribe(list, {}, boost::function<void(bool)>());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The driver's cycles: the requests the server served, 8 a cycle.
    const long before = server->Requests();
    const double cpu = ProcessCpuMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(cycleMs * cycles));
    const double used = ProcessCpuMs() - cpu;
    const double polled = double(server->Requests() - before) / ((tags + kBlock - 1) / kBlock);
    pollCpuMs = used / std::max(polled, 1.0);
    proxy.Subscribe({}, list, boost::function<void(bool)>());
    state.SetIterationTime(pollCpuMs / 1000.0);
  }
  kq::Manager::Destroy();
  // The baseline: the same blocks read with libmodbus alone, as often.
  modbus_t* context = modbus_new_tcp("127.0.0.1", server->Port());
  if (context) modbus_set_slave(context, 1);
  if (!context || modbus_connect(context) != 0) {
    std::fprintf(stderr, "bench_modbus: no connection to the server: %s\n", modbus_strerror(errno));
    std::abort();
  }
  std::vector<std::uint16_t> registers(kBlock);
  const double cpu = ProcessCpuMs();
  for (unsigned c = 0; c < cycles; ++c)
    for (unsigned first = 0; first < tags; first += kBlock)
      if (modbus_read_registers(context, first, std::min(kBlock, tags - first), registers.data()) < 0) {
        std::fprintf(stderr, "bench_modbus: reading failed: %s\n", modbus_strerror(errno));
        std::abort();
      }
  plainCpuMs = (ProcessCpuMs() - cpu) / cycles;
  modbus_close(context);
  modbus_free(context);
}
BENCHMARK(PollCycleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::string missing;
  if (!Fixtures::ModbusServer::Available(missing)) {
    std::fprintf(stderr, "bench_modbus: %s missing, no figures\n", missing.c_str());
    return 0;
  }
  server.reset(new Fixtures::ModbusServer(Image(kRegisters)));
  if (!server->Start()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  server.reset();
  if (!runMs.empty())
    Bench::PrintFigure("tagprobe over 10000 Modbus registers vs mbpoll in blocks of 125", Bench::Median(runMs),
                       Bench::Median(mbpollMs), "ms", "<=", 1.2);
  if (!runMs.empty())
    Bench::PrintFigure("tagprobe over 10000 Modbus registers vs plain libmodbus reads of the same blocks",
                       Bench::Median(runMs), Bench::Median(plainMs), "ms", "<=", 2);
  if (pollCpuMs > 0)
    Bench::PrintFigure("Modbus poll cycle CPU per 1000 subscribed tags vs plain libmodbus reads", pollCpuMs, plainCpuMs,
                       "ms", "<=", 3);
  return 0;
}
