// The base of the modal runtime dialogs that a screen object opens, and of
// the list contents they show: the opening object (borrowed, may be null),
// a flag and a value given at construction (the lists keep their column
// count and entry count in them). The dialog's text and background colours
// are the opening object's, through its colour operation; black on light
// grey without one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/guikit/GUITypes.h"

namespace KPN {
namespace Controls {

class Control;

class DialogBase {
 public:
  static constexpr GUIColor_t kDefaultTextColour = 0xFF000000u;
  static constexpr GUIColor_t kDefaultBackgroundColour = 0xFFC0C0C0u;

  DialogBase(const Control* opener, uint8_t flag, uint32_t value) : m_opener(opener), m_flag(flag), m_value(value) {}
  virtual ~DialogBase() = default;
  // What the dialog shows in a cell of its list.
  virtual std::string GetEntryText(uint32_t entry, uint32_t column) const = 0;
  virtual GUIColor_t GetTextColour() const { return OpenerColour(m_openerText, kDefaultTextColour); }
  virtual GUIColor_t GetBackgroundColour() const { return OpenerColour(m_openerBackground, kDefaultBackgroundColour); }
  virtual uint32_t GetOption() const { return 0; }

  // The opening object and the two colours of its record, each as its four
  // bytes blue, green, red, alpha.
  void SetOpener(const Control* opener, const uint8_t textBytes[4], const uint8_t backgroundBytes[4]);
  const Control* GetOpener() const { return m_opener; }
  uint8_t GetFlag() const { return m_flag; }
  uint32_t GetValue() const { return m_value; }
  uint32_t GetColumnCount() const { return m_flag; }
  uint32_t GetEntryCount() const { return m_value; }

  static GUIColor_t PackColourBytes(const uint8_t bytes[4]);

 protected:
  // A list of the given column count, no opener yet.
  explicit DialogBase(uint32_t columns) : DialogBase(nullptr, static_cast<uint8_t>(columns), 0) {}
  void SetEntryCount(uint32_t count) { m_value = count; }

 private:
  GUIColor_t OpenerColour(GUIColor_t recorded, GUIColor_t fallback) const;

  const Control* m_opener;
  uint8_t m_flag;
  uint32_t m_value;
  bool m_hasOpenerColours = false;
  GUIColor_t m_openerText = kDefaultTextColour;
  GUIColor_t m_openerBackground = kDefaultBackgroundColour;
};

}  // namespace Controls
}  // namespace KPN
