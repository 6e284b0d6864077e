// The settings of the runtime environment that a control reads while it
// binds its tags: whether tag-driven sizes and positions are added to the
// item's own ones.
#pragma once

namespace KPN {
namespace Controls {

class CreationContextAbs {
 public:
  virtual ~CreationContextAbs() = default;
  virtual bool AreTagSizesRelative() const = 0;
  virtual bool AreTagPositionsRelative() const = 0;
};

}  // namespace Controls
}  // namespace KPN
