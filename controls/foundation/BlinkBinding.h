// Makes a screen object blink while one of up to two conditions holds; a
// condition is always true or true while a bit tag has a configured value.
// Blinking starts in Start or on a tag change; it stops only when both
// conditions watch tags for the same value and neither holds any more.
#pragma once

#include <cstdint>

class Value;
namespace DataModel {
class DataAbs;
}

namespace KPN {
namespace Controls {

class Control;

class BlinkBinding {
 public:
  static constexpr uint32_t kNoTag = 0xFFFFFFFFu;

  // flags: bit 1 condition 1 used, bit 2 it watches tag 1, bit 3 the value
  // it waits for; bits 4 to 6 the same for condition 2. record: the tag ids
  // of the two conditions are the u32 at bytes 23 and 27.
  BlinkBinding(Control* owner, uint8_t flags, const uint8_t* record);
  // Never blinks.
  BlinkBinding();

  // Evaluates both conditions once (the owner is set up on its screen).
  void Start();
  // The owner's tag-change notification.
  void OnTagChanged(const DataModel::DataAbs* data);

  bool IsActive1() const { return m_active1; }
  bool IsActive2() const { return m_active2; }

 private:
  void Update(Value* tag, uint8_t value, bool& active);
  void AddToBlinkManager();

  bool m_enabled1 = false, m_tagBound1 = false;
  uint8_t m_value1 = 0;
  bool m_enabled2 = false, m_tagBound2 = false;
  uint8_t m_value2 = 0;
  uint32_t m_tagId1 = kNoTag, m_tagId2 = kNoTag;
  bool m_active1 = false, m_active2 = false;
  Value* m_tag1 = nullptr;
  Value* m_tag2 = nullptr;
  Control* m_owner = nullptr;
};

}  // namespace Controls
}  // namespace KPN
