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

void Changed()
{
    if (!countSeen.load())
        return;
    countSeen.store(false);
    changes.fetch_add(1);
}

std::size_t HashOf(const DataModel::DataAbs* data) { return kq::Utility::AddressHash(data); }

boost::shared_ptr<ValueManager>& ProcessStore()
{
    static boost::shared_ptr<ValueManager> store;
    return store;
}
}  // namespace

CannotFindBucket::CannotFindBucket(std::uint32_t tagId)
    : std::logic_error("Cannot find bucket for tagID=" + std::to_string(tagId))
{
}

CannotSetValueToBucket::CannotSetValueToBucket(std::uint32_t tagId)
    : std::logic_error("Cannot set value to bucket for tagID=" + std::to_string(tagId))
{
}

ValueManager::ValueIterator::ValueIterator(BucketList::const_iterator bucket, BucketList::const_iterator end)
    : bucket_(bucket), end_(end)
{
    SkipEmpty();
}

ValueManager::ValueIterator& ValueManager::ValueIterator::operator++()
{
    ++slot_;
    SkipEmpty();
    return *this;
}

void ValueManager::ValueIterator::SkipEmpty()
{
    while (bucket_ != end_) {
        if (slot_ >= bucket_->GetCount()) {
            ++bucket_;
            slot_ = 0;
            continue;
        }
        if (bucket_->GetSlot(slot_))
            return;
        ++slot_;
    }
    slot_ = 0;
}

ValueManager::ValueManager()
{
    Changed();
}

ValueManager::~ValueManager()
{
    // The callbacks may still look values up, so they run before anything goes.
    for (auto& callback : destructionCallbacks_)
        callback();
    destructionCallbacks_.clear();
    dataIndex_ = kq::Utility::OpenHashTable<std::uint32_t, kq::Utility::PositionTraits>();
    indexed_.store(false);
    indexedData_.clear();
    indexedIds_.clear();
    for (EntryAbs* entry : entries_)
        delete entry;
    entries_.clear();
    buckets_.clear();
    arena_.Release();
    if (ValueStoreAbs::Installed() == this)
        ValueStoreAbs::Install(nullptr);
    Changed();
}

void ValueManager::AddBucket(std::uint32_t firstId, std::uint32_t size)
{
    Changed();
    buckets_.emplace_back(firstId, size);
    ReserveIndex(size);
}

void ValueManager::InsertBucket(std::int32_t position, std::uint32_t firstId, std::uint32_t size)
{
    auto at = buckets_.begin();
    for (std::int32_t step = 0; step < position && at != buckets_.end(); ++step)
        ++at;
    Changed();
    buckets_.emplace(at, firstId, size);
    ReserveIndex(size);
}

void ValueManager::ReserveIndex(std::size_t count)
{
    // Room for the pairs of the values a bucket will take: a load fills
    // its bucket without growing them on the way. The table of the index
    // is made when it is first asked.
    ReserveDataIds(count);
}

void ValueManager::ReserveDataIds(std::size_t count)
{
    const std::size_t needed = indexedData_.size() + count;
    const std::size_t capacity = std::min(indexedData_.capacity(), indexedIds_.capacity());
    if (needed <= capacity)
        return;
    const std::size_t room = std::max(needed, capacity * 2);
    indexedData_.reserve(room);
    indexedIds_.reserve(room);
}

void ValueManager::Index(std::size_t position) const
{
    const DataModel::DataAbs* data = indexedData_[position];
    std::uint32_t& place =
        dataIndex_.Probe(HashOf(data), [&](std::uint32_t at) { return indexedData_[at - 1] == data; });
    if (kq::Utility::PositionTraits::IsEmpty(place)) {
        place = static_cast<std::uint32_t>(position + 1);
        dataIndex_.Added([this](std::uint32_t at) { return HashOf(indexedData_[at - 1]); });
    } else if (indexedIds_[place - 1] != indexedIds_[position]) {
        // A data object stored under a second id may now sit in two
        // slots: only the scan can then tell which comes first.
        dataShared_ = true;
    }
}

