/*
 * Implements the duration tag, whose data object holds the milliseconds together with a kind word.
 */
#include "project/values/DurationValue.h"

#include <ostream>

DurationValue::DurationValue(std::uint32_t word, std::int64_t initialMs)
    : m_data(new DataModel::Data<DataModel::Duration>(DataModel::Duration(initialMs, word))), m_initial(initialMs) {}

boost::movelib::unique_ptr<Value> DurationValue::Clone() const {
  // One read supplies both parts, so they belong together. The current milliseconds become the
  // clone's initial value.
  const DataModel::Duration current = m_data->GetValue();
  boost::movelib::unique_ptr<Value> clone(new DurationValue(current.kind, current.milliseconds));
  clone->SetInternal(true);
  return clone;
}

void DurationValue::Print(std::ostream& out) const { out << LoadValue() << " ms"; }

bool DurationValue::StoreValue(const std::int64_t& ms) {
  // Kind and milliseconds are stored as one object; the lock keeps the kind read here valid until
  // the store.
  std::lock_guard<DataModel::DataLock> lock(m_data->GetLock());
  DataModel::Duration next = m_data->GetValue();
  next.milliseconds = ms;
  return m_data->SetValue(next);
}
