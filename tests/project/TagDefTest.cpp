// Limit definitions of numeric tags, resolved against a value store built on
// bucket slots, and the slots themselves.
#include "project/format/TagDisplayFormatMap.h"
#include "project/tags/TagDef.h"
#include "project/values/BoolValue.h"
#include "project/values/ValueBucket.h"
#include "project/values/ValueStoreAbs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using namespace KPN::DeSer::Tag;
using KPN::Utility::OptionalOwner;

// One bucket for the ids 0 to count-1, as a project's tags get.
class BucketStore : public ValueStoreAbs {
 public:
  explicit BucketStore(std::size_t count) : bucket(0, count) {}
  // The slot number equals the tag id only because this bucket starts at id 0. An id beyond the
  // last slot gives null, like an empty slot.
  Value* GetValue(std::uint32_t id) const override { return bucket.GetSlot(id); }
  // The bucket consumes an owned value even when it refuses the slot, so the throw for an id
  // outside the bucket leaks nothing. ReferenceWithoutBucketStopsAndLeaksNothing relies on this
  // exception.
  void SetValue(std::uint32_t id, OptionalOwner<Value>&& value) override {
    if (!bucket.SetSlot(id, std::move(value)))
      throw std::logic_error("Cannot find bucket for tagID=" + std::to_string(id));
  }
  ValueBucket bucket;
};

// A 32-bit layout record: options, upper, upper display, initial, lower display, lower.
std::vector<std::uint8_t> Record32(std::uint8_t options, std::uint32_t upper, std::uint32_t upperDisplay,
                                   std::uint32_t initial, std::uint32_t lowerDisplay, std::uint32_t lower) {
  // One options byte, three zero bytes, then five 4-byte words from offset 4: word i lies at 4 + 4
  // * i, so the lower limit takes bytes 20 to 23.
  std::vector<std::uint8_t> r(24, 0);
  r[0] = options;
  const std::uint32_t words[5] = {upper, upperDisplay, initial, lowerDisplay, lower};
  for (int i = 0; i < 5; ++i) std::memcpy(&r[4 + 4 * i], &words[i], 4);
  return r;
}

std::vector<std::uint8_t> Record64(std::uint8_t options, std::uint64_t upper, std::uint64_t initial,
                                   std::uint64_t lower) {
  // The 8-byte words also start at offset 4, so they are not aligned to 8 and have to be copied
  // with memcpy. The last one takes bytes 36 to 43.
  std::vector<std::uint8_t> r(44, 0);
  r[0] = options;
  // The display limits repeat the plain limits here, so a test cannot tell the two apart with this
  // record.
  const std::uint64_t words[5] = {upper, upper, initial, lower, lower};
  for (int i = 0; i < 5; ++i) std::memcpy(&r[4 + 8 * i], &words[i], 8);
  return r;
}

// Record words carry no type of their own, so a float goes in as its bit pattern; a plain
// conversion to an integer would store another number.
std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Creates the value for tag id and registers it, as the tag section reader does.
Value* Load(BucketStore& store, PendingTagDefs& pending, std::uint8_t code, std::uint32_t id,
            const std::vector<std::uint8_t>& record) {
  // CreateLimitedValue gets only a pointer and cannot see the length, so the record's size is
  // compared with the size for its code here.
  EXPECT_EQ(record.size(), LimitRecordSize(code));
  OptionalOwner<Value> v = CreateLimitedValue(code, id, record.data(), pending);
  // Taken before the move empties v. The store owns the value afterwards, so the pointer holds
  // until the slot is replaced or the store goes.
  Value* raw = v.Get();
  store.SetValue(id, std::move(v));
  return raw;
}

