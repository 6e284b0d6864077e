/*
 * Checks a store that keeps values in slots grouped into buckets, where a bucket covers a run of
 * consecutive ids. An id leads to a slot, and a value's data object leads back to an id or to the
 * value; the tests drive both directions through replacing, clearing and bucket insertion. A
 * bucket must cover an id before a value is stored under it, since SetValue otherwise throws.
 * Ownership is followed by a value type whose destructor counts into an int of the test. The test
 * of the process-wide instance destroys it at the end, so its buckets do not carry over.
 */
#include "tags/store/ValueManager.h"

#include "project/values/BoolValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using KPN::Utility::OptionalOwner;

// A value that tells when it is deleted, to follow ownership.
class TracedValue : public NumericValue<bool> {
 public:
  explicit TracedValue(int* deletions) : m_deletions(deletions) {}
  ~TracedValue() override { ++*m_deletions; }

 private:
  // Belongs to the test and must outlive the value, because the destructor writes through it.
  int* m_deletions;
};

// Wraps a raw pointer so that the store deletes the value; Borrow is the counterpart for values
// the test keeps.
OptionalOwner<Value> Owned(Value* value) { return OptionalOwner<Value>::Own(value); }

TEST(ValueManager, LookupOnEmptyStoreAndBetweenBucketsIsNull) {
  ValueManager store;
  EXPECT_EQ(store.GetValue(0), nullptr);
  store.AddBucket(0, 4);
  // The buckets cover ids 0 to 3 and 10 to 11. Id 5 falls between them and id 0 has a slot with
  // nothing in it, and both must answer null.
  store.AddBucket(10, 2);
  store.SetValue(1, Owned(new NumericValue<bool>));
  EXPECT_EQ(store.GetValue(5), nullptr);
  EXPECT_EQ(store.GetValue(0), nullptr);
  EXPECT_NE(store.GetValue(1), nullptr);
  EXPECT_EQ(store.GetBucketCount(), 2u);
}

TEST(ValueManager, InsertBucketPositionsAndAddBucketAppends) {
  ValueManager store;
  store.AddBucket(0x1000000, 219);
  // The arguments are position, first id and size, so this bucket covers ids 0 to 2.
  store.InsertBucket(0, 0, 3);    // in front of the internal bucket
  store.InsertBucket(99, 50, 1);  // past the end: appended
  store.AddBucket(60, 1);
  std::vector<std::uint32_t> order;
  // The bucket order shows in the iteration order of stored values.
  const std::uint32_t ids[] = {60, 50, 0x1000000, 2};
  // Stored in neither bucket order nor id order, so the expected 2, 0x1000000, 50, 60 can come
  // from the bucket positions alone.
  for (std::uint32_t id : ids) store.SetValue(id, Owned(new NumericValue<bool>));
  for (Value* value : store) {
    auto id = store.GetTagId(value->GetData());
    ASSERT_TRUE(id.first);
    order.push_back(id.second);
  }
  EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 0x1000000, 50, 60}));
}

TEST(ValueManager, SetValueErrorsNameTheIdAndKeepOwnershipRules) {
  ValueManager store;
  store.AddBucket(0, 2);
  int deletions = 0;
  OptionalOwner<Value> value = Owned(new TracedValue(&deletions));
  try {
    // The move is just a cast to an rvalue. SetValue has to find the bucket before it takes the
    // value over, or the value would be lost to the caller when it throws; here ids 0 and 1 exist
    // and 7 does not.
    store.SetValue(7, std::move(value));
    FAIL() << "no exception";
  } catch (const CannotFindBucket& error) {
    EXPECT_STREQ(error.what(), "Cannot find bucket for tagID=7");
  }
  EXPECT_TRUE(value.IsOwned());  // still the caller's
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(store.GetTagId(value->GetData()).first, false);
}

