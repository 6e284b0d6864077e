#include "tags/store/TagSubscriberAbs.h"

#include "project/values/Value.h"

#include "platform/comm/DataModel/DataAbs.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// The users per data object. The entry goes with its data object: an owned
// observer on the object erases it when the object is destroyed, so a new
// object at the same address starts from zero.
class CountTable {
 public:
  std::uint32_t Get(const DataModel::DataAbs* data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_counts.find(data);
    return found == m_counts.end() ? 0 : found->second;
  }

  // Applies delta to the count (never below 0); returns the count before.
  std::uint32_t Change(DataModel::DataAbs* data, int delta) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_counts.find(data);
    if (found == m_counts.end()) {
      if (delta < 0) return 0;
      m_counts.emplace(data, 1u);
      lock.unlock();
      // Outside our lock: attaching takes the data object's lock, under
      // which its destruction would call back into this table.
      data->AddObserver(std::unique_ptr<DataModel::ObserverAbs>(new Eraser(*this, data)));
      return 0;
    }
    const std::uint32_t before = found->second;
    if (delta > 0)
      ++found->second;
    else if (before > 0)
      --found->second;
    return before;
  }

  void Erase(const DataModel::DataAbs* data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counts.erase(data);
  }

 private:
  class Eraser : public DataModel::ObserverAbs {
   public:
    Eraser(CountTable& table, const DataModel::DataAbs* data) : m_table(table), m_data(data) {}
    ~Eraser() override { m_table.Erase(m_data); }
    void OnValueChanged(DataModel::DataAbs*) override {}
    void OnBeginUpdate(DataModel::DataAbs*) override {}
    void OnEndUpdate(DataModel::DataAbs*) override {}

   private:
    CountTable& m_table;
    const DataModel::DataAbs* m_data;
  };

  std::mutex m_mutex;
  std::unordered_map<const DataModel::DataAbs*, std::uint32_t> m_counts;
};

// Never destroyed: data objects may outlive static destruction.
CountTable& Counts() {
  static CountTable* table = new CountTable;
  return *table;
}

}  // namespace

std::uint32_t TagSubscriberAbs::GetSubscriptionCount(const Value* value) {
  return value ? Counts().Get(value->GetData()) : 0;
}

bool TagSubscriberAbs::Subscribe(Value* value) {
  if (!value) return false;
  // The implementation may refuse (throw); the count is then unchanged.
  if (Counts().Get(value->GetData()) == 0) DoSubscribe(value);
  Counts().Change(value->GetData(), +1);
  return true;
}

bool TagSubscriberAbs::Unsubscribe(Value* value) {
  if (!value) return false;
  if (Counts().Get(value->GetData()) == 0) return false;
  if (Counts().Change(value->GetData(), -1) == 1) DoUnsubscribe(value);
  return true;
}
