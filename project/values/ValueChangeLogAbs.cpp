/*
 * Keeps the process-wide log pointer, without owning it, and turns a reported change into two
 * formatters.
 */
#include "project/values/ValueChangeLogAbs.h"

#include "project/format/ValueFormatter.h"

#include <atomic>

namespace {
std::atomic<ValueChangeLogAbs*> installedLog{nullptr};
}

ValueChangeLogAbs* ValueChangeLogAbs::Installed() { return installedLog.load(std::memory_order_acquire); }

void ValueChangeLogAbs::Install(ValueChangeLogAbs* log) { installedLog.store(log, std::memory_order_release); }

void ValueChangeLogAbs::HandOver(Value& value, boost::movelib::unique_ptr<Value> old) {
  // The clone with the old datum moves into its formatter; the live value is only borrowed.
  ValueFormatter oldText(boost::move(old), 0, nullptr, 0, 4);
  ValueFormatter nowText(KPN::Utility::OptionalOwner<Value>::Borrow(&value), 0, 0);
  LogValueChange(nowText, oldText);
}