TEST(ValueManager, ReplacingDeletesOwnedKeepsBorrowedAndKeepsFirstMapping) {
  int deletions = 0;
  // Declared outside the block so that it outlives the store, and after the counter its destructor
  // increments.
  TracedValue borrowed(&deletions);
  {
    ValueManager store;
    store.AddBucket(0, 1);
    auto* first = new TracedValue(&deletions);
    store.SetValue(0, Owned(first));
    const DataModel::DataAbs* firstData = first->GetData();
    store.SetValue(0, OptionalOwner<Value>::Borrow(&borrowed));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(store.GetValue(0), &borrowed);
    // The first value is already deleted, so its data pointer serves here as a lookup key and
    // nothing more. The id mapping outlives the replacement, while FindValueByData answers from
    // what the slots hold now and gives null.
    EXPECT_EQ(store.GetTagId(firstData), std::make_pair(true, 0u));
    EXPECT_EQ(store.GetTagId(borrowed.GetData()), std::make_pair(true, 0u));
    EXPECT_EQ(store.FindValueByData(firstData), nullptr);
    EXPECT_EQ(store.FindValueByData(borrowed.GetData()), &borrowed);
    store.Clear();
    EXPECT_EQ(store.GetBucketCount(), 0u);
  }
  EXPECT_EQ(deletions, 1);  // the borrowed value survived clear and destruction
}

// Values made in the store's arena: each is destroyed when its slot is
// replaced, the rest when the store is cleared or goes, and a value larger
// than a block gets one of its own.
TEST(ValueManager, ArenaValuesAreDestroyedWhenReplacedClearedOrTheStoreGoes) {
  struct Large : TracedValue {
    using TracedValue::TracedValue;
    // Eight bytes more than a block, so the value cannot fit into a regular one whatever the block
    // size.
    char payload[ValueArena::BlockSize + 8] = {};
  };
  // About three blocks' worth of small values, which forces the arena to go on to further blocks.
  const std::size_t count = 3 * ValueArena::BlockSize / sizeof(TracedValue);
  int deletions = 0;
  {
    ValueManager store;
    ValueArena& arena = *store.GetArena();
    store.AddBucket(0, std::uint32_t(count + 1));
    for (std::size_t id = 0; id < count; ++id) store.SetValue(std::uint32_t(id), arena.Make<TracedValue>(&deletions));
    store.SetValue(std::uint32_t(count), arena.Make<Large>(&deletions));
    for (std::size_t id = 0; id <= count; ++id) {
      const Value* value = store.GetValue(std::uint32_t(id));
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(value) % alignof(TracedValue), 0u);
      EXPECT_EQ(store.GetTagId(value->GetData()), std::make_pair(true, std::uint32_t(id)));
    }
    // A few blocks, not one allocation per value.
    EXPECT_GE(arena.GetHeld(), 4 * ValueArena::BlockSize);
    // Three blocks' worth of small values plus Large, itself bigger than a block, give the lower
    // bound of four. The upper bound leaves room for overhead and unused block ends.
    EXPECT_LE(arena.GetHeld(), 6 * ValueArena::BlockSize + sizeof(Large));
    store.SetValue(0, Owned(new NumericValue<bool>));
    EXPECT_EQ(deletions, 1);
    store.Clear();
    // One was destroyed by the replacement of id 0. Clear destroys the other count - 1 small
    // values and the large one, which makes count + 1; the heap value now in slot 0 is not traced.
    EXPECT_EQ(deletions, int(count + 1));
    EXPECT_EQ(arena.GetHeld(), 0u);
    store.AddBucket(0, 1);
    // The arena must stay usable after Clear. This last value is destroyed with the store and
    // brings the total to count + 2.
    store.SetValue(0, arena.Make<TracedValue>(&deletions));
  }
  EXPECT_EQ(deletions, int(count + 2));
}

// The index is made when it is first asked: what it answers then is what
// it would have answered had each value been indexed as it was stored,
// and readers on several threads may be the first at once.
TEST(ValueManager, TheIndexMadeAtTheFirstLookupKeepsTheFirstIdOfEachDataObject) {
  ValueManager store;
  store.AddBucket(0, 5);
  // Declared after the store, so they are destroyed before it; the store must not touch borrowed
  // values while it is destroyed.
  NumericValue<bool> a, b, c;
  store.SetValue(0, OptionalOwner<Value>::Borrow(&a));
  store.SetValue(1, OptionalOwner<Value>::Borrow(&b));
  store.SetValue(2, OptionalOwner<Value>::Borrow(&a));  // a second id
  store.SetValue(1, OptionalOwner<Value>::Borrow(&b));  // the same id again
  std::vector<std::thread> readers;
  // The threads count their successes here and the test checks the total after the joins, so no
  // assertion runs off the main thread.
  std::atomic<int> right{0};
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      const bool ok = store.GetTagId(a.GetData()) == std::make_pair(true, 0u) &&
                      store.GetTagId(b.GetData()) == std::make_pair(true, 1u) &&
                      store.FindValueByData(a.GetData()) == &a && store.FindValueByData(b.GetData()) == &b &&
                      !store.GetTagId(c.GetData()).first;
      right += ok ? 1 : 0;
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(right.load(), 4);
  // Once made, the index takes each store at once.
  store.SetValue(3, OptionalOwner<Value>::Borrow(&c));
  // A second id for the same data object must not displace the first, so the answer stays 3.
  store.SetValue(4, OptionalOwner<Value>::Borrow(&c));
  EXPECT_EQ(store.GetTagId(c.GetData()), std::make_pair(true, 3u));
  EXPECT_EQ(store.FindValueByData(c.GetData()), &c);
  // An empty owner empties slot 0, but the same value still sits in slot 2.
  store.SetValue(0, OptionalOwner<Value>());
  EXPECT_EQ(store.FindValueByData(a.GetData()), &a);  // found in slot 2 by the scan
}

