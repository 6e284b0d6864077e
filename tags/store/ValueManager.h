#pragma once
// The process-wide store of tag values: buckets of slots keyed by tag id,
// plus the reverse index from a value's data object to its tag id. Built while
// the project loads, read by every thread afterwards (it has no lock).

#include "project/values/OptionalOwner.h"
#include "project/values/ValueArena.h"
#include "project/values/ValueBucket.h"
#include "project/values/ValueStoreAbs.h"

#include "platform/comm/kq/Utility/OpenHashTable.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <iterator>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class Value;

namespace DataModel {
class DataAbs;
}

class CannotFindBucket : public std::logic_error {
 public:
  explicit CannotFindBucket(std::uint32_t tagId);
};

class CannotSetValueToBucket : public std::logic_error {
 public:
  explicit CannotSetValueToBucket(std::uint32_t tagId);
};

class ValueManager : public ValueStoreAbs, public boost::enable_shared_from_this<ValueManager> {
 public:
  // An object whose life the store takes over (AppendEntry).
  class EntryAbs {
   public:
    virtual ~EntryAbs() = default;
  };

  using Bucket = ValueBucket;
  using BucketList = std::list<Bucket>;

  // Visits every stored value: buckets in list order, slots in index
  // order, empty slots skipped.
  class ValueIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value*;
    using difference_type = std::ptrdiff_t;
    using pointer = Value* const*;
    using reference = Value*;

    ValueIterator() = default;
    ValueIterator(BucketList::const_iterator bucket, BucketList::const_iterator end);

    Value* operator*() const { return m_bucket->GetSlot(m_slot); }
    ValueIterator& operator++();
    ValueIterator operator++(int) {
      ValueIterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const ValueIterator& other) const { return m_bucket == other.m_bucket && m_slot == other.m_slot; }
    bool operator!=(const ValueIterator& other) const { return !(*this == other); }

   private:
    void SkipEmpty();

    BucketList::const_iterator m_bucket;
    BucketList::const_iterator m_end;
    std::size_t m_slot = 0;
  };

  static constexpr std::uint32_t NoTagId = 0xFFFFFFFFu;

  ValueManager();
  ~ValueManager() override;

  virtual void AddBucket(std::uint32_t firstId, std::uint32_t size);
  void InsertBucket(std::int32_t position, std::uint32_t firstId, std::uint32_t size) override;
  // The memory of the values a load makes; given back when the store is
  // cleared or goes.
  ValueArena* GetArena() override { return &m_arena; }
  // Throws CannotFindBucket (the value stays with the caller) or
  // CannotSetValueToBucket (the value is consumed).
  void SetValue(std::uint32_t tagId, KPN::Utility::OptionalOwner<Value>&& value) override;
  virtual void Clear();
  virtual void AppendEntry(EntryAbs* entry);
  virtual Value* FindValueByData(const DataModel::DataAbs* data) const;
  Value* GetValue(std::uint32_t tagId) const override;
  virtual std::pair<bool, std::uint32_t> GetTagId(const DataModel::DataAbs* data) const;
  virtual std::uint32_t GetBucketCount() const;

  // Process-wide store, created (and installed as the tag model's store)
  // on first use. Not guarded: the first call happens during start-up.
  static ValueManager* Instance();
  // Drops the process-wide store; the next Instance makes a fresh one.
  static void Destroy();

  void AddDestructionCallback(const boost::function<void()>& callback);

  // Grows with every change of what any store holds (made, filled,
  // cleared) made after the count was last asked for: a caller that saw
  // the same count before looks at the same values, and may keep what it
  // looked up.
  static std::uint64_t GetChangeCount();

  ValueIterator begin() const { return ValueIterator(m_buckets.begin(), m_buckets.end()); }
  ValueIterator end() const { return ValueIterator(m_buckets.end(), m_buckets.end()); }

  ValueManager(const ValueManager&) = delete;
  ValueManager& operator=(const ValueManager&) = delete;

 private:
  const Bucket* FindBucket(std::uint32_t tagId) const;
  // The position of a data object in the reverse index; NotIndexed for
  // a data object never stored.
  static constexpr std::size_t NotIndexed = static_cast<std::size_t>(-1);
  std::size_t FindDataId(const DataModel::DataAbs* data) const;
  // Makes the table of the index from the pairs written down, once.
  void EnsureIndex() const;
  // Enters the pair at `position` into the table (under the index's
  // making, or by SetValue once it is made).
  void Index(std::size_t position) const;
  // Room for count more data objects, growing at least twofold.
  void ReserveDataIds(std::size_t count);
  // ReserveDataIds(1) without the call when both have room (the load
  // reserves for all of its values at once).
  void ReserveDataId() {
    if (m_indexedData.size() == m_indexedData.capacity() || m_indexedIds.size() == m_indexedIds.capacity())
      ReserveDataIds(1);
  }
  // The data ids and the map from data object to them, for `count` more.
  void ReserveIndex(std::size_t count);

  // Before the buckets, so that it goes after their values.
  ValueArena m_arena;
  BucketList m_buckets;
  std::vector<EntryAbs*> m_entries;
  // The reverse index: each data object and the id it was stored under,
  // side by side in the order they were stored (twelve bytes per tag,
  // where one array of pairs pads them to sixteen), and an open table of
  // positions in them (counted from 1) that names the first pair of each
  // data object, a few bytes per tag where a node-based map costs about
  // forty. The table is made from the pairs when it is first asked (a
  // load stores every tag's value and asks nothing); from then on each
  // store enters its pair at once, and only a new data object's pair is
  // kept.
  std::vector<const DataModel::DataAbs*> m_indexedData;
  std::vector<std::uint32_t> m_indexedIds;
  mutable kq::Utility::OpenHashTable<std::uint32_t, kq::Utility::PositionTraits> m_dataIndex;
  // Readers on several threads may ask first: the table is made once.
  mutable std::mutex m_indexMutex;
  mutable std::atomic<bool> m_indexed{false};
  // Set once a data object was stored under two different ids.
  mutable bool m_dataShared = false;
  std::vector<boost::function<void()>> m_destructionCallbacks;
};
