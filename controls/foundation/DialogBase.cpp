/*
 * Keeps a dialog's opener with its two recorded colours and resolves a colour each time it is
 * asked for, so the opener's current alpha applies.
 */
#include "controls/foundation/DialogBase.h"

#include "controls/foundation/Control.h"

namespace KPN {
namespace Controls {

// Blue is the lowest byte: {0x10, 0x20, 0x30, 0xFF} packs to 0xFF302010.
GUIColor_t DialogBase::PackColourBytes(const uint8_t bytes[4]) {
  return static_cast<GUIColor_t>(bytes[3]) << 24 | static_cast<GUIColor_t>(bytes[2]) << 16 |
         static_cast<GUIColor_t>(bytes[1]) << 8 | bytes[0];
}

void DialogBase::SetOpener(const Control* opener, const uint8_t textBytes[4], const uint8_t backgroundBytes[4]) {
  m_opener = opener;
  m_hasOpenerColours = opener != nullptr;
  m_openerText = PackColourBytes(textBytes);
  m_openerBackground = PackColourBytes(backgroundBytes);
}

GUIColor_t DialogBase::OpenerColour(GUIColor_t recorded, GUIColor_t fallback) const {
  // An opener passed only to the constructor brings no colours, so the fallback holds until
  // SetOpener.
  if (!m_opener || !m_hasOpenerColours) return fallback;
  return m_opener->ApplyAlpha(recorded);
}

}  // namespace Controls
}  // namespace KPN
