/*
 * Pulls the version, fonts and texts out of an XML file through one reader that the read methods
 * move forward. ReadFileVersion has to run before ReadSystemKeyboard and ReadFont, which choose
 * their rules by the version it keeps; until then the version is 0.0 and counts as old. Flags
 * remember that the font section or a text section has been entered, so repeated calls hand out
 * one entry after another. Close clears these flags, and Load calls it before opening a file.
 */
#include "controls/windows/GuiSettingsXml.h"

namespace KPN {
namespace Utility {

namespace {

const char* const kSections[4] = {"standard", "error", "help", "system"};
const char* const kEntries[4] = {"s", "e", "h", "sys"};

// The font attributes; an entry is complete when its first seven
// attributes are all among them.
enum FontAttribute { FontId, FontName, FileName, SizeFactor, Regular, Bold, Italic, FontAttributes };
// In the order of FontAttribute, since FontAttributeOf returns the index as the enumerator.
const char* const kFontAttributes[FontAttributes] = {"id",      "fontname", "filename", "fontsizefactor",
                                                     "regular", "bold",     "italic"};

int FontAttributeOf(const std::string& name) {
  for (int a = 0; a < FontAttributes; ++a)
    if (name == kFontAttributes[a]) return a;
  return -1;
}

}  // namespace

GuiSettingsXml::~GuiSettingsXml() { Close(); }

bool GuiSettingsXml::Load(const std::string& path) {
  Close();
  // A new pass knows no version until it reads one.
  m_major = m_minor = 0;
  return m_xml.Open(path);
}

void GuiSettingsXml::Close() {
  m_xml.Close();
  for (bool& flag : m_inSection) flag = false;
  m_inFonts = false;
}

bool GuiSettingsXml::ReadFileVersion(unsigned& major, unsigned& minor) {
  m_xml.Find(XmlReader::KindElement, "fileversion");
  if (m_xml.GetAttributeCount() != 2) return false;
  long long number = 0;
  if (m_xml.GetAttributeName(0) == "major" && m_xml.GetAttributeNumber(0, number)) {
    m_major = static_cast<uint16_t>(number);
    major = m_major;
  }
  if (m_xml.GetAttributeName(1) == "minor" && m_xml.GetAttributeNumber(1, number)) {
    m_minor = static_cast<uint16_t>(number);
    minor = m_minor;
  }
  return true;
}

void GuiSettingsXml::ReadTextPrint(uint32_t& fontId, uint32_t& size, bool& bold, bool& italic) {
  if (!m_xml.Find(XmlReader::KindElement, "textprint")) return;
  const int count = m_xml.GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    const std::string name = m_xml.GetAttributeName(i);
    long long number = 0;
    // A font id or size that is not a number leaves its output alone, while a non-numeric bold or
    // italic clears it.
    const bool numeric = m_xml.GetAttributeNumber(i, number);
    if (name == "fontid" && numeric)
      fontId = static_cast<uint32_t>(number);
    else if (name == "size" && numeric)
      size = static_cast<uint32_t>(number);
    else if (name == "bold")
      bold = numeric && number == 1;
    else if (name == "italic")
      italic = numeric && number == 1;
  }
}

bool GuiSettingsXml::ReadSystemKeyboard(std::string& name) {
  name = "de_CH";
  // Versions 1.4 and 0.0 stop here; 1.5 and 2.0 go on to the element.
  if (m_major < 2 && m_minor < 5) return true;
  m_xml.Find(XmlReader::KindElement, "systemkeyboard");
  if (m_xml.GetAttributeCount() != 1 || m_xml.GetAttributeName(0) != "path") return false;
  name = m_xml.GetAttributeValue(0);
  return true;
}

bool GuiSettingsXml::ReadFont(uint32_t& id, std::string& faceName, std::string& fileName, uint32_t& sizeFactor,
                              bool& regular, bool& bold, bool& italic) {
  // Found-flags by attribute position: the first seven must all be known.
  bool found[FontAttributes] = {false, false, false, false, false, false, false};
  // Six attributes fill positions 0 to 5, so position 6 is marked in advance.
  if (m_major < 2 && m_minor == 0) {
    // Files of version 1.0 have no size factor.
    found[FontAttributes - 1] = true;
    // Only a default: a size factor among the attributes still replaces it.
    sizeFactor = 100;
  }
  if (!m_inFonts) {
    if (!m_xml.Find(XmlReader::KindElement, "fonts")) return false;
    m_inFonts = true;
    // A section written as one empty element holds no font.
    if (m_xml.IsEmptyElement()) return false;
  }
  // Skips other nodes up to the next element; any end element finishes the list.
  do {
    if (!m_xml.Read()) return false;
  } while (m_xml.GetKind() != XmlReader::KindElement && m_xml.GetKind() != XmlReader::KindElementEnd);
  if (m_xml.GetKind() == XmlReader::KindElementEnd) return false;

  const int count = m_xml.GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    const int attribute = FontAttributeOf(m_xml.GetAttributeName(i));
    long long number = 0;
    const bool numeric = m_xml.GetAttributeNumber(i, number);
    bool taken = true;
    switch (attribute) {
      case FontId:
        // A value that is not a number leaves its position unmarked, so among the first seven it
        // fails the entry; outputs already read keep their new values.
        if ((taken = numeric)) id = static_cast<uint32_t>(number);
        break;
      case FontName: faceName = m_xml.GetAttributeValue(i); break;
      case FileName: fileName = m_xml.GetAttributeValue(i); break;
      case SizeFactor:
        if ((taken = numeric)) sizeFactor = static_cast<uint32_t>(number);
        break;
      case Regular:
        if ((taken = numeric)) regular = number != 0;
        break;
      case Bold:
        if ((taken = numeric)) bold = number != 0;
        break;
      case Italic:
        if ((taken = numeric)) italic = number != 0;
        break;
      default: taken = false;
    }
    // Marked by position, not by attribute: an unknown name in eighth place does no harm, one in
    // third place fails the entry.
    if (taken && i < FontAttributes) found[i] = true;
  }
  for (bool flag : found)
    if (!flag) return false;
  return true;
}

bool GuiSettingsXml::ReadText(int section, uint32_t& id, std::string& text, bool& end) {
  end = true;
  // The end flag is already set, so a number outside 0 to 3 reports no such section, and the
  // arrays are not indexed with it.
  if (section < Standard || section > System) return false;
  return ReadSectionText(m_xml, kSections[section], kEntries[section], m_inSection[section], id, text, end);
}

}  // namespace Utility
}  // namespace KPN
