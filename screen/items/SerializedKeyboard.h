// Reads a keyboard from its keyboard file like a screen: the record makes
// the keyboard container (by behaviour id, or by the edited value's data
// type), then its items become its keys and displays. The system keyboards
// 65010 to 65012 are built without a file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "screen/items/ScreenDeserializer.h"

namespace KPN {
namespace Controls {
class Keyboard;
class ScreenContainerHostAbs;
}  // namespace Controls
namespace DeSer {

// Makes the keyboard container of a keyboard record: the requested id, the
// record's input type and rectangle, the data type it edits and the edited
// value (may be null).
using KeyboardMaker = std::function<std::unique_ptr<Controls::Keyboard>(
    CGUICompositeObject* owner, const CGUIRect& rect, uint16_t keyboardId, uint8_t inputType, uint8_t dataType,
    DisplayableValue* value)>;

// Keyboards by behaviour id, without project or host.
KeyboardMaker DefaultKeyboardMaker();

class SerializedKeyboard : public ScreenDeserializer {
 public:
  SerializedKeyboard(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment, Utility::FileStream& stream,
                     uint16_t keyboardId, uint8_t dataType, DisplayableValue* value,
                     const SerializedItemFactory& factory, KeyboardMaker maker);
  // Reads the keyboard's keys into an open keyboard (a layout switch); the
  // deserializer never owns or deletes it.
  SerializedKeyboard(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment, Utility::FileStream& stream,
                     uint16_t keyboardId, Controls::Keyboard& existing, const SerializedItemFactory& factory);
  ~SerializedKeyboard() override;
  Controls::Keyboard* GetKeyboard() const;

 protected:
  bool ReadScreenRecord() override;

 private:
  DisplayableValue* m_value;
  uint8_t m_dataType;
  KeyboardMaker m_maker;
  Controls::Keyboard* m_existing = nullptr;
};

// Reads a dialog: a pop-up screen from its own screen file, made as a file
// pop-up under the screen manager.
class SerializedManagedScreen : public ScreenDeserializer {
 public:
  SerializedManagedScreen(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment, Utility::FileStream& stream,
                          uint16_t screenId, Controls::ScreenContainerHostAbs* host,
                          const SerializedItemFactory& factory);

 protected:
  bool ReadScreenRecord() override;
  bool ReadsPrefetchList() const override { return false; }

 private:
  Controls::ScreenContainerHostAbs* m_host;
};

}  // namespace DeSer
}  // namespace KPN
