/*
 * Stores, toggles and clones the bool tag and the alarm bit. Sets of any numeric type reach Write
 * as a truth test, and only the bool tag reports changes to the log.
 */
#include "project/values/BoolValue.h"

#include "project/values/ValueChangeLogAbs.h"

#include <ostream>

void TruthValue::Print(std::ostream& out) const { out << (Load() ? "1" : "0"); }

NumericValue<bool>::NumericValue(bool initial) : m_data(initial), m_initial(initial) {}

boost::movelib::unique_ptr<Value> NumericValue<bool>::Clone() const {
  // Starting from the same initial value lets Reset act alike on the clone; the current value
  // bypasses Write, so cloning logs nothing.
  boost::movelib::unique_ptr<NumericValue<bool>> clone(new NumericValue<bool>(m_initial));
  clone->m_data.SetValue(Load());
  clone->SetInternal(true);
  return boost::movelib::unique_ptr<Value>(clone.release());
}

bool NumericValue<bool>::Write(bool v) {
  const bool old = Load();
  m_data.SetValue(v);
  // The store above happens even for an equal value; only the log entry needs a change.
  if (old == v) return true;
  ValueChangeLogAbs::Report(*this, old);
  return true;
}

bool NumericValue<bool>::Toggle() {
  // Held from the read to the store, so that no other holder of the lock can change the value in
  // between.
  std::lock_guard<DataModel::DataLock> lock(m_data.GetLock());
  return m_data.SetValue(!m_data.GetValue());
}

BitValue::BitValue(bool initial) : m_data(new DataModel::Data<bool>(initial)) {}

boost::movelib::unique_ptr<Value> BitValue::Clone() const {
  boost::movelib::unique_ptr<BitValue> clone(new BitValue(Load()));
  clone->textId = textId;
  clone->definitionWord2 = definitionWord2;
  clone->definitionWord3 = definitionWord3;
  // The pointer is copied, not its target: both bits refer to the same value.
  clone->referencedValue = referencedValue;
  clone->alarmNumber = alarmNumber;
  clone->severity = severity;
  for (int i = 0; i < 4; ++i) clone->definitionFlags[i] = definitionFlags[i];
  clone->SetInternal(true);
  return boost::movelib::unique_ptr<Value>(clone.release());
}
