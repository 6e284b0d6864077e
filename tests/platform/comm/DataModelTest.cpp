/*
 * Checks data objects on their own, without a communication: type codes and sizes, visitor
 * dispatch, change notification, observer ownership, the restricted flag, read stamps, store
 * holds, deferred values, string encodings and the lock. Small observers and a visitor write down
 * what they are told, and the tests compare that record with the expected one. Several tests
 * follow one protocol: a reader takes a stamp before it reads, and stores and begun writes make
 * that stamp outdated. The flag, the write count and the store hold each keep an object busy, and
 * a value deferred meanwhile is reported once the last of them ends.
 */
#include "platform/comm/DataModel/Data.h"
#include "platform/comm/DataModel/StoreHold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace DataModel;

namespace {

// Appends one "name:event" line per callback to a log that the test owns and that must outlive the
// recorder. Recorders sharing one log show the order of calls across observers, which separate
// logs could not.
struct Recorder : ObserverAbs {
  std::vector<std::string>* log;
  std::string name;
  Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void OnValueChanged(DataAbs*) override { log->push_back(name + ":changed"); }
  void OnBeginUpdate(DataAbs*) override { log->push_back(name + ":begin"); }
  void OnEndUpdate(DataAbs*) override { log->push_back(name + ":end"); }
};

// Counts its living instances, so a test can see whether a data object deleted an observer it was
// given. The counter is static and shared by all instances, so a test sets it to 0 before using
// it.
struct Counted : ObserverAbs {
  static int alive;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  void OnValueChanged(DataAbs*) override {}
  void OnBeginUpdate(DataAbs*) override {}
  void OnEndUpdate(DataAbs*) override {}
};
int Counted::alive = 0;

// Names the type each visit saw, so the dispatch of every datum is checked.
struct TypeNamer : VisitorAbs {
  std::string seen;
  bool constant = false;
// Expands to a const and a non-const overload for each type in the list. The two differ only in
// the flag they set, which shows which Accept was taken.
#define VISIT(T)                        \
  void Visit(const Data<T>&) override { \
    seen = typeid(T).name();            \
    constant = true;                    \
  }                                     \
  void Visit(Data<T>&) override {       \
    seen = typeid(T).name();            \
    constant = false;                   \
  }
  KAVENO_DATAMODEL_TYPES(VISIT)
#undef VISIT
};

// Checks one type's code, its size in bits and both Accept overloads. The object itself is not
// const and must reach the mutable Visit; the cast to a const reference then forces the other one.
template <typename T>
void ExpectShape(int code, std::size_t bits) {
  Data<T> data;
  EXPECT_EQ(code, data.GetType()) << typeid(T).name();
  std::size_t size = 0;
  data.GetBufferSize(size);
  EXPECT_EQ(bits, size) << typeid(T).name();
  TypeNamer namer;
  data.Accept(namer);
  EXPECT_EQ(typeid(T).name(), namer.seen);
  EXPECT_FALSE(namer.constant);
  static_cast<const Data<T>&>(data).Accept(namer);
  EXPECT_TRUE(namer.constant);
}

}  // namespace

TEST(DataModelData, TypeCodesSizesAndVisitorDispatchPerType) {
  ExpectShape<bool>(2, 1);
  ExpectShape<signed char>(3, 8);
  ExpectShape<short>(4, 16);
  ExpectShape<int>(5, 32);
  ExpectShape<std::int64_t>(6, 64);
  ExpectShape<unsigned char>(7, 8);
  ExpectShape<unsigned short>(8, 16);
  ExpectShape<unsigned int>(9, 32);
  ExpectShape<std::uint64_t>(10, 64);
  ExpectShape<float>(11, 32);
  ExpectShape<double>(12, 64);
  ExpectShape<String>(13, 0);
  ExpectShape<Duration>(14, 128);
  // A string's size comes from its capacity in bytes, not from its text: 20 bytes make 160 bits
  // although the text is one character. The default string above has capacity 0 and so 0 bits.
  Data<String> text(String(StrEncoding::Utf16LE, 20, "x"));
  std::size_t bits = 0;
  text.GetBufferSize(bits);
  EXPECT_EQ(160u, bits);
}

