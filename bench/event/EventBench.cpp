// The cost of one event cycle: many events (half compare events that are
// true and so polled every cycle with a 1 s repeat, half value-change
// events) while many of their tags changed since the last cycle; the
// changes are delivered as the main loop delivers them, then the cycle runs.
#include "tests/script/EventTestSupport.h"

#include "script/event/EventTypes.h"

#include <benchmark/benchmark.h>

namespace {

using EventTest::ManagerFixture;
using Fixtures::EventSectionWriter;
using Fixtures::EventSpec;
using Fixtures::EventTriggerSpec;

void EventCycle(benchmark::State& state) {
  const uint32_t events = uint32_t(state.range(0));
  const uint32_t changed = uint32_t(state.range(1));
  ManagerFixture f;
  f.environment->store.InsertBucket(0, 1000, events);
  std::vector<NumericValue<int32_t>*> tags;
  EventSectionWriter section;
  const uint32_t trigger = section.AddTrigger(EventTriggerSpec::Mqtt(0));
  for (uint32_t i = 0; i < events; ++i) {
    tags.push_back(f.environment->AddTag<int32_t>(1000 + i, 20));
    if (i % 2 == 0)
      section.AddEvent(EventSpec{
          EventType::Compare, Event::FlagRepeat, 1, {trigger}, EventSectionWriter::CompareRecord(1000 + i, 2, 10)});
    else
      section.AddEvent(EventSpec{EventType::ValueChange, 0, 0, {trigger}, EventSectionWriter::WordRecord(1000 + i)});
  }
  if (!f.Load(section)) {
    state.SkipWithError("the event section did not load");
    return;
  }
  EventClock::Instance().SetUtcMs(0x1000000000ull, 0);
  int32_t value = 21;
  for (auto _ : state) {
    ++value;
    for (uint32_t i = 0; i < changed; ++i) tags[(i * 7) % events]->Set(value);
    ManagerFixture::Deliver();
    EventClock::Instance().Step(100);
    f.manager->Cycle();
  }
  state.counters["published"] = double(f.environment->mqtt.published.size());
  f.environment->mqtt.published.clear();
}
BENCHMARK(EventCycle)->Args({100, 10})->Args({1000, 100})->Args({1000, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
