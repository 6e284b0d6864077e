// What the rest of the runtime asks of any object a screen shows, whatever
// its kit class: whether it lets what lies beneath show through, its type id
// and its item index. Every screen object carries the magic word in its
// header; code that holds a kit object finds the header with ScreenObjectOf
// (the kit itself knows nothing of screen objects).
#pragma once

#include "platform/guikit/CGUIObject.h"

#include <cstdint>

namespace KPN {
namespace Controls {

class ScreenObject {
 public:
  static constexpr uint32_t kMagic = 0xEA12EA45u;

  virtual ~ScreenObject() = default;
  // True: the object does not hide what lies beneath its rectangle.
  virtual bool GetFlag() const = 0;
  virtual uint16_t GetTypeId() const = 0;
  // The screen item id, -1 for objects that no project item describes.
  virtual int32_t GetIndex() const = 0;
  // Draws the overlay and extra layers of a screen object on a plain kit
  // object; true when anything was drawn. Composites answer false.
  virtual bool DrawLayers() { return false; }

  uint32_t GetMagic() const { return m_magic; }

 protected:
  ScreenObject() = default;
  ScreenObject(const ScreenObject&) = default;
  ScreenObject& operator=(const ScreenObject&) = default;

 private:
  // Written before anything else of the object exists.
  uint32_t m_magic = kMagic;
};

// The screen object a kit object is part of; null for the kit's own
// widgets and other plain kit objects.
inline ScreenObject* ScreenObjectOf(CGUIObject* object) { return dynamic_cast<ScreenObject*>(object); }
inline const ScreenObject* ScreenObjectOf(const CGUIObject* object) {
  return dynamic_cast<const ScreenObject*>(object);
}

}  // namespace Controls
}  // namespace KPN
