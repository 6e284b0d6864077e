// The content model of a list in a framed composite (selection lists, file
// selection): how many entries and columns it has, the text of an entry's
// column, and the list's text and background colours (the owner's colours,
// or black on silver while no list shows the model).
#pragma once

#include <cstdint>
#include <string>

#include "platform/guikit/GUITypes.h"

namespace KPN {
namespace Controls {

class DialogBase {
 public:
  static constexpr GUIColor_t kDefaultTextColour = 0xFF000000u;
  static constexpr GUIColor_t kDefaultBackgroundColour = 0xFFC0C0C0u;

  virtual ~DialogBase() = default;
  virtual std::string GetEntryText(uint32_t entry, uint32_t column) const = 0;
  virtual GUIColor_t GetTextColour() const { return m_hasOwner ? m_ownerText : kDefaultTextColour; }
  virtual GUIColor_t GetBackgroundColour() const { return m_hasOwner ? m_ownerBackground : kDefaultBackgroundColour; }
  virtual uint32_t GetOption() const { return 0; }

  uint32_t GetColumnCount() const { return m_columns; }
  uint32_t GetEntryCount() const { return m_entries; }
  // The list that shows the model gives its colours.
  void SetOwnerColours(GUIColor_t text, GUIColor_t background) {
    m_hasOwner = true;
    m_ownerText = text;
    m_ownerBackground = background;
  }

 protected:
  explicit DialogBase(uint32_t columns) : m_columns(columns) {}
  void SetEntryCount(uint32_t count) { m_entries = count; }

 private:
  uint32_t m_columns;
  uint32_t m_entries = 0;
  bool m_hasOwner = false;
  GUIColor_t m_ownerText = kDefaultTextColour;
  GUIColor_t m_ownerBackground = kDefaultBackgroundColour;
};

}  // namespace Controls
}  // namespace KPN
