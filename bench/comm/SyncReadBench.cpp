// Cost of a synchronous read of 10,000 tags on one simulated communication.
#include "platform/comm/DataModel/Data.h"
#include "platform/comm/kq/Core/Tag/Descriptions.h"
#include "platform/comm/kq/Manager.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kTags = 10000;

struct Setup {
  // Owns the tag objects; list and the registered tags hold raw pointers into them. The unique_ptr
  // keeps each object at its address while the vector grows.
  std::vector<std::unique_ptr<DataModel::Data<int>>> data;
  kq::Core::DataList list;
  kq::CommunicationProxy proxy;

  Setup() {
    kq::CommunicationPropertyBag bag;
    bag.Set("LibraryPath", std::string("Simulated"));
    bag.Set("Name", std::string("bench"));
    int number = kq::Manager::Instance().CreateCommunication(bag);
    proxy = kq::Manager::Instance().GetCommunication(number);
    auto plc = kq::Manager::Instance().GetSimulatedPlc(number);
    for (int i = 0; i < kTags; ++i) {
      // The name is both the Symbol in the tag's address and the key under which the simulated PLC
      // keeps the value, so the two must match: i = 42 gives "Tag42" with the value 42.
      std::string name = "Tag" + std::to_string(i);
      auto address = boost::make_shared<kq::TagAddressBag>();
      address->Set("Symbol", name);
      data.emplace_back(new DataModel::Data<int>(0));
      proxy.RegisterTag(kq::Core::Tag::SimpleTag(data.back().get(), address, 5, 10));
      plc->SetValue(name, kq::Simulation::PlcValue::FromInt(i));
      list.push_back(data.back().get());
    }
    proxy.RegistrationFinished();
  }
  // The body runs before the members are destroyed, so the tag objects still exist while the
  // manager is torn down.
  ~Setup() { kq::Manager::Destroy(); }
};

Setup& Shared() {
  // Built on the first call and then shared, as the library may enter the benchmark function
  // several times and the registration must happen once.
  static Setup setup;
  return setup;
}

void BM_SyncRead10000Tags(benchmark::State& state) {
  Setup& setup = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(setup.proxy.PriorityReadSync(setup.list));
  state.SetItemsProcessed(state.iterations() * kTags);
}
BENCHMARK(BM_SyncRead10000Tags)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // If a filter left the benchmark out, the setup is built here, still ahead of the timed rounds.
  Setup& setup = Shared();
  // The median of many rounds, so that a busy machine does not decide.
  std::vector<double> rounds;
  for (int i = 0; i < 51; ++i) {
    auto start = std::chrono::steady_clock::now();
    setup.proxy.PriorityReadSync(setup.list);
    rounds.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(rounds.begin(), rounds.end());
  // Of 51 sorted rounds index 25 is the middle one; a median of 2,000,000 ns prints as 200 ns a
  // tag.
  std::printf("comm_sync_read_10000_tags_per_tag: %.0f ns\n", rounds[rounds.size() / 2] / kTags);
  return 0;
}