void ValueManager::EnsureIndex() const
{
    if (indexed_.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(indexMutex_);
    if (indexed_.load(std::memory_order_relaxed))
        return;
    // The pairs in the order they were stored: the first id of a data
    // object is the one the table keeps, as if each had been indexed when
    // it was stored.
    dataIndex_.Reserve(indexedData_.size(), [this](std::uint32_t at) { return HashOf(indexedData_[at - 1]); });
    constexpr std::size_t Ahead = 8;
    for (std::size_t i = 0; i < indexedData_.size(); ++i) {
        if (i + Ahead < indexedData_.size())
            dataIndex_.Prefetch(HashOf(indexedData_[i + Ahead]));
        Index(i);
    }
    indexed_.store(true, std::memory_order_release);
}

std::size_t ValueManager::FindDataId(const DataModel::DataAbs* data) const
{
    EnsureIndex();
    const std::uint32_t* found =
        dataIndex_.Find(HashOf(data), [&](std::uint32_t position) { return indexedData_[position - 1] == data; });
    return found ? *found - 1 : NotIndexed;
}

const ValueManager::Bucket* ValueManager::FindBucket(std::uint32_t tagId) const
{
    for (const Bucket& bucket : buckets_)
        if (bucket.Covers(tagId))
            return &bucket;
    return nullptr;
}

void ValueManager::SetValue(std::uint32_t tagId, KPN::Utility::OptionalOwner<Value>&& value)
{
    const DataModel::DataAbs* data = value ? static_cast<const Value*>(value.Get())->GetData() : nullptr;
    Bucket* bucket = const_cast<Bucket*>(FindBucket(tagId));
    if (!bucket)
        throw CannotFindBucket(tagId);
    Changed();
    if (!bucket->SetSlot(tagId - bucket->GetFirstId(), std::move(value)))
        throw CannotSetValueToBucket(tagId);
    if (!data)
        return;
    if (!indexed_.load(std::memory_order_acquire)) {
        // Until the index is first asked, the pairs are only written down
        // (a load stores a value per tag and asks nothing).
        ReserveDataId();
        indexedData_.push_back(data);
        indexedIds_.push_back(tagId);
        return;
    }
    const std::uint32_t* found =
        dataIndex_.Find(HashOf(data), [&](std::uint32_t position) { return indexedData_[position - 1] == data; });
    if (found) {
        if (indexedIds_[*found - 1] != tagId)
            dataShared_ = true;
        return;
    }
    // Both arrays get their room first: neither grows without the other.
    ReserveDataId();
    indexedData_.push_back(data);
    indexedIds_.push_back(tagId);
    Index(indexedData_.size() - 1);
}

void ValueManager::Clear()
{
    Changed();
    buckets_.clear();
    // Every value made in the arena was stored in a bucket: none is left.
    arena_.Release();
}

void ValueManager::AppendEntry(EntryAbs* entry) { entries_.push_back(entry); }

Value* ValueManager::FindValueByData(const DataModel::DataAbs* data) const
{
    // The map names the slot a data object was first stored in. While that
    // slot still holds it and no other id ever got it, it is the one value
    // the scan would find; a data object the map never saw is in no slot.
    const std::size_t found = FindDataId(data);
    if (!dataShared_) {
        if (found == NotIndexed)
            return nullptr;
        Value* value = GetValue(indexedIds_[found]);
        if (value && static_cast<const Value*>(value)->GetData() == data)
            return value;
    }
    for (const Bucket& bucket : buckets_)
        if (Value* value = bucket.FindByData(data))
            return value;
    return nullptr;
}

Value* ValueManager::GetValue(std::uint32_t tagId) const
{
    for (const Bucket& bucket : buckets_)
        if (bucket.Covers(tagId))
            return bucket.GetSlot(tagId - bucket.GetFirstId());
    return nullptr;
}

std::pair<bool, std::uint32_t> ValueManager::GetTagId(const DataModel::DataAbs* data) const
{
    const std::size_t found = FindDataId(data);
    if (found == NotIndexed)
        return {false, NoTagId};
    return {true, indexedIds_[found]};
}

std::uint32_t ValueManager::GetBucketCount() const { return static_cast<std::uint32_t>(buckets_.size()); }

ValueManager* ValueManager::Instance()
{
    boost::shared_ptr<ValueManager>& store = ProcessStore();
    if (!store) {
        store.reset(new ValueManager);
        ValueStoreAbs::Install(store.get());
    }
    return store.get();
}

void ValueManager::Destroy() { ProcessStore().reset(); }

std::uint64_t ValueManager::GetChangeCount()
{
    countSeen.store(true);
    return changes.load();
}

void ValueManager::AddDestructionCallback(const boost::function<void()>& callback)
{
    destructionCallbacks_.push_back(callback);
}