TEST(TagDef, ConstantLimitsAndInitialValues) {
  BucketStore store(8);
  PendingTagDefs pending;
  auto* u8 = dynamic_cast<NumericValue<unsigned char>*>(Load(store, pending, 2, 0, Record32(0, 300, 200, 7, 1, 0)));
  auto* f = dynamic_cast<NumericValue<float>*>(
      Load(store, pending, 10, 1, Record32(0, FloatBits(10.0f), 0, FloatBits(2.5f), 0, FloatBits(-10.0f))));
  // The lower word is a float's bit pattern on purpose: an int tag takes it as it stands, so
  // 0xC1200000 reads as -1054867456 and not as -10.
  auto* i = dynamic_cast<NumericValue<int>*>(Load(store, pending, 7, 2, Record32(0, 5, 5, 0, 0, FloatBits(-10.0f))));
  auto* none = dynamic_cast<NumericValue<short>*>(Load(store, pending, 5, 3, Record32(0x1F, 1, 1, 0, 0, 0)));
  auto* i64 = dynamic_cast<NumericValue<std::int64_t>*>(
      Load(store, pending, 9, 4, Record64(0, 1ull << 40, 3, std::uint64_t(-(1ll << 40)))));
  ASSERT_TRUE(u8 && f && i && none && i64);
  // Initial values are in place as soon as the value is created; only the limits wait for
  // ApplyAll.
  EXPECT_EQ(7, u8->GetValue());
  EXPECT_EQ(2.5f, f->GetValue());
  // The definition without limits waits for nothing.
  EXPECT_EQ(4u, pending.Size());
  pending.ApplyAll(store);
  EXPECT_EQ(0u, pending.Size());
  EXPECT_EQ(44, u8->GetUpperLimit());  // 300 cut to 8 bits
  EXPECT_EQ(200, u8->GetUpperDisplayLimit());
  EXPECT_EQ(-10.0f, f->GetLowerLimit());
  EXPECT_EQ(std::int32_t(FloatBits(-10.0f)), i->GetLowerLimit());
  EXPECT_EQ(32767, none->GetUpperLimit());  // no limits: the full range, references ignored
  EXPECT_EQ(-32768, none->GetLowerLimit());
  // 1 << 40 does not fit in 32 bits, so this holds only if the whole 8-byte word is read.
  EXPECT_EQ(1ll << 40, i64->GetUpperLimit());
  EXPECT_EQ(-(1ll << 40), i64->GetLowerLimit());
  EXPECT_EQ(3, i64->GetValue());
}

TEST(TagDef, ReferencesResolveAfterTheLastRecord) {
  // Eight slots, so ids 5 and 6 are covered by the bucket but hold no value until ApplyAll creates
  // one.
  BucketStore store(8);
  PendingTagDefs pending;
  // Tag 0's upper limit is tag 1, which comes later; tag 2's lower limit is
  // tag 5, which nobody defines, and so is tag 3's (64-bit word, high bits set).
  auto* a = dynamic_cast<NumericValue<int>*>(
      Load(store, pending, 7, 0, Record32(TagDefAbs::UpperIsReference, 1, 100, 0, 0, 0)));
  auto* b = dynamic_cast<NumericValue<int>*>(Load(store, pending, 7, 1, Record32(0, 1000, 1000, 50, 0, 0)));
  auto* c = dynamic_cast<NumericValue<int>*>(
      Load(store, pending, 7, 2, Record32(TagDefAbs::LowerIsReference, 100, 100, 0, 0, 5)));
  // The id is 6: the bits set in the high half of the word do not count towards it.
  auto* d = dynamic_cast<NumericValue<std::int64_t>*>(
      Load(store, pending, 9, 3, Record64(TagDefAbs::LowerIsReference, 100, 0, 0xABCD000000000006ull)));
  pending.ApplyAll(store);
  // The limit is the current value of tag 1, which starts at 50, and not tag 1's own upper limit
  // of 1000.
  EXPECT_EQ(50, a->GetUpperLimit());
  // A reference is followed on each read, so a later change of tag 1 moves the limit without
  // another ApplyAll.
  b->Set(60);
  EXPECT_EQ(60, a->GetUpperLimit());
  Value* created = store.GetValue(5);
  ASSERT_NE(nullptr, created);
  // Data type numbers are not record codes: code 7 gives type 5 here, and code 9 gives type 6
  // below.
  EXPECT_EQ(5, created->GetDataType());  // of the definition's own type
  EXPECT_EQ(0, c->GetLowerLimit());
  created->Set(-3);
  EXPECT_EQ(-3, c->GetLowerLimit());
  Value* created64 = store.GetValue(6);
  ASSERT_NE(nullptr, created64);
  EXPECT_EQ(6, created64->GetDataType());
  EXPECT_EQ(0, d->GetLowerLimit());
}

