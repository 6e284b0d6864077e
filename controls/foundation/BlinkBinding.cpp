/*
 * Tracks up to two blink conditions for a control and registers its kit object with the blink
 * manager. The constructor only decodes the settings; Start subscribes the tags and sets the first
 * state, after which OnTagChanged keeps each condition current through Update. The two active
 * flags are the result that the owner reads when it draws.
 */
#include "controls/foundation/BlinkBinding.h"

#include "controls/foundation/Control.h"
#include "platform/guikit/CGUIObject.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/BlinkManager.h"

namespace KPN {
namespace Controls {

// Ids are read relative to the pointer given. FilledFigure passes its record plus 1, so its two
// tag ids lie at figure bytes 24 and 28.
BlinkBinding::BlinkBinding(Control* owner, uint8_t flags, const uint8_t* record)
    : m_enabled1((flags & 0x02) != 0),
      m_tagBound1((flags & 0x04) != 0),
      m_value1((flags & 0x08) ? 1 : 0),
      m_enabled2((flags & 0x10) != 0),
      m_tagBound2((flags & 0x20) != 0),
      m_value2((flags & 0x40) ? 1 : 0),
      m_tagId1(KPN::DeSer::U32At(record, 23)),
      m_tagId2(KPN::DeSer::U32At(record, 27)),
      m_owner(owner) {}

BlinkBinding::BlinkBinding() = default;

// Does nothing without a manager, an owner or a kit object, so callers need not check.
void BlinkBinding::AddToBlinkManager() {
  BlinkManager* manager = BlinkManager::Instance();
  if (manager && m_owner && m_owner->GetKitObject()) manager->Add(m_owner->GetKitObject());
}

void BlinkBinding::Start() {
  if (!m_owner) return;
  // One routine serves both conditions; the tag and the active flag are passed by reference, so it
  // fills the members of the condition at hand.
  auto start = [this](bool enabled, bool tagBound, uint32_t id, uint8_t value, Value*& tag, bool& active) {
    if (!enabled) return;
    if (!tagBound) {
      active = true;
      return;
    }
    if (id == kNoTag) return;
    tag = m_owner->GetAndSubscribeTag(id);
    // The comparison is numeric: a tag holding 5 does not satisfy a condition that waits for 1.
    if (tag && tag->GetInt64() == value) {
      active = true;
      AddToBlinkManager();
    }
  };
  start(m_enabled1, m_tagBound1, m_tagId1, m_value1, m_tag1, m_active1);
  start(m_enabled2, m_tagBound2, m_tagId2, m_value2, m_tag2, m_active2);
  if (m_active1 || m_active2) AddToBlinkManager();
}

void BlinkBinding::OnTagChanged(const DataModel::DataAbs* data) {
  // Tags stay null until Start, so earlier notifications have no effect. Both conditions are
  // checked because they may watch the same data.
  if (m_enabled1 && m_tagBound1 && m_tag1 && m_tag1->GetData() == data) Update(m_tag1, m_value1, m_active1);
  if (m_enabled2 && m_tagBound2 && m_tag2 && m_tag2->GetData() == data) Update(m_tag2, m_value2, m_active2);
}

void BlinkBinding::Update(Value* tag, uint8_t value, bool& active) {
  if (tag && tag->GetInt32() == value) {
    AddToBlinkManager();
    active = true;
    return;
  }
  // The flag refers to m_active1 or m_active2, so it must be cleared before the test below. If
  // both wait for 1 and tag 1 drops to 0 while tag 2 is still 1, the object stays registered; it
  // is removed once tag 2 drops too.
  active = false;
  if (m_value1 != m_value2 || !m_tagBound1 || !m_tagBound2 || m_active1 || m_active2) return;
  BlinkManager* manager = BlinkManager::Instance();
  CGUIObject* kit = m_owner ? m_owner->GetKitObject() : nullptr;
  if (manager && kit && manager->Remove(kit)) {
    // It may have been left in its hidden look.
    kit->SetInvisible(false);
    kit->InvalidateArea();
  }
}

}  // namespace Controls
}  // namespace KPN
