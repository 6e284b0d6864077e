// One frame of a list: the engine's drawing pass and one kinetic-scrolling
// step, for a short and a very long list; the row pool makes both cost the
// same.
#include "controls/foundation/ScreenControl.h"
#include "controls/lists/ListBoxHelper.h"
#include "platform/guikit/CGUIAnimatable.h"

#include <benchmark/benchmark.h>

namespace {

using namespace KPN::Controls;

class Rows : public ListBoxItemProvider {
 public:
  explicit Rows(int32_t count) : m_count(count) {}
  void DrawItem(int32_t index, bool selected, const CGUIRect& row) override {
    benchmark::DoNotOptimize(index + int32_t(selected) + row.GetY1());
  }
  void DrawArrow(bool, const CGUIRect&) override {}
  int32_t GetItemCount() const override { return m_count; }

 private:
  int32_t m_count;
};

class Owner : public ScreenControl, public CGUIAnimatable {
 public:
  Owner() : ScreenControl(nullptr, nullptr) {}
};

void ListFrame(benchmark::State& state) {
  Owner owner;
  owner.SetWidth(eC_FromInt(200));
  owner.SetHeight(eC_FromInt(400));
  ListBoxHelper list(owner, owner, owner, nullptr, 0, eC_FromInt(200), eC_FromInt(400), eC_FromInt(20),
                     new Rows(int32_t(state.range(0))), false);
  list.ScrollToOffset(-list.ItemPixels() * 3);
  for (auto _ : state) {
    list.Draw();
    list.Animate();
    list.ScrollBy(eC_FromInt(-1));
  }
  owner.StopAnimation();
}
BENCHMARK(ListFrame)->Arg(10)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
