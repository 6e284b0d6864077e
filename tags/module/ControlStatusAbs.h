#pragma once
// What the tag services need of the control/status service: it owns the
// process's connection status and drops its communications' collaborators
// before the communications go.
#include "project/values/ConnectionStatus.h"

#include <memory>

namespace Tag {

class ControlStatusAbs : public ConnectionStatusOwnerAbs {
 public:
  ~ControlStatusAbs() override = default;
  virtual void ResetModifierReferences() = 0;
  virtual std::unique_ptr<StatusAggregateAbs> CreateStatusAggregate() = 0;
};

}  // namespace Tag