TEST(ValueManager, UnknownDataHasNoTagId) {
  ValueManager store;
  NumericValue<bool> stray;
  // Callers have to test the first member; the id that comes with false is the largest 32-bit
  // number, not a usable tag id.
  EXPECT_EQ(store.GetTagId(stray.GetData()), std::make_pair(false, 0xFFFFFFFFu));
  EXPECT_EQ(store.FindValueByData(stray.GetData()), nullptr);
}

TEST(ValueManager, DestructionRunsCallbacksFirstThenEntriesThenValues) {
  std::vector<std::string> steps;
  struct Entry : ValueManager::EntryAbs {
    explicit Entry(std::vector<std::string>* s) : steps(s) {}
    ~Entry() override { steps->push_back("entry"); }
    std::vector<std::string>* steps;
  };
  int deletions = 0;
  {
    ValueManager store;
    store.AddBucket(0, 1);
    store.SetValue(0, Owned(new TracedValue(&deletions)));
    // The store takes the raw pointer over: the "entry" step comes from the destructor, and
    // nothing here deletes it.
    store.AppendEntry(new Entry(&steps));
    // The callback looks into the store while it is being destroyed, so callbacks must run before
    // the slots are emptied.
    store.AddDestructionCallback(
        [&] { steps.push_back(store.GetValue(0) ? "callback with value" : "callback without value"); });
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"callback with value", "entry"}));
  EXPECT_EQ(deletions, 1);
}

TEST(ValueManager, InstanceIsInstalledAsTheTagModelStoreAndDestroyMakesAFreshOne) {
  ValueManager* store = ValueManager::Instance();
  EXPECT_EQ(ValueStoreAbs::Installed(), store);
  store->AddBucket(0, 1);
  ValueManager::Destroy();
  EXPECT_EQ(ValueStoreAbs::Installed(), nullptr);
  // Checks the bucket count rather than the address, since a new instance may be allocated where
  // the old one was.
  EXPECT_EQ(ValueManager::Instance()->GetBucketCount(), 0u);
  ValueManager::Destroy();
}

TEST(ValueManager, IteratorSkipsEmptySlotsAndEmptyBuckets) {
  ValueManager store;
  store.AddBucket(0, 3);
  store.AddBucket(100, 0);
  store.AddBucket(200, 2);
  // Slots exist but hold nothing, so begin itself has to move past empty slots to reach the end.
  EXPECT_EQ(store.begin(), store.end());
  store.SetValue(201, Owned(new NumericValue<bool>));
  // From id 1 the iterator must cross an empty slot, the bucket of size zero and the empty slot
  // 200 before it reaches 201.
  store.SetValue(1, Owned(new NumericValue<bool>));
  int count = 0;
  for (Value* value : store) {
    EXPECT_NE(value, nullptr);
    ++count;
  }
  EXPECT_EQ(count, 2);
}

}  // namespace

