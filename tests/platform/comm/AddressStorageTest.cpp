// Where the simulated PLC and the tag addresses keep their texts and
// indexes: a bag's texts shared with its copies, the flat hash table, the
// PLC's address space with many and very long addresses.
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "platform/comm/kq/Utility/OpenHashTable.h"
#include "platform/comm/kq/Utility/PropertyBag.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::map<std::string, std::string> Contents(const kq::TagAddressBag& bag) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : bag) contents[entry.first] = entry.second;
  return contents;
}

TEST(TagAddressBag, CopiesKeepTheirTextsWhateverTheOthersSet) {
  kq::TagAddressBag original;
  original.Set("Symbol", "Motor");
  kq::TagAddressBag copy = original;
  original.Set("Index", "3");
  original.Set("Symbol", std::string(200, 'x'));  // past the first buffer
  copy.Set("Symbol", "Pump");
  {
    kq::TagAddressBag gone = copy;
    gone.Set("Area", "DB1");
  }
  copy.Set("Text", "t");
  EXPECT_EQ((std::map<std::string, std::string>{{"Index", "3"}, {"Symbol", std::string(200, 'x')}}),
            Contents(original));
  EXPECT_EQ((std::map<std::string, std::string>{{"Symbol", "Pump"}, {"Text", "t"}}), Contents(copy));
  // Keys stay sorted, a replaced key keeps one entry.
  EXPECT_EQ(2u, original.Size());
  EXPECT_STREQ("Index", original.begin()->first);
  EXPECT_EQ(nullptr, copy.Find("Index"));
}

TEST(TagAddressBag, AMovedFromBagCanBeFilledAgain) {
  kq::TagAddressBag first;
  first.Set("Symbol", "Motor");
  kq::TagAddressBag second = std::move(first);
  first = kq::TagAddressBag(std::move(second));
  second.Set("Symbol", "Pump");
  EXPECT_STREQ("Motor", first.Find("Symbol"));
  EXPECT_STREQ("Pump", second.Find("Symbol"));
}

struct Traits {
  static std::uint32_t Empty() { return 0; }
  static bool IsEmpty(std::uint32_t e) { return e == 0; }
};

TEST(TagAddressBag, KeysThatBeginAlikeStayApartInTextOrder) {
  kq::TagAddressBag bag;
  bag.Set("Index", "1");
  bag.Set("Ind", "2");
  bag.Set("Indexes", "3");
  bag.Set(std::string("Ind"), std::string());  // replaced by an empty text
  bag.Set("", "none");
  std::vector<std::string> keys;
  for (const auto& entry : bag) keys.push_back(entry.first);
  EXPECT_EQ((std::vector<std::string>{"", "Ind", "Index", "Indexes"}), keys);
  EXPECT_STREQ("", bag.Find("Ind"));
  EXPECT_STREQ("1", bag.Find("Index"));
  EXPECT_STREQ("3", bag.Find("Indexes"));
  EXPECT_STREQ("none", bag.Find(""));
}

TEST(TagAddressBag, AClearedBagIsFilledAgainWhileItsCopiesKeepTheirTexts) {
  kq::TagAddressBag bag;
  bag.Set("Symbol", "Motor");
  bag.Set("Index", "3");
  const kq::TagAddressBag copy = bag;
  const char* motor = copy.Find("Symbol");
  bag.Clear();
  EXPECT_TRUE(bag.Empty());
  EXPECT_EQ(nullptr, bag.Find("Symbol"));
  bag.Set("Symbol", "Pump");
  // Cleared and filled once more, now as the buffer's only holder.
  bag.Clear();
  bag.Set("Symbol", std::string(100, 'p'));
  bag.Clear();
  bag.Set("Area", "DB1");
  EXPECT_EQ((std::map<std::string, std::string>{{"Area", "DB1"}}), Contents(bag));
  EXPECT_EQ((std::map<std::string, std::string>{{"Index", "3"}, {"Symbol", "Motor"}}), Contents(copy));
  EXPECT_STREQ("Motor", motor);
}

