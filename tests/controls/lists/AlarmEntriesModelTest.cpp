// The alarm list's entries against a plain vector that does what the list
// is to do, over long runs of mixed operations: the entries keep their
// order and sections however removals and insertions interleave.
#include "controls/lists/AlarmEntries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using KPN::Controls::AlarmEntries;

namespace {

// The list's operations done the plain way.
struct Model {
  std::vector<Alarm::Alarm> entries;
  std::size_t ends[3] = {0, 0, 0};
  bool sectioned = false;

  int SectionOf(const Alarm::Alarm& e) const {
    if (!sectioned) return 2;
    return e.GetDisplayClass() >= 2 ? 0 : (e.GetDisplayClass() == 1 ? 1 : 2);
  }
  std::size_t Start(int s) const { return s == 0 ? 0 : ends[s - 1]; }
  void Insert(const Alarm::Alarm& e, bool atStart) {
    const int s = SectionOf(e);
    const std::size_t at = atStart ? Start(s) : ends[s];
    entries.insert(entries.begin() + std::ptrdiff_t(at), e);
    for (int k = s; k < 3; ++k) ++ends[k];
  }
  void Erase(std::size_t i) {
    entries.erase(entries.begin() + std::ptrdiff_t(i));
    for (std::size_t& end : ends)
      if (end > i) --end;
  }
  bool RemoveNewest(const Alarm::Alarm& e) {
    for (std::size_t i = entries.size(); i-- > 0;)
      if (entries[i].GetNumber() == e.GetNumber() && entries[i].IsSystemEntry() == e.IsSystemEntry()) {
        Erase(i);
        return true;
      }
    return false;
  }
  bool RemoveInSection(const Alarm::Alarm& e) {
    const int s = SectionOf(e);
    for (std::size_t i = Start(s); i < ends[s]; ++i)
      if (entries[i].GetNumber() == e.GetNumber() && entries[i].GetDisplayClass() == e.GetDisplayClass() &&
          entries[i].IsSystemEntry() == e.IsSystemEntry()) {
        Erase(i);
        return true;
      }
    return false;
  }
};

Alarm::Alarm Entry(std::uint16_t number, bool system, std::uint8_t displayClass, std::uint32_t time) {
  Alarm::Alarm e = system ? Alarm::Alarm::MakeSystemEntry(0, number, time)
                          : Alarm::Alarm(number, time, 0, Alarm::Alarm::StateActive);
  e.SetDisplayClass(displayClass);
  return e;
}

void ExpectSame(const AlarmEntries& list, const Model& model, int step) {
  ASSERT_EQ(list.Size(), model.entries.size()) << "step " << step;
  for (int s = 0; s < 3; ++s) ASSERT_EQ(list.SectionEnd(s), model.ends[s]) << "section " << s << ", step " << step;
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    ASSERT_EQ(list.At(i).GetTime(), model.entries[i].GetTime()) << "entry " << i << ", step " << step;
    ASSERT_EQ(list.At(i).GetNumber(), model.entries[i].GetNumber()) << "entry " << i << ", step " << step;
  }
}

}  // namespace

TEST(AlarmEntriesModelTest, MixedOperationsKeepTheOrderOfAPlainList) {
  // Each case: sections or not, how many alarm numbers, and how often the
  // whole list is read (a frame reads the rows; most alarms come between).
  const struct {
    bool sectioned;
    std::uint16_t numbers;
    int readEvery;
  } cases[] = {{false, 40, 1}, {false, 40, 25}, {false, 3, 7}, {true, 40, 1}, {true, 12, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sectioned " << c.sectioned << ", numbers " << c.numbers);
    AlarmEntries list;
    Model model;
    model.sectioned = c.sectioned;
    ASSERT_TRUE(list.Clear(8, c.sectioned));  // small: growth and settling happen often
    std::mt19937 random(7);
    std::uint32_t time = 1;
    for (int step = 0; step < 3000; ++step) {
      const std::uint16_t number = std::uint16_t(random() % c.numbers);
      const bool system = random() % 10 == 0;
      const std::uint8_t displayClass = std::uint8_t(random() % 3);
      const Alarm::Alarm e = Entry(number, system, displayClass, time++);
      switch (random() % 6) {
        case 0:
        case 1:
          // What the alarm service does for a new event: the alarm's
          // row goes, the new one comes first.
          EXPECT_EQ(list.RemoveNewest(e), model.RemoveNewest(e));
          ASSERT_TRUE(list.Grow());
          list.Insert(e, true);
          model.Insert(e, true);
          break;
        case 2: {
          const bool atStart = random() % 2 == 0;
          ASSERT_TRUE(list.Grow());
          list.Insert(e, atStart);
          model.Insert(e, atStart);
          break;
        }
        case 3: EXPECT_EQ(list.RemoveNewest(e), model.RemoveNewest(e)); break;
        case 4: EXPECT_EQ(list.RemoveInSection(e), model.RemoveInSection(e)); break;
        default:
          if (!model.entries.empty()) {
            EXPECT_EQ(list.At(0).GetTime(), model.entries[0].GetTime());
          }
          break;
      }
      if (step % c.readEvery == 0) ExpectSame(list, model, step);
    }
    ExpectSame(list, model, 3000);
    EXPECT_GT(list.Capacity(), 8u);
  }
}
