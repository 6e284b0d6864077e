#include "platform/comm/DataModel/StoreHold.h"

#include <unordered_set>

namespace DataModel {

namespace detail {
thread_local unsigned t_openStoreHolds = 0;
}  // namespace detail

namespace {

// The object held last: a script stores into a few tags over and over.
thread_local DataAbs* t_lastHeld = nullptr;

// The objects the calling thread holds, each counted as one write under way.
// Gone before the thread's last data objects when the thread (or the
// process, inside a run) ends: nothing is held after that.
struct ThreadHolds {
  std::unordered_set<DataAbs*> held;
  ~ThreadHolds() {
    detail::t_openStoreHolds = 0;
    t_lastHeld = nullptr;
  }
};

std::unordered_set<DataAbs*>& Held() {
  thread_local ThreadHolds holds;
  return holds.held;
}

}  // namespace

StoreHold::StoreHold() { ++detail::t_openStoreHolds; }

StoreHold::~StoreHold() {
  if (detail::t_openStoreHolds == 0 || --detail::t_openStoreHolds != 0) return;
  t_lastHeld = nullptr;
  std::unordered_set<DataAbs*>& held = Held();
  for (DataAbs* data : held) data->EndWrite();
  held.clear();
}

void StoreHold::Release(DataAbs& data) {
  if (t_lastHeld == &data) t_lastHeld = nullptr;
  if (detail::t_openStoreHolds != 0 && Held().erase(&data) != 0) data.EndWrite();
}

bool StoreHold::IsHeld(const DataAbs& data) {
  return detail::t_openStoreHolds != 0 && Held().count(const_cast<DataAbs*>(&data)) != 0;
}

void DataAbs::HoldStore() {
  if (t_lastHeld == this) return;
  t_lastHeld = this;
  if (Held().insert(this).second) BeginWrite();
}

void DataAbs::ForgetHold() {
  if (t_lastHeld == this) t_lastHeld = nullptr;
  Held().erase(this);
}

}  // namespace DataModel