TEST(OpenHashTable, FindsEveryEntryAcrossGrowthAndNothingElse) {
  // Keys that collide in their low bits, as aligned addresses would.
  kq::Utility::OpenHashTable<std::uint32_t, Traits> table;
  const std::uint32_t count = 5000;
  for (std::uint32_t k = 1; k <= count; ++k) {
    std::uint32_t& place = table.Probe(k * 64, [k](std::uint32_t e) { return e == k; });
    ASSERT_TRUE(Traits::IsEmpty(place));
    place = k;
    table.Added([](std::uint32_t e) { return std::size_t(e) * 64; });
  }
  EXPECT_EQ(count, table.Size());
  for (std::uint32_t k = 1; k <= count; ++k) {
    const std::uint32_t* found = table.Find(k * 64, [k](std::uint32_t e) { return e == k; });
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(k, *found);
  }
  const std::uint32_t absent = count + 1;
  EXPECT_EQ(nullptr, table.Find(absent * 64, [absent](std::uint32_t e) { return e == absent; }));
}

TEST(OpenHashTable, AReservedTableTakesItsEntriesWithoutGrowingAndKeepsThoseItHad) {
  kq::Utility::OpenHashTable<std::uint32_t, Traits> table;
  const auto hashOf = [](std::uint32_t e) { return std::size_t(e) * 64; };
  const auto add = [&](std::uint32_t k) {
    std::uint32_t& place = table.Probe(k * 64, [k](std::uint32_t e) { return e == k; });
    ASSERT_TRUE(Traits::IsEmpty(place));
    place = k;
    table.Added(hashOf);
  };
  for (std::uint32_t k = 1; k <= 10; ++k) add(k);
  const std::uint32_t count = 3000;
  table.Reserve(count, hashOf);
  const std::size_t capacity = table.Capacity();
  EXPECT_GE(capacity * 3, count * 4);
  EXPECT_LT(capacity * 3, count * 8);  // no larger than growing would make it
  for (std::uint32_t k = 11; k <= count; ++k) add(k);
  EXPECT_EQ(capacity, table.Capacity());
  table.Reserve(5, hashOf);  // never shrinks
  EXPECT_EQ(capacity, table.Capacity());
  for (std::uint32_t k = 1; k <= count; ++k) {
    const std::uint32_t* found = table.Find(k * 64, [k](std::uint32_t e) { return e == k; });
    ASSERT_NE(nullptr, found) << k;
    EXPECT_EQ(k, *found);
  }
}

// Objects made one after the other take neighbouring places, never the
// same; a table over such objects, and over objects far apart, finds each.
TEST(OpenHashTable, AddressHashKeepsNeighboursTogetherAndApart) {
  struct alignas(16) Object {
    char bytes[48];
  };
  std::vector<Object> row(4000);
  std::vector<std::unique_ptr<Object>> scattered;
  for (int i = 0; i < 4000; ++i) scattered.emplace_back(new Object);
  std::size_t neighbours = 0;
  for (std::size_t i = 1; i < row.size(); ++i) {
    const std::size_t step = kq::Utility::AddressHash(&row[i]) - kq::Utility::AddressHash(&row[i - 1]);
    neighbours += step == sizeof(Object) / 16;
  }
  EXPECT_GE(neighbours, row.size() - 1 - 4);  // at most four runs of 64 KiB end within the row

  std::vector<const void*> objects;
  for (const Object& o : row) objects.push_back(&o);
  for (const auto& o : scattered) objects.push_back(o.get());
  kq::Utility::OpenHashTable<std::uint32_t, Traits> table;
  const auto hashOf = [&](std::uint32_t e) { return kq::Utility::AddressHash(objects[e - 1]); };
  for (std::uint32_t k = 1; k <= objects.size(); ++k) {
    std::uint32_t& place = table.Probe(hashOf(k), [&](std::uint32_t e) { return objects[e - 1] == objects[k - 1]; });
    ASSERT_TRUE(Traits::IsEmpty(place)) << k;
    place = k;
    table.Added(hashOf);
  }
  for (std::uint32_t k = 1; k <= objects.size(); ++k) {
    const std::uint32_t* found =
        table.Find(hashOf(k), [&](std::uint32_t e) { return objects[e - 1] == objects[k - 1]; });
    ASSERT_NE(nullptr, found) << k;
    EXPECT_EQ(k, *found);
  }
}

