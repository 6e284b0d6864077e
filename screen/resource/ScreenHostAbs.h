// What screen loading needs of the screen manager: the GUI object that holds
// loaded screens as invisible children, the current screen, the screen a
// change in progress asks for and the latest entries of the screen history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CGUICompositeObject;

namespace KPN {
namespace Controls {
class ScreenContainerBuildAbs;
}
}  // namespace KPN

namespace Resource {

class ScreenHostAbs {
 public:
  virtual ~ScreenHostAbs() = default;
  virtual CGUICompositeObject* GetGuiObject() = 0;
  // Null before the first screen.
  virtual KPN::Controls::ScreenContainerBuildAbs* GetCurrentScreen() = 0;
  // 0xFFFF when no change is in progress.
  virtual uint16_t GetRequestedScreenId() const = 0;
  // Screen ids from the newest entry back, at most max, up to the first
  // unused entry.
  virtual std::vector<uint16_t> GetRecentScreens(std::size_t max) const = 0;
  // The object is open on the pop-up stack (a keyboard in use).
  virtual bool IsOpenAsPopup(const KPN::Controls::ScreenContainerBuildAbs* object) const { return (void)object, false; }
};

}  // namespace Resource
