#include "tags/store/ValueManager.h"

#include "project/values/Value.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>

namespace {
std::atomic<std::uint64_t> changes{0};
// Whether the count was asked for since it last grew. Only then does a
// change need to move it: a load stores a value per tag, and an atomic
// increment each would stall every store made before it.
std::atomic<bool> countSeen{true};

void Changed() {
  if (!countSeen.load()) return;
  countSeen.store(false);
  changes.fetch_add(1);
}

std::size_t HashOf(const DataModel::DataAbs* data) { return kq::Utility::AddressHash(data); }

boost::shared_ptr<ValueManager>& ProcessStore() {
  static boost::shared_ptr<ValueManager> store;
  return store;
}
}  // namespace

CannotFindBucket::CannotFindBucket(std::uint32_t tagId)
    : std::logic_error("Cannot find bucket for tagID=" + std::to_string(tagId)) {}

CannotSetValueToBucket::CannotSetValueToBucket(std::uint32_t tagId)
    : std::logic_error("Cannot set value to bucket for tagID=" + std::to_string(tagId)) {}

ValueManager::ValueIterator::ValueIterator(BucketList::const_iterator bucket, BucketList::const_iterator end)
    : m_bucket(bucket), m_end(end) {
  SkipEmpty();
}

ValueManager::ValueIterator& ValueManager::ValueIterator::operator++() {
  ++m_slot;
  SkipEmpty();
  return *this;
}

void ValueManager::ValueIterator::SkipEmpty() {
  while (m_bucket != m_end) {
    if (m_slot >= m_bucket->GetCount()) {
      ++m_bucket;
      m_slot = 0;
      continue;
    }
    if (m_bucket->GetSlot(m_slot)) return;
    ++m_slot;
  }
  m_slot = 0;
}

ValueManager::ValueManager() { Changed(); }

ValueManager::~ValueManager() {
  // The callbacks may still look values up, so they run before anything goes.
  for (auto& callback : m_destructionCallbacks) callback();
  m_destructionCallbacks.clear();
  m_dataIndex = kq::Utility::OpenHashTable<std::uint32_t, kq::Utility::PositionTraits>();
  m_indexed.store(false);
  m_indexedData.clear();
  m_indexedIds.clear();
  for (EntryAbs* entry : m_entries) delete entry;
  m_entries.clear();
  m_buckets.clear();
  m_arena.Release();
  if (ValueStoreAbs::Installed() == this) ValueStoreAbs::Install(nullptr);
  Changed();
}

void ValueManager::AddBucket(std::uint32_t firstId, std::uint32_t size) {
  Changed();
  m_buckets.emplace_back(firstId, size);
  ReserveIndex(size);
}

void ValueManager::InsertBucket(std::int32_t position, std::uint32_t firstId, std::uint32_t size) {
  auto at = m_buckets.begin();
  for (std::int32_t step = 0; step < position && at != m_buckets.end(); ++step) ++at;
  Changed();
  m_buckets.emplace(at, firstId, size);
  ReserveIndex(size);
}

void ValueManager::ReserveIndex(std::size_t count) {
  // Room for the pairs of the values a bucket will take: a load fills
  // its bucket without growing them on the way. The table of the index
  // is made when it is first asked.
  ReserveDataIds(count);
}

void ValueManager::ReserveDataIds(std::size_t count) {
  const std::size_t needed = m_indexedData.size() + count;
  const std::size_t capacity = std::min(m_indexedData.capacity(), m_indexedIds.capacity());
  if (needed <= capacity) return;
  const std::size_t room = std::max(needed, capacity * 2);
  m_indexedData.reserve(room);
  m_indexedIds.reserve(room);
}

void ValueManager::Index(std::size_t position) const {
  const DataModel::DataAbs* data = m_indexedData[position];
  std::uint32_t& place =
      m_dataIndex.Probe(HashOf(data), [&](std::uint32_t at) { return m_indexedData[at - 1] == data; });
  if (kq::Utility::PositionTraits::IsEmpty(place)) {
    place = static_cast<std::uint32_t>(position + 1);
    m_dataIndex.Added([this](std::uint32_t at) { return HashOf(m_indexedData[at - 1]); });
  } else if (m_indexedIds[place - 1] != m_indexedIds[position]) {
    // A data object stored under a second id may now sit in two
    // slots: only the scan can then tell which comes first.
    m_dataShared = true;
  }
}

