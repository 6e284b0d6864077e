// The hot paths of the tag services: a value looked up by tag id (every tag
// access of every screen refresh), a data object mapped back to its id, and
// a change notification handed to the GUI thread.

#include "tags/store/InternalTags.h"
#include "tags/store/UpdateObserver.h"
#include "tags/store/ValueManager.h"

#include "project/values/NumericValue.h"
#include "utility/WorkQueue.h"

#include <benchmark/benchmark.h>

#include "bench/SummaryReporter.h"

#include <iostream>
#include <map>

namespace {

// Fills one process-wide value store and runs four benchmarks against it or the work queue, then
// prints one rounded time for each entry the reporter collected. The look-up benchmarks fetch the
// store themselves and don't fill it, so main must do that before they run and may destroy it only
// after the last one.
constexpr std::uint32_t kProjectTags = 20000;

// Starts from a new store and inserts the bucket before setting the values. Each id from 0 to
// 19999 gets an integer value equal to itself, handed over as owned by the store.
void FillStore() {
  ValueManager::Destroy();
  ValueManager* store = ValueManager::Instance();
  store->InsertBucket(0, 0, kProjectTags);
  for (std::uint32_t id = 0; id < kProjectTags; ++id)
    store->SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<int>(int(id))));
  InternalTags::Register();
}

void GetProjectValue(benchmark::State& state) {
  ValueManager* store = ValueManager::Instance();
  std::uint32_t id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetValue(id));
    // 7919 shares no factor with 20000, so the walk (0, 7919, 15838, 3757, ...) visits every id
    // once before it repeats, without going through neighbours in order.
    id = (id + 7919) % kProjectTags;
  }
}

void GetInternalValue(benchmark::State& state) {
  ValueManager* store = ValueManager::Instance();
  std::uint32_t index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetValue(InternalTags::TagId(index)));
    index = (index + 1) % InternalTags::Count;
  }
}

void GetTagId(benchmark::State& state) {
  ValueManager* store = ValueManager::Instance();
  std::vector<const DataModel::DataAbs*> data;
  // Collected before timing so that only the way back to the id is measured. Every 97th id gives
  // 207 objects; the unchecked dereference relies on FillStore having set them all.
  for (std::uint32_t id = 0; id < kProjectTags; id += 97) data.push_back(store->GetValue(id)->GetData());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetTagId(data[i]));
    i = (i + 1) % data.size();
  }
}

class NullObserver : public UpdateObserver {
 protected:
  void OnTagChanged(DataModel::DataAbs*) override {}
};

// One iteration is a batch of 64 notifications for the same data object plus their delivery on
// this thread, so its time is the batch's. The item count is per notification: 1000 iterations
// count as 64000.
void NotifyAndDeliver(benchmark::State& state) {
  NullObserver observer;
  NumericValue<int> value;
  auto& queue = KPN::Utility::WorkQueue::Instance();
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) observer.NotifyValueChanged(value.GetData());
    queue.ProcessPending();
  }
  state.SetItemsProcessed(state.iterations() * 64);
}

}  // namespace

int main(int argc, char** argv) {
  FillStore();
  benchmark::RegisterBenchmark("store_get_project_value", GetProjectValue);
  benchmark::RegisterBenchmark("store_get_internal_value", GetInternalValue);
  benchmark::RegisterBenchmark("store_get_tag_id", GetTagId);
  benchmark::RegisterBenchmark("observer_notify_deliver_64", NotifyAndDeliver);
  benchmark::Initialize(&argc, argv);
  Bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& entry : reporter.nanoseconds)
    std::cout << entry.first << ": " << static_cast<long long>(entry.second + 0.5) << " ns\n";
  benchmark::Shutdown();
  ValueManager::Destroy();
  return 0;
}
