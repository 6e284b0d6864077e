#include "web/server/HttpSessionData.h"

#include <cstring>
#include <mutex>
#include <set>

namespace WebInterface {

namespace {

// Several servers (each with its own service thread) may live in one
// process, so the set is locked. Records still alive at exit go with it.
struct LiveRecords {
  std::mutex lock;
  std::set<HttpSessionData*> records;
  ~LiveRecords() {
    for (HttpSessionData* record : records) delete record;
  }
};

LiveRecords& Live() {
  static LiveRecords live;
  return live;
}

HttpSessionData* SlotPointer(void* slot) {
  HttpSessionData* record = nullptr;
  std::memcpy(&record, slot, sizeof record);  // the slot need not be aligned
  return record;
}

}  // namespace

HttpSessionData* HttpSessionData::Create(void* slot) {
  if (!slot) return nullptr;
  Release(slot);
  HttpSessionData* record = new HttpSessionData;
  std::memcpy(slot, &record, sizeof record);
  LiveRecords& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  live.records.insert(record);
  return record;
}

bool HttpSessionData::Release(void* slot) {
  if (!slot) return false;
  HttpSessionData* record = SlotPointer(slot);
  LiveRecords& live = Live();
  {
    std::lock_guard<std::mutex> guard(live.lock);
    if (!record || live.records.erase(record) == 0) return false;
  }
  delete record;
  std::memset(slot, 0, sizeof record);
  return true;
}

HttpSessionData* HttpSessionData::Get(void* slot) {
  if (!slot) return nullptr;
  HttpSessionData* record = SlotPointer(slot);
  LiveRecords& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  return live.records.count(record) ? record : nullptr;
}

std::size_t HttpSessionData::LiveCount() {
  LiveRecords& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  return live.records.size();
}

}  // namespace WebInterface