TEST(SimulatedPlc, ManyAndLongAddressesKeepTheirSlotsAndValues) {
  kq::Simulation::Settings settings;
  settings.initial["Preset"] = kq::Simulation::PlcValue::FromInt(7);
  kq::Simulation::SimulatedPlc plc(settings);
  std::vector<std::string> addresses;
  for (int i = 0; i < 20000; ++i) addresses.push_back("Tag" + std::to_string(i));
  addresses.push_back(std::string(70000, 'L'));  // longer than a block of texts
  addresses.push_back("");
  std::vector<kq::Simulation::SimulatedPlc::Slot> slots;
  for (const std::string& a : addresses) slots.push_back(plc.Resolve(a));
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    EXPECT_EQ(slots[i], plc.Resolve(addresses[i]));
    ASSERT_EQ(addresses[i], plc.GetAddress(slots[i]));
  }
  EXPECT_EQ(7, plc.GetValue("Preset").AsInt());
  EXPECT_TRUE(plc.GetValue("Tag5").IsEmpty());
  EXPECT_TRUE(plc.GetValue("Nowhere").IsEmpty());
  plc.SetValue(addresses[20000], kq::Simulation::PlcValue::FromText("long"));
  EXPECT_EQ(kq::Simulation::SimulatedPlc::Ok, plc.Write(slots[19999], kq::Simulation::PlcValue::FromReal(1.5)));
  std::vector<kq::Simulation::SimulatedPlc::Outcome> outcomes;
  std::vector<kq::Simulation::PlcValue> values;
  unsigned blockMs = 0;
  plc.ReadAll({slots[20000], slots[19999], slots[3]}, outcomes, values, blockMs);
  EXPECT_EQ("long", values[0].text);
  EXPECT_EQ(1.5, values[1].d);
  EXPECT_TRUE(values[2].IsEmpty());
  EXPECT_EQ(std::vector<std::string>{"write Tag19999=1.5"}, plc.GetRecord());
}

// Registrations resolve their addresses in batches, each making room for
// its texts at once; single addresses come between them. Every address
// keeps its text and its slot whatever block it landed in.
TEST(SimulatedPlc, AddressesResolvedInBatchesKeepTheirTexts) {
  kq::Simulation::SimulatedPlc plc(kq::Simulation::Settings{});
  std::vector<std::string> texts;
  std::vector<kq::Simulation::SimulatedPlc::Slot> all;
  const std::size_t batches[] = {3, 1, 2000, 9000, 1};
  int next = 0;
  for (std::size_t count : batches) {
    std::vector<std::string> batch;
    for (std::size_t i = 0; i < count; ++i)
      batch.push_back("DB" + std::to_string(next++) + ".DBW" + std::string(i % 7, 'x'));
    // One address twice and one already known: neither takes a new slot.
    batch.push_back(batch.front());
    if (!texts.empty()) batch.push_back(texts.front());
    const std::vector<std::string_view> views(batch.begin(), batch.end());
    std::vector<kq::Simulation::SimulatedPlc::Slot> slots;
    plc.ResolveAll(views, slots);
    ASSERT_EQ(batch.size(), slots.size());
    EXPECT_EQ(slots.front(), slots[count]);
    if (!texts.empty()) {
      EXPECT_EQ(all.front(), slots.back());
    }
    texts.insert(texts.end(), batch.begin(), batch.begin() + std::ptrdiff_t(count));
    all.insert(all.end(), slots.begin(), slots.begin() + std::ptrdiff_t(count));
    all.push_back(plc.Resolve("single" + std::to_string(next)));
    texts.push_back("single" + std::to_string(next));
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(texts[i], plc.GetAddress(all[i])) << i;
    EXPECT_EQ(all[i], plc.Resolve(texts[i])) << i;
  }
}