// SetValue answers whether the datum changed, and observers hear only of changes: the second 5
// returns false and leaves the log at one entry.
TEST(DataModelData, SameDatumTwiceNotifiesOnce) {
  std::vector<std::string> log;
  Recorder r(&log, "a");
  Data<int> data(0);
  data.AddObserver(&r);
  EXPECT_TRUE(data.SetValue(5));
  EXPECT_FALSE(data.SetValue(5));
  EXPECT_EQ(5, data.GetValue());
  EXPECT_EQ(1u, log.size());
}

TEST(DataModelData, NanIsAlwaysNew) {
  std::vector<std::string> log;
  Recorder r(&log, "a");
  // This object starts as NaN, so even its first store puts NaN over NaN. NaN is unequal to
  // itself, hence each of the two stores per object counts as a change, four log entries in all.
  Data<double> d(std::numeric_limits<double>::quiet_NaN());
  Data<float> f(0.0f);
  d.AddObserver(&r);
  f.AddObserver(&r);
  EXPECT_TRUE(d.SetValue(std::nan("")));
  EXPECT_TRUE(d.SetValue(std::nan("")));
  EXPECT_TRUE(f.SetValue(std::nanf("")));
  EXPECT_TRUE(f.SetValue(std::nanf("")));
  EXPECT_EQ(4u, log.size());
}

TEST(DataModelData, DurationsCompareByMillisecondsAndStringsByText) {
  Data<Duration> duration(Duration(1000, 1));
  // Only the milliseconds are compared, so a different kind with the same 1000 ms is no change and
  // the stored kind stays 1. The whole new value, kind included, is dropped.
  EXPECT_FALSE(duration.SetValue(Duration(1000, 7)));
  EXPECT_EQ(1u, duration.GetValue().kind);
  EXPECT_TRUE(duration.SetValue(Duration(1001, 7)));

  Data<String> text(String(StrEncoding::Iso8859_1, 10, "abc"));
  // Equal text is no change either, whatever the encoding and capacity of the new string; the
  // object keeps its capacity of 10 instead of taking 99.
  EXPECT_FALSE(text.SetValue(String(StrEncoding::Utf8, 99, "abc")));
  EXPECT_EQ(10u, text.GetValue().GetCapacity());
  String copy = text.GetValue();
  // Assigning plain text replaces the text alone, so the copy stays in the encoding it took from
  // the datum.
  copy = std::string("xyz");
  EXPECT_EQ(StrEncoding::Iso8859_1, copy.GetEncoding());
  EXPECT_TRUE(text.SetValue(copy));
  EXPECT_EQ("xyz", text.GetValue().GetText());
}

TEST(DataModelData, ObserversAreCalledInOrderForEachNotification) {
  std::vector<std::string> log;
  Recorder a(&log, "a"), b(&log, "b");
  Data<bool> data(false);
  data.AddObserver(&a);
  data.AddObserver(&b);
  // The cast picks the overload for a plain pointer, as nullptr would also fit the owning one. A
  // null observer must be ignored: the expected log has entries of a and b only.
  data.AddObserver(static_cast<ObserverAbs*>(nullptr));
  data.NotifyBeginUpdate();
  data.SetValue(true);
  data.NotifyEndUpdate();
  // Reports a change without any store, which accounts for the last two entries of the log.
  data.NotifyObservers();
  EXPECT_EQ((std::vector<std::string>{"a:begin", "b:begin", "a:changed", "b:changed", "a:end", "b:end", "a:changed",
                                      "b:changed"}),
            log);
}