TEST(TagDef, SecondReferenceUsesTheCreatedValue) {
  BucketStore store(4);
  PendingTagDefs pending;
  auto* a = dynamic_cast<NumericValue<int>*>(
      Load(store, pending, 7, 0, Record32(TagDefAbs::UpperIsReference, 3, 0, 0, 0, 0)));
  auto* b = dynamic_cast<NumericValue<int>*>(
      Load(store, pending, 7, 1, Record32(TagDefAbs::UpperIsReference, 3, 0, 0, 0, 0)));
  // The first definition creates tag 3 and the second has to find it. Creating it again would
  // replace the value in the slot and destroy the one the first limit refers to.
  pending.ApplyAll(store);
  store.GetValue(3)->Set(9);
  EXPECT_EQ(9, a->GetUpperLimit());
  EXPECT_EQ(9, b->GetUpperLimit());
}

TEST(TagDef, ReferenceToAnotherTypeIsRefused) {
  BucketStore store(4);
  PendingTagDefs pending;
  Load(store, pending, 10, 0, Record32(0, FloatBits(1.0f), 0, 0, 0, 0));  // a float tag
  auto* i = dynamic_cast<NumericValue<int>*>(
      Load(store, pending, 7, 1, Record32(TagDefAbs::UpperIsReference, 0, 0, 0, 0, 0)));
  // Put into the store directly, without a record, so this value has no pending definition.
  store.SetValue(2, OptionalOwner<Value>::Own(new NumericValue<bool>(true)));
  Load(store, pending, 5, 3, Record32(TagDefAbs::LowerIsReference, 0, 0, 0, 0, 2));
  try {
    pending.ApplyAll(store);
    FAIL() << "a float tag was accepted as the limit of an int tag";
  } catch (const InvalidLimitReference& e) {
    // Definitions are applied in the order they were registered, so the error names tag 1; tag 3's
    // reference to the bool value is not reached.
    EXPECT_STREQ("Limit of tag 1 (signed 32-bit) refers to tag 0 of another data type (float)", e.what());
  }
  // The refused limit stays a constant and keeps no link to the float value.
  EXPECT_FALSE(i->GetLimits()[NumericValueBase<int>::UpperLimit].isReference);
}

TEST(TagDef, ThousandsOfDefinitionsApplyInTheirOrder) {
  // More definitions than one run of the list holds; the last one's upper
  // limit is the first tag, and one tag in between has no limits.
  constexpr std::uint32_t count = 2500;
  BucketStore store(count);
  PendingTagDefs pending;
  std::vector<NumericValue<int>*> values;
  for (std::uint32_t id = 0; id < count; ++id) {
    const bool last = id == count - 1;
    const std::uint8_t options = id == 1500 ? TagDefAbs::NoLimits : last ? TagDefAbs::UpperIsReference : 0;
    // Tag 10, for example, gets the upper limit 11 and the lower limit -10. For the last tag the
    // upper word is 0, which is the id of the first tag.
    values.push_back(dynamic_cast<NumericValue<int>*>(
        Load(store, pending, 7, id, Record32(options, last ? 0 : id + 1, id + 1, 0, 0, std::uint32_t(-int(id))))));
    ASSERT_NE(nullptr, values.back());
  }
  // One less than the count, because tag 1500 has no limits and is not put on the list.
  EXPECT_EQ(count - 1, pending.Size());
  pending.ApplyAll(store);
  EXPECT_EQ(0u, pending.Size());
  // Mismatches are counted, so a failure gives one message and not thousands.
  std::uint32_t wrong = 0;
  for (std::uint32_t id = 0; id < count - 1; ++id) {
    if (id == 1500)
      wrong += values[id]->GetUpperLimit() != 2147483647 || values[id]->GetLowerLimit() != -2147483647 - 1;
    else
      wrong += values[id]->GetUpperLimit() != int(id + 1) || values[id]->GetLowerLimit() != -int(id);
  }
  EXPECT_EQ(0u, wrong);
  // Tag 0's own upper limit is 1, yet 42 arrives: Set stores the value without cutting it to the
  // limits.
  values[0]->Set(42);
  EXPECT_EQ(42, values[count - 1]->GetUpperLimit());
}

