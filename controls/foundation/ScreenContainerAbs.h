// What a control needs of the screen or container it sits on: the container
// keeps the tag subscriptions of its controls and knows the screen's limits.
// A control without owner (null) subscribes nothing.
#pragma once

#include <cstdint>

class UpdateObserver;
class Value;

namespace KPN {
namespace Controls {

class ScreenContainerAbs {
 public:
  virtual ~ScreenContainerAbs() = default;
  // The observer's reaction to the tag's changes; the container subscribes
  // the tag with the communication while it is shown.
  virtual void SubscribeTag(Value* tag, UpdateObserver* observer) = 0;
  virtual void UnsubscribeTag(Value* tag, UpdateObserver* observer) = 0;
  // Upper limit of line widths taken from tags, whole pixels.
  virtual uint16_t GetMaxLineWidth() const = 0;
};

}  // namespace Controls
}  // namespace KPN
