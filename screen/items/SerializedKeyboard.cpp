/*
 * Reads keyboards and dialogs through the general screen deserializer by replacing its step for
 * the screen record. That step checks the record and puts the container into the m_screen pointer
 * inherited from the base. A keyboard is either made from the record or already open and only
 * borrowed, which decides what the destructor may delete. A dialog gets its pop-up first and then
 * follows the base's path.
 */
#include "screen/items/SerializedKeyboard.h"

#include "controls/keyboards/Keyboard.h"
#include "controls/keyboards/PopupContainer.h"
#include "controls/keyboards/TypedKeyboard.h"
#include "project/format/DisplayableValue.h"
#include "screen/items/ScreenRecords.h"
#include "utility/FileStream.h"

namespace KPN {
namespace DeSer {

KeyboardMaker DefaultKeyboardMaker() {
  return [](CGUICompositeObject* owner, const CGUIRect& rect, uint16_t id, uint8_t inputType, uint8_t dataType,
            DisplayableValue* value) -> std::unique_ptr<Controls::Keyboard> {
    // The lambda takes the rectangle second and the creation function takes it later, with null
    // for the three arguments that this maker has nothing to give for.
    return Controls::CreateKeyboardById(id, inputType, dataType, owner, nullptr, nullptr, rect, nullptr, value);
  };
}

SerializedKeyboard::SerializedKeyboard(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment,
                                       Utility::FileStream& stream, uint16_t keyboardId, uint8_t dataType,
                                       DisplayableValue* value, const SerializedItemFactory& factory,
                                       KeyboardMaker maker)
    : ScreenDeserializer(owner, environment, stream, keyboardId, -1, Context(65535, 0), factory),
      m_value(value),
      m_dataType(dataType),
      m_maker(maker ? std::move(maker) : DefaultKeyboardMaker()) {}

// The open keyboard supplies the data type, and the value stays null because no new keyboard is
// made from it.
SerializedKeyboard::SerializedKeyboard(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment,
                                       Utility::FileStream& stream, uint16_t keyboardId, Controls::Keyboard& existing,
                                       const SerializedItemFactory& factory)
    : ScreenDeserializer(owner, environment, stream, keyboardId, -1, Context(65535, 0), factory),
      m_value(nullptr),
      m_dataType(existing.GetDataKind()),
      m_maker(DefaultKeyboardMaker()),
      m_existing(&existing) {
  // The base works through m_screen, so the borrowed keyboard is put there although it is not
  // owned; the destructor takes it out again.
  m_screen.reset(&existing);
}

SerializedKeyboard::~SerializedKeyboard() {
  // This runs before the base's members are destroyed, so the pointer is given up before it could
  // delete the borrowed keyboard.
  if (m_existing) m_screen.release();
}

// Gives null when there is no screen or when it is not a keyboard.
Controls::Keyboard* SerializedKeyboard::GetKeyboard() const { return dynamic_cast<Controls::Keyboard*>(GetScreen()); }

bool SerializedKeyboard::ReadScreenRecord() {
  if (!ReadRecordBytes()) return false;
  // Kinds 0 and 1 are screens, not keyboards.
  if (m_record.Kind() < 2) return false;
  const uint16_t items = m_record.ItemCount();
  // The headers must at least fit: 10 items at offset 200 need a file of 200 + 10 * 104 = 1240
  // bytes. With no items the offset is not looked at.
  if (items != 0 && !FitsInFile(m_record.U32(ScreenRecord::kFirstItemOffset), items, ObjectHeader::kSize, m_fileSize))
    return false;
  // In a layout switch the open keyboard is already here, so the maker is not called and the
  // record's rectangle is not applied.
  if (!m_screen) {
    m_screen = m_maker(m_owner, m_record.Rect(), m_screenId, m_record.Kind(), m_dataType, m_value);
    if (!m_screen) return false;
  }
  SetItemsRemaining(items);
  // A record without items leaves the keyboard's option word, scripts, texts and name as they
  // were.
  if (items != 0) {
    Controls::ScreenContainerBuildAbs& keyboard = *m_screen;
    keyboard.SetOptionWord(m_record.U32(ScreenRecord::kOptionWord));
    keyboard.SetEnterScript(m_record.U16(ScreenRecord::kEnterScript));
    keyboard.SetLeaveScript(m_record.U16(ScreenRecord::kLeaveScript));
    if (!DeserializeValueTexts(m_stream)) return false;
    if (!ReadName()) return false;
    keyboard.SetFlagBit((m_record.U8(ScreenRecord::kFlag) & 1) != 0);
  }
  // Set only at the end, so that a failure in the texts or the name does not count as a read
  // record.
  m_recordRead = true;
  return true;
}

SerializedManagedScreen::SerializedManagedScreen(CGUICompositeObject* owner, ScreenEnvironmentAbs& environment,
                                                 Utility::FileStream& stream, uint16_t screenId,
                                                 Controls::ScreenContainerHostAbs* host,
                                                 const SerializedItemFactory& factory)
    : ScreenDeserializer(owner, environment, stream, screenId, -1, Context(0xFFFF, 0), factory), m_host(host) {}

bool SerializedManagedScreen::ReadScreenRecord() {
  // The pop-up needs the record's rectangle, so the bytes are read before it is made. The base's
  // step then runs with m_screen already filled, and a repeated call keeps the same pop-up.
  if (!m_screen) {
    if (!ReadRecordBytes()) return false;
    m_screen.reset(new Controls::FilePopup(m_owner, nullptr, m_host, m_record.Rect(), m_screenId));
  }
  return ScreenDeserializer::ReadScreenRecord();
}

}  // namespace DeSer
}  // namespace KPN