TEST(DataModelData, RemoveObserverRemovesEveryEntryAndDeletesOwnedOnes) {
  std::vector<std::string> log;
  Recorder a(&log, "a"), never(&log, "n");
  Data<int> data;
  data.AddObserver(&a);
  data.AddObserver(&a);
  // Removing an observer that was never added, or null, must leave the list alone; both entries of
  // a are still counted. One removal of a then takes both.
  data.RemoveObserver(&never);
  data.RemoveObserver(nullptr);
  EXPECT_EQ(2u, data.GetObserverCount());
  data.RemoveObserver(&a);
  EXPECT_EQ(0u, data.GetObserverCount());
  data.SetValue(3);
  EXPECT_TRUE(log.empty());

  Counted::alive = 0;
  {
    Data<int> owner;
    // The unique_ptr overload hands the observer over to the data object. From then on
    // RemoveObserver deletes it, and the data object's destructor deletes those still registered:
    // the count goes from 2 to 1 to 0.
    owner.AddObserver(std::unique_ptr<ObserverAbs>(new Counted));
    std::unique_ptr<ObserverAbs> removed(new Counted);
    // Taken before the move, because the unique_ptr is empty afterwards and the pointer is still
    // needed to name the observer to remove.
    ObserverAbs* raw = removed.get();
    owner.AddObserver(std::move(removed));
    EXPECT_EQ(2, Counted::alive);
    owner.RemoveObserver(raw);
    EXPECT_EQ(1, Counted::alive);
  }
  EXPECT_EQ(0, Counted::alive);
}

// The observer list must survive a removal made from inside its own callback. Seeing 9 there shows
// that the new value is stored before observers are told, and the single call shows that the store
// of 10 no longer reaches the observer.
TEST(DataModelData, ObserverMayRemoveItselfAndReadTheDatumDuringNotification) {
  struct SelfRemover : ObserverAbs {
    int calls = 0;
    int seen = -1;
    void OnValueChanged(DataAbs* data) override {
      ++calls;
      seen = static_cast<Data<int>*>(data)->GetValue();
      data->RemoveObserver(this);
    }
    void OnBeginUpdate(DataAbs*) override {}
    void OnEndUpdate(DataAbs*) override {}
  } remover;
  Data<int> data;
  data.AddObserver(&remover);
  data.SetValue(9);
  data.SetValue(10);
  EXPECT_EQ(1, remover.calls);
  EXPECT_EQ(9, remover.seen);
}

// The setter answers whether the flag changed, not what it is now, so repeating the same setting
// returns false.
TEST(DataModelData, RestrictedAccessReportsChanges) {
  Data<int> data;
  EXPECT_FALSE(data.IsRestrictedAccess());
  EXPECT_TRUE(data.SetRestrictedAccess(true));
  EXPECT_FALSE(data.SetRestrictedAccess(true));
  EXPECT_TRUE(data.IsRestrictedAccess());
  EXPECT_TRUE(data.SetRestrictedAccess(false));
  EXPECT_FALSE(data.SetRestrictedAccess(false));
}

TEST(DataModelData, AReadIsCurrentOnlyWithoutAStoreOrWriteSinceItBegan) {
  Data<int> data;
  const std::uint32_t fresh = data.GetReadStamp();
  EXPECT_TRUE(data.IsReadCurrent(fresh));

  // Storing the same datum again still outdates the read: the runtime
  // means to write it.
  data.SetValue(0);
  EXPECT_FALSE(data.IsReadCurrent(fresh));

  const std::uint32_t before = data.GetReadStamp();
  // Writes are counted, not flagged: two begins need two ends. After the first end below, even a
  // fresh stamp is not current, since one write is still under way.
  data.BeginWrite();
  data.BeginWrite();
  EXPECT_FALSE(data.IsReadCurrent(before));
  // A read begun while writes are under way is not current either.
  const std::uint32_t during = data.GetReadStamp();
  EXPECT_FALSE(data.IsReadCurrent(during));
  data.EndWrite();
  EXPECT_FALSE(data.IsReadCurrent(data.GetReadStamp()));
  data.EndWrite();
  // The end of the last write does not revive older stamps, whether taken before or during the
  // writes. Only a read begun from here on can be current.
  EXPECT_FALSE(data.IsReadCurrent(before));
  EXPECT_FALSE(data.IsReadCurrent(during));
  EXPECT_TRUE(data.IsReadCurrent(data.GetReadStamp()));
}