// The address hash reads a text a word at a time and its last bytes
// together: texts of every length up to five words, and for each one the
// texts that differ from it in a single byte (at each place of the word
// and of the tail), all take slots of their own, keep them when resolved
// again, one by one or in a batch, and find their own values.
TEST(SimulatedPlc, TextsThatDifferInOneByteAnywhereTakeSlotsOfTheirOwn) {
  kq::Simulation::SimulatedPlc plc(kq::Simulation::Settings{});
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string base = std::string("DB7.DBW123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").substr(0, length);
    texts.push_back(base);
    for (std::size_t at = 0; at < length; ++at) {
      for (const char other : {'\x01', '\x80', '\xff'}) {
        std::string changed = base;
        changed[at] = char(changed[at] ^ other);
        if (changed[at] != '\0') texts.push_back(changed);
      }
    }
  }
  std::vector<std::string_view> views(texts.begin(), texts.end());
  // The first half one by one, then all in one batch with each text twice.
  std::vector<kq::Simulation::SimulatedPlc::Slot> slots;
  for (std::size_t i = 0; i < texts.size() / 2; ++i) slots.push_back(plc.Resolve(texts[i]));
  views.insert(views.end(), texts.begin(), texts.end());
  std::vector<kq::Simulation::SimulatedPlc::Slot> batch;
  plc.ResolveAll(views, batch);
  ASSERT_EQ(views.size(), batch.size());
  std::set<kq::Simulation::SimulatedPlc::Slot> distinct;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i < slots.size()) {
      EXPECT_EQ(slots[i], batch[i]) << i;
    }
    EXPECT_EQ(batch[i], batch[texts.size() + i]) << i;
    EXPECT_EQ(batch[i], plc.Resolve(texts[i])) << i;
    ASSERT_EQ(texts[i], plc.GetAddress(batch[i])) << i;
    distinct.insert(batch[i]);
  }
  EXPECT_EQ(texts.size(), distinct.size());
  EXPECT_EQ(texts.size() - 1, *distinct.rbegin());
  for (std::size_t i = 0; i < texts.size(); ++i) plc.SetValue(texts[i], kq::Simulation::PlcValue::FromInt(int(i)));
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(int(i), plc.GetValue(texts[i]).AsInt()) << i;
}

}  // namespace

// A runtime on the simulated PLC writes for as long as it runs: the record
// in memory keeps the latest entries only, the record file every one.
TEST(SimulatedPlc, TheRecordInMemoryKeepsTheLatestEntriesAndTheFileEveryOne) {
  kq::Simulation::Settings settings;
  settings.recordFile = ::testing::TempDir() + "simulated_plc_record_" + std::to_string(::getpid()) + ".txt";
  std::remove(settings.recordFile.c_str());
  kq::Simulation::SimulatedPlc plc(settings);
  const kq::Simulation::SimulatedPlc::Slot slot = plc.Resolve("Counter");
  const std::size_t writes = kq::Simulation::SimulatedPlc::kRecordKept + 5;
  for (std::size_t i = 0; i < writes; ++i)
    ASSERT_EQ(kq::Simulation::SimulatedPlc::Ok, plc.Write(slot, kq::Simulation::PlcValue::FromInt(int(i))));
  const std::vector<std::string> record = plc.GetRecord();
  ASSERT_EQ(kq::Simulation::SimulatedPlc::kRecordKept, record.size());
  EXPECT_EQ("write Counter=5", record.front());
  EXPECT_EQ("write Counter=" + std::to_string(writes - 1), record.back());
  std::ifstream file(settings.recordFile);
  std::size_t lines = 0;
  std::string line, first;
  while (std::getline(file, line))
    if (lines++ == 0) first = line;
  EXPECT_EQ(writes, lines);
  EXPECT_EQ("write Counter=0", first);
  std::remove(settings.recordFile.c_str());
}

// A program has no reader of the record in memory: with it off, writes
// leave nothing behind in memory, and the record file still gets each one.
TEST(SimulatedPlc, WithoutTheRecordInMemoryWritesGoToTheFileOnly) {
  kq::Simulation::Settings settings;
  settings.recordFile = ::testing::TempDir() + "simulated_plc_file_only_" + std::to_string(::getpid()) + ".txt";
  std::remove(settings.recordFile.c_str());
  kq::Simulation::SimulatedPlc plc(settings);
  const kq::Simulation::SimulatedPlc::Slot slot = plc.Resolve("Counter");
  kq::Simulation::SimulatedPlc::KeepRecordInMemory(false);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(kq::Simulation::SimulatedPlc::Ok, plc.Write(slot, kq::Simulation::PlcValue::FromInt(i)));
  const std::vector<std::string> record = plc.GetRecord();
  kq::Simulation::SimulatedPlc::KeepRecordInMemory(true);
  EXPECT_TRUE(record.empty()) << record.size() << " entries kept";
  std::ifstream file(settings.recordFile);
  std::size_t lines = 0;
  for (std::string line; std::getline(file, line);) ++lines;
  EXPECT_EQ(100u, lines);
  ASSERT_EQ(kq::Simulation::SimulatedPlc::Ok, plc.Write(slot, kq::Simulation::PlcValue::FromInt(7)));
  EXPECT_EQ(std::vector<std::string>{"write Counter=7"}, plc.GetRecord());
  std::remove(settings.recordFile.c_str());
}
