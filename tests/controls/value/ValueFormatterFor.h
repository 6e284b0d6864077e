// The plain display formatter of a test value, as screen items give it.
#pragma once

#include <memory>

#include "project/format/DisplayableValue.h"

inline std::unique_ptr<DisplayableValue> Formatter(Value& value) {
  return std::unique_ptr<DisplayableValue>(new DisplayableValue(&value, 0, nullptr, ValueFormatter::NoConversion, 0));
}