TEST(DataModelData, TheBeingWrittenFlagAndTheWriteCountsKeepApart) {
  Data<int> data;
  data.BeginWrite();
  EXPECT_FALSE(data.IsRestrictedAccess());
  EXPECT_TRUE(data.SetRestrictedAccess(true));
  const std::uint32_t stamp = data.GetReadStamp();
  EXPECT_TRUE(data.SetRestrictedAccess(false));
  // The stamp was taken with the flag set and is unchanged after clearing it, so a read is not
  // outdated by the flag. Ending the write below in turn leaves the flag set.
  EXPECT_EQ(stamp, data.GetReadStamp());
  EXPECT_TRUE(data.SetRestrictedAccess(true));
  data.EndWrite();
  EXPECT_TRUE(data.IsRestrictedAccess());
  EXPECT_FALSE(data.SetRestrictedAccess(true));
  EXPECT_TRUE(data.SetRestrictedAccess(false));
  EXPECT_TRUE(data.IsReadCurrent(data.GetReadStamp()));
}

TEST(DataModelStoreHold, WhatTheHoldingThreadStoresCountsAsWrittenUntilTheOutermostHoldEnds) {
  Data<int> kept;
  Data<int> other;
  const std::uint32_t before = other.GetReadStamp();
  {
    StoreHold outer;
    {
      // Holds nest: this one ends with its block, yet kept must still be held by the outer one, as
      // the checks after the block show.
      StoreHold inner;
      // Many stores of one object are one write under way.
      for (int i = 0; i < 70000; ++i) kept.SetValue(i);
    }
    EXPECT_TRUE(StoreHold::IsHeld(kept));
    // Even a stamp taken now is not current, because the hold counts as a write that has not
    // ended.
    EXPECT_FALSE(kept.IsReadCurrent(kept.GetReadStamp()));
    // A store of another thread is not this thread's to hold.
    std::thread([&] { other.SetValue(1); }).join();
    EXPECT_FALSE(other.IsReadCurrent(before));
    EXPECT_TRUE(other.IsReadCurrent(other.GetReadStamp()));
    EXPECT_FALSE(StoreHold::IsHeld(other));
    // A held object may go while held.
    auto gone = std::make_unique<Data<int>>();
    gone->SetValue(3);
    EXPECT_TRUE(StoreHold::IsHeld(*gone));
    // Deletes the object while the hold is still open. The hold's end, just after this, must no
    // longer touch it.
    gone.reset();
  }
  EXPECT_FALSE(StoreHold::IsHeld(kept));
  EXPECT_TRUE(kept.IsReadCurrent(kept.GetReadStamp()));
  EXPECT_EQ(69999, kept.GetValue());
  // Without a hold a store only outdates the reads begun before it.
  kept.SetValue(1);
  EXPECT_TRUE(kept.IsReadCurrent(kept.GetReadStamp()));
}

// Steps on one data object: W/w begin/end a write, R/r set/clear the
// restricted flag, D asks DeferWhileBusy, H opens a store hold and stores,
// h ends it.
struct DeferCase {
  // One letter per step, each named by its index from 0. In "WWDwWww" the writes under way go 1,
  // 2, then 1, 2, 1, 0, so the deferred value is noticed only at step 6. In "WDDwWw" two deferrals
  // give a single notice at step 3, and the later write gives none.
  const char* steps;
  std::string deferred;      // DeferWhileBusy's answers, in order ('1'/'0')
  std::vector<int> noticed;  // the steps after which the handler was told
};