namespace {

// The first value, in bucket order and slot order, whose data object is
// the one asked for: what the lookup by data object must answer.
Value* ScanFor(const ValueManager& store, const DataModel::DataAbs* data) {
  // Walks the slots without using the index, which makes it an independent reference for
  // FindValueByData.
  for (Value* value : store)
    if (static_cast<const Value*>(value)->GetData() == data) return value;
  return nullptr;
}

struct LookupCase {
  const char* what;
  // Gets a store without buckets and four values it may borrow but not own. No case stores v[3],
  // so the not-found answer is compared as well.
  std::function<void(ValueManager&, std::vector<Value*>&)> fill;
};

TEST(ValueManager, LookupByDataAnswersAsTheScanWhateverTheStoreWentThrough) {
  const std::vector<LookupCase> cases = {
      {"each value under its own id",
       [](ValueManager& s, std::vector<Value*>& v) {
         s.AddBucket(0, 3);
         for (std::uint32_t id = 0; id < 3; ++id) s.SetValue(id, OptionalOwner<Value>::Borrow(v[id]));
       }},
      {"a value replaced in its slot is no longer found",
       [](ValueManager& s, std::vector<Value*>& v) {
         s.AddBucket(0, 2);
         s.SetValue(0, OptionalOwner<Value>::Borrow(v[0]));
         s.SetValue(0, OptionalOwner<Value>::Borrow(v[1]));
       }},
      {"one value under two ids, its first slot replaced: found in the second",
       [](ValueManager& s, std::vector<Value*>& v) {
         s.AddBucket(0, 4);
         s.SetValue(0, OptionalOwner<Value>::Borrow(v[0]));
         s.SetValue(3, OptionalOwner<Value>::Borrow(v[0]));
         s.SetValue(0, OptionalOwner<Value>::Borrow(v[1]));
       }},
      {"a bucket put in front covers the id of a stored value",
       [](ValueManager& s, std::vector<Value*>& v) {
         s.AddBucket(10, 2);
         s.SetValue(10, OptionalOwner<Value>::Borrow(v[0]));
         s.InsertBucket(0, 10, 1);
         // Id 10 now lies in both buckets, so an id alone no longer tells which slot holds a
         // value. A lookup that went from data to id to slot could miss a value the scan finds.
         s.SetValue(10, OptionalOwner<Value>::Borrow(v[1]));
       }},
      {"a cleared store finds nothing, a refilled one the new values",
       [](ValueManager& s, std::vector<Value*>& v) {
         s.AddBucket(0, 2);
         s.SetValue(0, OptionalOwner<Value>::Borrow(v[0]));
         s.Clear();
         // Clear drops the buckets too, so new ones are needed. v[0] moves from id 0 to id 6, and
         // a leftover of the old mapping would show here.
         s.AddBucket(5, 2);
         s.SetValue(6, OptionalOwner<Value>::Borrow(v[0]));
         s.SetValue(5, OptionalOwner<Value>::Borrow(v[2]));
       }},
  };
  for (const LookupCase& c : cases) {
    // Declared before the store, so the borrowed values outlive it.
    std::vector<std::unique_ptr<Value>> owned;
    std::vector<Value*> values;
    for (int i = 0; i < 4; ++i) {
      owned.emplace_back(new NumericValue<bool>);
      values.push_back(owned.back().get());
    }
    ValueManager store;
    c.fill(store, values);
    for (Value* value : values)
      EXPECT_EQ(ScanFor(store, value->GetData()), store.FindValueByData(value->GetData())) << c.what;
  }
}

TEST(ValueManager, EveryChangeOfAStoreMovesTheChangeCount) {
  NumericValue<bool> value;
  std::uint64_t seen = ValueManager::GetChangeCount();
  // Tells whether the count moved since the previous call and remembers the new number. It tests
  // for a difference, not an amount, so several changes between two calls give one true.
  auto changed = [&seen] {
    const std::uint64_t now = ValueManager::GetChangeCount();
    const bool moved = now != seen;
    seen = now;
    return moved;
  };
  {
    ValueManager store;
    EXPECT_TRUE(changed());
    store.AddBucket(0, 1);
    EXPECT_TRUE(changed());
    store.InsertBucket(0, 5, 1);
    EXPECT_TRUE(changed());
    store.SetValue(0, OptionalOwner<Value>::Borrow(&value));
    EXPECT_TRUE(changed());
    EXPECT_EQ(store.FindValueByData(value.GetData()), &value);
    // A lookup is not a change, even if it builds the index.
    EXPECT_FALSE(changed());
    // Changes in a row, with no look between them, move it too, and so
    // does the first change after the next look.
    NumericValue<bool> other;
    store.AddBucket(10, 2);
    store.SetValue(10, OptionalOwner<Value>::Borrow(&other));
    store.SetValue(11, OptionalOwner<Value>::Borrow(&other));
    EXPECT_TRUE(changed());
    store.SetValue(11, OptionalOwner<Value>::Borrow(&value));
    EXPECT_TRUE(changed());
    store.Clear();
    EXPECT_TRUE(changed());
  }
  // The store was already empty after Clear, so this movement comes from its destruction.
  EXPECT_TRUE(changed());
}

}  // namespace
