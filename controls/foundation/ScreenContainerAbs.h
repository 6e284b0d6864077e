// What a control needs of the screen or container it sits on: the container
// keeps the tag subscriptions of its controls and knows the screen's limits.
// A control without owner (null) subscribes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

class UpdateObserver;
class Value;

namespace KPN {
namespace Controls {

class Control;
struct ValueTextTemplate;

class ScreenContainerAbs {
 public:
  // Tells the hooks that the container goes (see AddGoneHook).
  virtual ~ScreenContainerAbs();
  // Registries that keep controls past their container's building (buttons
  // waiting for a control built later) forget the container's controls when
  // it goes: a pop-up or a dropped screen goes before the next screen change
  // clears them. The hook gets the container's address only, to compare.
  using GoneHook = void (*)(const ScreenContainerAbs* container);
  static void AddGoneHook(GoneHook hook);
  // The observer's reaction to the tag's changes; the container subscribes
  // the tag with the communication while it is shown.
  virtual void SubscribeTag(Value* tag, UpdateObserver* observer) = 0;
  virtual void UnsubscribeTag(Value* tag, UpdateObserver* observer) = 0;
  // Upper limit of line widths taken from tags, whole pixels.
  virtual uint16_t GetMaxLineWidth() const = 0;
  // The template of a text with embedded tag values by its index in the
  // screen's value texts; null when the screen has none there.
  virtual const ValueTextTemplate* GetEmbeddedValueSources(uint32_t index) const { return (void)index, nullptr; }
  // A control that keeps its container informed (Control::TellOwnerOfEnd)
  // goes: the container lets go of every pointer it keeps to it.
  virtual void OnControlEnd(Control* control) { (void)control; }
};

// For the gone hooks of registries: erases from each of `count` maps the
// entries whose value's `owner` is the container that goes.
template <class Map>
void ForgetEntriesOf(const ScreenContainerAbs* owner, Map* maps, std::size_t count) {
  if (!owner) return;
  for (std::size_t i = 0; i < count; ++i)
    for (auto it = maps[i].begin(); it != maps[i].end();)
      it = it->second.owner == owner ? maps[i].erase(it) : std::next(it);
}

}  // namespace Controls
}  // namespace KPN