TEST(DataModelData, ADeferredValueIsNoticedOnceWhenTheObjectIsNoLongerWrittenNorRestricted) {
  const DeferCase cases[] = {
      {"D", "0", {}},      {"WDw", "1", {2}},     {"WWDwWww", "1", {6}}, {"RDr", "1", {2}},   {"RWDwr", "1", {4}},
      {"WRDrw", "1", {4}}, {"WDDwWw", "11", {3}}, {"HDh", "1", {2}},     {"WDwD", "10", {2}}, {"WDwWDw", "11", {2, 5}},
  };
  for (const DeferCase& c : cases) {
    SCOPED_TRACE(c.steps);
    Data<int> data;
    std::vector<int> noticed;
    int step = 0;
    // The handler is set by a free function, not per object, and it captures this pass's locals by
    // reference. It is therefore cleared after the steps, before those locals go.
    SetDeferredValueHandler([&](DataAbs& d) {
      EXPECT_EQ(&d, &data);
      noticed.push_back(step);
    });
    std::string deferred;
    std::unique_ptr<StoreHold> hold;
    for (; c.steps[step] != 0; ++step) {
      const std::uint32_t stamp = data.GetReadStamp();
      switch (c.steps[step]) {
        case 'W': data.BeginWrite(); break;
        case 'w': data.EndWrite(); break;
        case 'R': data.SetRestrictedAccess(true); break;
        case 'r': data.SetRestrictedAccess(false); break;
        case 'H':
          hold.reset(new StoreHold);
          data.SetValue(step);
          break;
        case 'h': hold.reset(); break;
        case 'D':
          deferred += data.DeferWhileBusy() ? '1' : '0';
          // The mark is no store: reads begun before it stay current.
          EXPECT_EQ(stamp, data.GetReadStamp());
          break;
      }
    }
    SetDeferredValueHandler(nullptr);
    EXPECT_EQ(c.deferred, deferred);
    EXPECT_EQ(c.noticed, noticed);
    // Each sequence closes the writes, flags and holds it opened, so the object must end up idle
    // whatever the order was.
    EXPECT_FALSE(data.IsRestrictedAccess());
    EXPECT_TRUE(data.IsReadCurrent(data.GetReadStamp()));
  }
}

// One row of the encoding test: text is UTF-8, capacity counts bytes of the target encoding, and
// bytes is the full buffer, filled up with zeros to the capacity.
struct EncodingCase {
  StrEncoding::Type encoding;
  unsigned capacity;
  std::string text;
  std::vector<unsigned char> bytes;
};

class DataModelStringBytes : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DataModelStringBytes, EncodesPadsAndDecodes) {
  const EncodingCase& c = GetParam();
  String s(c.encoding, c.capacity, c.text);
  EXPECT_EQ(c.bytes, s.GetBytes());
  // Decoding uses the receiver's own encoding, so it is built with the same one. The padding zeros
  // must not come back as text: {'a', 'b', 0, 0} gives "ab".
  String back(c.encoding, c.capacity, "");
  ASSERT_TRUE(back.SetBytes(c.bytes.data(), c.bytes.size()));
  if (c.text.find('\xE2') == std::string::npos) {  // lossy cases do not round-trip
    EXPECT_EQ(c.text, back.GetText());
  }
}

// The literal "\xC3\xA4" is split from "b" because b is a hex digit and would be read as part of
// the escape. The euro sign is 0xA4 in ISO 8859-15, while ISO 8859-1 has none and gets '?'.
INSTANTIATE_TEST_SUITE_P(Encodings, DataModelStringBytes,
                         ::testing::Values(EncodingCase{StrEncoding::Utf8, 4, "ab", {'a', 'b', 0, 0}},
                                           EncodingCase{StrEncoding::Utf16LE, 6, "ab", {'a', 0, 'b', 0, 0, 0}},
                                           EncodingCase{StrEncoding::Utf16BE, 4, "ab", {0, 'a', 0, 'b'}},
                                           EncodingCase{StrEncoding::Iso8859_1,
                                                        3,
                                                        "\xC3\xA4"
                                                        "b",
                                                        {0xE4, 'b', 0}},
                                           EncodingCase{StrEncoding::Iso8859_15, 2, "\xE2\x82\xAC", {0xA4, 0}},
                                           EncodingCase{StrEncoding::Iso8859_1, 2, "\xE2\x82\xAC", {'?', 0}}));