TEST(TagDef, ReferenceWithoutBucketStopsAndLeaksNothing) {
  BucketStore store(2);
  PendingTagDefs pending;
  Load(store, pending, 7, 0, Record32(TagDefAbs::UpperIsReference, 99, 0, 0, 0, 0));
  Load(store, pending, 7, 1, Record32(0, 5, 0, 0, 0, 0));
  EXPECT_THROW(pending.ApplyAll(store), std::logic_error);
  // The size is 0 after a throw too, so it does not tell whether each definition was applied.
  EXPECT_EQ(0u, pending.Size());
  // The pending list still owns the definition it did not reach; the sanitizer
  // build would report it if it leaked.
}

TEST(ValueBucket, Slots) {
  // Declared before the bucket and the values, so it outlives them: their destructors still count
  // into it when the test ends.
  int deaths = 0;
  struct Tracked : NumericValue<int> {
    explicit Tracked(int* d) : d(d) {}
    ~Tracked() override { ++*d; }
    int* d;
  };
  // Covers takes tag ids, here 100 to 102, while GetSlot, SetSlot and the checks below use slot
  // numbers 0 to 2.
  ValueBucket bucket(100, 3);
  EXPECT_TRUE(bucket.Covers(102));
  EXPECT_FALSE(bucket.Covers(103));
  EXPECT_EQ(nullptr, bucket.GetSlot(0));
  EXPECT_EQ(nullptr, bucket.GetSlot(7));
  Tracked* first = new Tracked(&deaths);
  EXPECT_TRUE(bucket.SetSlot(0, OptionalOwner<Value>::Own(first)));
  EXPECT_TRUE(bucket.SetSlot(0, OptionalOwner<Value>::Own(new Tracked(&deaths))));
  EXPECT_EQ(1, deaths);  // the owned value it replaced
  Tracked borrowed(&deaths);
  EXPECT_TRUE(bucket.SetSlot(1, OptionalOwner<Value>::Borrow(&borrowed)));
  EXPECT_TRUE(bucket.SetSlot(1, OptionalOwner<Value>::Own(new Tracked(&deaths))));
  EXPECT_EQ(1, deaths);  // the borrowed one stays alive
  auto offered = OptionalOwner<Value>::Own(new Tracked(&deaths));
  // Slot 3 is one past the last. The refused value is destroyed all the same and the caller's
  // owner is left empty, so the value cannot be offered again.
  EXPECT_FALSE(bucket.SetSlot(3, std::move(offered)));
  EXPECT_EQ(2, deaths);
  EXPECT_FALSE(offered);
  Tracked kept(&deaths);
  // Refusing a borrowed value does not destroy it; its owner is still this function.
  EXPECT_FALSE(bucket.SetSlot(3, OptionalOwner<Value>::Borrow(&kept)));
  EXPECT_EQ(2, deaths);
  Value* second = bucket.GetSlot(1);
  // The search goes by the address of the data inside a value, so a value outside the bucket is
  // not found even if its number is equal.
  EXPECT_EQ(second, bucket.FindByData(second->GetData()));
  NumericValue<int> stranger;
  EXPECT_EQ(nullptr, bucket.FindByData(stranger.GetData()));
}

TEST(TagDisplayFormatMap, FirstInsertWins) {
  NumericValue<int> a, b;
  TagDisplayFormatMap map;
  map.Insert(&a, 3, 1);
  map.Insert(&a, 4, 2);
  // 77 differs from the inserted numbers, so it shows that a failed Find leaves the caller's index
  // as it was.
  std::uint16_t index = 77;
  std::uint8_t format = 77;
  EXPECT_FALSE(map.Find(&b, index, format));
  EXPECT_EQ(77, index);
  EXPECT_TRUE(map.Find(&a, index, format));
  EXPECT_EQ(3, index);
  EXPECT_EQ(1, format);
}

}  // namespace
