// Double dispatch over the thirteen datum types: Data<T>::Accept calls the
// one Visit overload of its own T.
#pragma once

#include "platform/comm/DataModel/Duration.h"
#include "platform/comm/DataModel/String.h"

#include <cstdint>

namespace DataModel {

template <typename T>
class Data;

// The thirteen datum types, for code that lists an operation per type.
// One entry a line, as the formatter would not keep them.
// clang-format off
#define KAVENO_DATAMODEL_TYPES(X) \
  X(bool) \
  X(signed char) \
  X(unsigned char) \
  X(short) \
  X(unsigned short) \
  X(int) \
  X(unsigned int) \
  X(std::int64_t) \
  X(std::uint64_t) \
  X(float) \
  X(double) \
  X(DataModel::Duration) \
  X(DataModel::String)
// clang-format on

class VisitorAbs {
 public:
  virtual ~VisitorAbs() = default;
#define KAVENO_DATAMODEL_VISIT_ABS(T)          \
  virtual void Visit(const Data<T>& data) = 0; \
  virtual void Visit(Data<T>& data) = 0;
  KAVENO_DATAMODEL_TYPES(KAVENO_DATAMODEL_VISIT_ABS)
#undef KAVENO_DATAMODEL_VISIT_ABS
};

// A visitor whose every operation does nothing; derive and override the
// types of interest.
class VisitorNull : public VisitorAbs {
 public:
#define KAVENO_DATAMODEL_VISIT_NULL(T)   \
  void Visit(const Data<T>&) override {} \
  void Visit(Data<T>&) override {}
  KAVENO_DATAMODEL_TYPES(KAVENO_DATAMODEL_VISIT_NULL)
#undef KAVENO_DATAMODEL_VISIT_NULL
};

}  // namespace DataModel
