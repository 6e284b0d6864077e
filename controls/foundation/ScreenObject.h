// What the rest of the runtime asks of any object a screen shows, whatever
// its kit class: whether it lets what lies beneath show through, its type id
// and its item index.
#pragma once

#include <cstdint>

namespace KPN {
namespace Controls {

class ScreenObject {
 public:
  virtual ~ScreenObject() = default;
  // True: the object does not hide what lies beneath its rectangle.
  virtual bool GetFlag() const = 0;
  virtual uint16_t GetTypeId() const = 0;
  // The screen item id, -1 for objects that no project item describes.
  virtual int32_t GetIndex() const = 0;
};

}  // namespace Controls
}  // namespace KPN
