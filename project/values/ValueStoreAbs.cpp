/*
 * Holds the process-wide store pointer without owning it; release and acquire let a thread that
 * sees the pointer also see what preceded its installation.
 */
#include "project/values/ValueStoreAbs.h"

#include <atomic>
#include <stdexcept>

namespace {
std::atomic<ValueStoreAbs*> installedStore{nullptr};
}

ValueStoreAbs* ValueStoreAbs::Installed() { return installedStore.load(std::memory_order_acquire); }

void ValueStoreAbs::Install(ValueStoreAbs* store) { installedStore.store(store, std::memory_order_release); }

void ValueStoreAbs::InsertBucket(std::int32_t, std::uint32_t, std::uint32_t) {
  throw std::logic_error("the value store cannot create buckets");
}