TEST(DataModelString, ConstructionCopyAndAssignment) {
  String empty;
  EXPECT_EQ("", empty.GetText());
  EXPECT_EQ(0u, empty.GetCapacity());
  String s(StrEncoding::Utf16BE, 8, "hi");
  s.SetMode(4);
  String copy(s);
  EXPECT_EQ(4, copy.GetMode());
  EXPECT_EQ(StrEncoding::Utf16BE, copy.GetEncoding());
  copy = std::string("ho");
  EXPECT_EQ(8u, copy.GetCapacity());
  EXPECT_EQ("ho", copy.GetText());
  s = copy;
  EXPECT_EQ("ho", s.GetText());
  // 0xFF cannot occur in UTF-8, so SetBytes returns false and must leave the former text in place.
  const unsigned char bad[] = {0xFF, 0xFE};
  String utf8(StrEncoding::Utf8, 4, "ok");
  EXPECT_FALSE(utf8.SetBytes(bad, 2));
  EXPECT_EQ("ok", utf8.GetText());
}

// Capacity counts bytes after encoding. "a" and a euro sign need 1 + 3 bytes in UTF-8, so 3 bytes
// keep only "a"; 5 bytes of UTF-16 hold two whole units, "ab"; a surrogate pair is dropped whole.
// Capacity 0 means no limit.
TEST(DataModelString, FitToCapacityCutsAtCharacterBoundaries) {
  struct Case {
    StrEncoding::Type encoding;
    unsigned capacity;
    std::string text;
    std::string fitted;
  } cases[] = {
      {StrEncoding::Utf8, 3, "abcd", "abc"},
      {StrEncoding::Utf8, 4, "a\xE2\x82\xAC", "a\xE2\x82\xAC"},
      {StrEncoding::Utf8, 3, "a\xE2\x82\xAC", "a"},
      {StrEncoding::Utf8, 3, "ab\xE2\x82\xAC", "ab"},
      {StrEncoding::Utf8, 0, "unlimited", "unlimited"},
      {StrEncoding::Utf16LE, 5, "abc", "ab"},
      {StrEncoding::Utf16BE, 4, "a\xF0\x9F\x98\x80", "a"},
      {StrEncoding::Iso8859_1, 2, "\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6"},
  };
  for (const Case& c : cases) {
    String s(c.encoding, c.capacity, c.text);
    s.FitToCapacity();
    EXPECT_EQ(c.fitted, s.GetText()) << c.text << " in " << c.capacity;
  }
}

TEST(DataModelLock, TheOwnerTakesItAgainAndOthersWaitUntilTheLastUnlock) {
  DataModel::Data<int> data(0);
  DataModel::DataLock& lock = data.GetLock();
  lock.lock();
  ASSERT_TRUE(lock.try_lock());
  // Tries the lock from another thread, since the owner's own try would succeed. It gives back
  // what it took, so a check does not change the lock's state.
  auto tryElsewhere = [&] {
    return std::async(std::launch::async,
                      [&] {
                        const bool taken = lock.try_lock();
                        if (taken) lock.unlock();
                        return taken;
                      })
        .get();
  };
  EXPECT_FALSE(tryElsewhere());
  lock.unlock();
  EXPECT_FALSE(tryElsewhere());  // still held once
  // A blocked thread gets the lock once the owner lets go.
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    std::lock_guard<DataModel::DataLock> guard(lock);
    got = true;
  });
  // Holds however the threads are scheduled: this thread still owns the lock, so the waiter cannot
  // have passed its guard yet.
  EXPECT_FALSE(got.load());
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(got.load());
  EXPECT_TRUE(tryElsewhere());
}

TEST(DataModelLock, ContendedUpdatesLoseNothing) {
  DataModel::Data<int> data(0);
  constexpr int Threads = 8, Rounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < Rounds; ++i) {
        // Read and write under the lock, taken twice as an observer would.
        std::lock_guard<DataModel::DataLock> outer(data.GetLock());
        data.SetValue(data.GetValue() + 1);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(Threads * Rounds, data.GetValue());
}
