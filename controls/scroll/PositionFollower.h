// The 500 ms position-tag follower of the scroll views: a position that the
// PLC asks for while the view moves is kept and applied once the view
// rests; without one, each tick lets the view look at its tag again.
#pragma once

#include <cstdint>
#include <functional>

#include <boost/optional.hpp>

#include "platform/guikit/CGUIAnimatable.h"

namespace KPN {
namespace Controls {

class PositionFollower : public CGUIAnimatable {
 public:
  static constexpr eC_UInt kPeriodMs = 500;

  // moving: whether the view moves now; apply: puts the view at a position;
  // look: what a tick without a kept position does (may be empty).
  PositionFollower(std::function<bool()> moving, std::function<void(int64_t)> apply, std::function<void()> look);

  void Restart();
  // Keeps the position for the view's rest.
  void Hold(int64_t position);
  void Stop();
  bool IsFollowing() const { return IsAnimating(); }
  bool HasHeldPosition() const { return m_held.is_initialized(); }

  void DoAnimate(const eC_Value& times) override;

 private:
  std::function<bool()> m_moving;
  std::function<void(int64_t)> m_apply;
  std::function<void()> m_look;
  boost::optional<int64_t> m_held;
};

}  // namespace Controls
}  // namespace KPN
