/*
 * Resolves a colour record into a constant, a tag's value or a mapped result. The constructor
 * subscribes what the colour depends on, Evaluate refreshes the cached map result and invalidates
 * the owner, and GetColour only reads, so drawing evaluates no map.
 */
#include "controls/foundation/DynamicColor.h"

#include "controls/foundation/Control.h"
#include "platform/guikit/CGUIObject.h"
#include "project/file/ByteFields.h"
#include "project/tables/ValueMapTable.h"
#include "project/values/Value.h"

namespace KPN {
namespace Controls {

DynamicColor::DynamicColor(Control& owner, const uint8_t* record, const ValueMapTable* maps)
    : m_owner(owner), m_maps(maps), m_constant(record[0] == 0), m_direct(record[0] == 1) {
  m_table = KPN::DeSer::U16At(record, 2);
  const uint32_t word = KPN::DeSer::U32At(record, 4);
  if (m_constant) {
    m_colour = word;
  } else {
    m_tag = m_owner.GetAndSubscribeTag(word);
    if (m_tag && m_table != kNoTable && m_maps) m_maps->Subscribe(m_table, m_owner);
  }
  // Forced, so that a mapped colour has its result before the first draw; a constant has no tag
  // and returns at once.
  Evaluate(nullptr, true);
}

DynamicColor::DynamicColor(Control& owner, GUIColor_t colour)
    : m_owner(owner), m_maps(nullptr), m_constant(true), m_direct(false), m_colour(colour) {}

DynamicColor::~DynamicColor() {
  m_owner.UnsubscribeTag(m_tag);
  if (m_tag && m_table != kNoTable && m_maps) m_maps->Unsubscribe(m_table, m_owner);
}

bool DynamicColor::Evaluate(const DataModel::DataAbs* changed, bool force) {
  if (!m_tag) return false;
  if (m_table != kNoTable) {
    uint32_t result = m_current;
    // When the map reports nothing new, m_current keeps the last mapped colour and the owner is
    // not redrawn.
    if (!m_maps || !m_maps->Evaluate(m_table, changed, m_tag, force, result)) return false;
    m_current = result;
  } else if (!m_direct || !(force || m_tag->GetData() == changed)) {
    return false;
  }
  if (CGUIObject* kit = m_owner.GetKitObject()) kit->InvalidateArea();
  return true;
}

GUIColor_t DynamicColor::GetColour() const {
  if (m_constant) return m_colour;
  // A colour whose tag was not found yields 0, which has alpha 0.
  if (!m_tag) return 0;
  if (m_direct) return m_tag->GetUInt32();
  if (m_table != kNoTable) return m_current;
  return 0;
}

}  // namespace Controls
}  // namespace KPN
