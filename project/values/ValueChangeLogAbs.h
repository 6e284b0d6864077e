#pragma once
// The user action log as the tag values see it: asked whether a change of a
// value is to be logged, then handed the formatters of the new and the old
// datum. The user log installs itself; without one, nothing is logged.

#include "project/values/Value.h"

#include <boost/move/unique_ptr.hpp>

class ValueFormatter;

class ValueChangeLogAbs {
 public:
  virtual ~ValueChangeLogAbs() = default;
  // Whether the log is active and the value is one whose changes it records.
  virtual bool ShouldLogValueChange(const Value& value) = 0;
  // The formatters stay owned by the caller.
  virtual void LogValueChange(ValueFormatter& now, ValueFormatter& old) = 0;

  static ValueChangeLogAbs* Installed();
  static void Install(ValueChangeLogAbs* log);

  // Writes one entry for a change of the value from oldDatum, when a log is
  // installed and wants it. The old datum is shown through an internal
  // clone of the value, which is never logged itself.
  template <class T>
  static void Report(Value& value, T oldDatum) {
    ValueChangeLogAbs* log = Installed();
    if (!log || !log->ShouldLogValueChange(value)) return;
    boost::movelib::unique_ptr<Value> old = value.Clone();
    old->Set(oldDatum);
    log->HandOver(value, boost::move(old));
  }

 private:
  void HandOver(Value& value, boost::movelib::unique_ptr<Value> old);
};
