#include "project/values/ValueStoreAbs.h"

#include <atomic>

namespace {
std::atomic<ValueStoreAbs*> installedStore{nullptr};
}

ValueStoreAbs* ValueStoreAbs::Installed() { return installedStore.load(std::memory_order_acquire); }

void ValueStoreAbs::Install(ValueStoreAbs* store) { installedStore.store(store, std::memory_order_release); }
