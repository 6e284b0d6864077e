// Base of every communication command: executing a command is visiting it.
// Commands are passed as const; what a command answers lives in mutable
// fields, which the executor fills in.
#pragma once

#include "platform/comm/kq/Core/Command/VisitorAbs.h"

namespace kq {
namespace Core {
namespace Command {

class Abs {
 public:
  virtual ~Abs() = default;
  virtual bool Accept(VisitorAbs& visitor) const = 0;
};

// Implements Accept for a concrete command class.
template <typename Derived>
class Kind : public Abs {
 public:
  bool Accept(VisitorAbs& visitor) const override { return visitor.Visit(static_cast<const Derived&>(*this)); }
};

}  // namespace Command
}  // namespace Core
}  // namespace kq