void ValueManager::EnsureIndex() const {
  if (m_indexed.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(m_indexMutex);
  if (m_indexed.load(std::memory_order_relaxed)) return;
  // The pairs in the order they were stored: the first id of a data
  // object is the one the table keeps, as if each had been indexed when
  // it was stored.
  m_dataIndex.Reserve(m_indexedData.size(), [this](std::uint32_t at) { return HashOf(m_indexedData[at - 1]); });
  constexpr std::size_t Ahead = 8;
  for (std::size_t i = 0; i < m_indexedData.size(); ++i) {
    if (i + Ahead < m_indexedData.size()) m_dataIndex.Prefetch(HashOf(m_indexedData[i + Ahead]));
    Index(i);
  }
  m_indexed.store(true, std::memory_order_release);
}

std::size_t ValueManager::FindDataId(const DataModel::DataAbs* data) const {
  EnsureIndex();
  const std::uint32_t* found =
      m_dataIndex.Find(HashOf(data), [&](std::uint32_t position) { return m_indexedData[position - 1] == data; });
  return found ? *found - 1 : NotIndexed;
}

const ValueManager::Bucket* ValueManager::FindBucket(std::uint32_t tagId) const {
  for (const Bucket& bucket : m_buckets)
    if (bucket.Covers(tagId)) return &bucket;
  return nullptr;
}

void ValueManager::SetValue(std::uint32_t tagId, KPN::Utility::OptionalOwner<Value>&& value) {
  const DataModel::DataAbs* data = value ? static_cast<const Value*>(value.Get())->GetData() : nullptr;
  Bucket* bucket = const_cast<Bucket*>(FindBucket(tagId));
  if (!bucket) throw CannotFindBucket(tagId);
  Changed();
  if (!bucket->SetSlot(tagId - bucket->GetFirstId(), std::move(value))) throw CannotSetValueToBucket(tagId);
  if (!data) return;
  if (!m_indexed.load(std::memory_order_acquire)) {
    // Until the index is first asked, the pairs are only written down
    // (a load stores a value per tag and asks nothing).
    ReserveDataId();
    m_indexedData.push_back(data);
    m_indexedIds.push_back(tagId);
    return;
  }
  const std::uint32_t* found =
      m_dataIndex.Find(HashOf(data), [&](std::uint32_t position) { return m_indexedData[position - 1] == data; });
  if (found) {
    if (m_indexedIds[*found - 1] != tagId) m_dataShared = true;
    return;
  }
  // Both arrays get their room first: neither grows without the other.
  ReserveDataId();
  m_indexedData.push_back(data);
  m_indexedIds.push_back(tagId);
  Index(m_indexedData.size() - 1);
}

void ValueManager::Clear() {
  Changed();
  m_buckets.clear();
  // Every value made in the arena was stored in a bucket: none is left.
  m_arena.Release();
}

void ValueManager::AppendEntry(EntryAbs* entry) { m_entries.push_back(entry); }

Value* ValueManager::FindValueByData(const DataModel::DataAbs* data) const {
  // The map names the slot a data object was first stored in. While that
  // slot still holds it and no other id ever got it, it is the one value
  // the scan would find; a data object the map never saw is in no slot.
  const std::size_t found = FindDataId(data);
  if (!m_dataShared) {
    if (found == NotIndexed) return nullptr;
    Value* value = GetValue(m_indexedIds[found]);
    if (value && static_cast<const Value*>(value)->GetData() == data) return value;
  }
  for (const Bucket& bucket : m_buckets)
    if (Value* value = bucket.FindByData(data)) return value;
  return nullptr;
}

Value* ValueManager::GetValue(std::uint32_t tagId) const {
  for (const Bucket& bucket : m_buckets)
    if (bucket.Covers(tagId)) return bucket.GetSlot(tagId - bucket.GetFirstId());
  return nullptr;
}

std::pair<bool, std::uint32_t> ValueManager::GetTagId(const DataModel::DataAbs* data) const {
  const std::size_t found = FindDataId(data);
  if (found == NotIndexed) return {false, NoTagId};
  return {true, m_indexedIds[found]};
}

std::uint32_t ValueManager::GetBucketCount() const { return static_cast<std::uint32_t>(m_buckets.size()); }

ValueManager* ValueManager::Instance() {
  boost::shared_ptr<ValueManager>& store = ProcessStore();
  if (!store) {
    store.reset(new ValueManager);
    ValueStoreAbs::Install(store.get());
  }
  return store.get();
}

void ValueManager::Destroy() { ProcessStore().reset(); }

std::uint64_t ValueManager::GetChangeCount() {
  countSeen.store(true);
  return changes.load();
}

void ValueManager::AddDestructionCallback(const boost::function<void()>& callback) {
  m_destructionCallbacks.push_back(callback);
}
