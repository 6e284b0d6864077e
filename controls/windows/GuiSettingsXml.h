// Reader of the GUI settings documents of a project (the language text
// files): the file version, the font of printed text, the system keyboard's
// name, the font table and the numbered texts of the sections "standard",
// "error", "help" and "system". It reads forward only: every search starts
// after the current node, so the caller asks for the parts in the order in
// which they stand in the file. One object serves one reading pass: Load,
// the reads, Close.
#pragma once

#include "render/TextTable.h"
#include "utility/XmlReader.h"

#include <cstdint>
#include <string>

namespace KPN {
namespace Utility {

class GuiSettingsXml : public TextTableReader {
 public:
  // Section numbers of ReadText.
  enum Section { Standard = 0, Error = 1, Help = 2, System = 3 };

  GuiSettingsXml() = default;
  GuiSettingsXml(const GuiSettingsXml&) = delete;
  GuiSettingsXml& operator=(const GuiSettingsXml&) = delete;
  ~GuiSettingsXml() override;

  // Opens the file on its first node; false when nothing can be read
  // (missing, empty or not XML).
  bool Load(const std::string& path) override;
  // The next "fileversion" element; true when it has exactly two
  // attributes. Only "major" first and "minor" second are taken (and kept
  // for the reads below); in the other order neither is.
  bool ReadFileVersion(unsigned& major, unsigned& minor) override;
  // The next "textprint" element: "fontid", "size", "bold" and "italic"
  // (set when 1, clear for any other value). Absent attributes leave their
  // output as it was.
  void ReadTextPrint(uint32_t& fontId, uint32_t& size, bool& bold, bool& italic) override;
  // "de_CH" for files before version 1.5 without reading; otherwise the
  // only attribute, "path", of the next "systemkeyboard" element (false,
  // and "de_CH", without one).
  bool ReadSystemKeyboard(std::string& name) override;
  // The next entry of the "fonts" section (entered on the first call): an
  // element of any name whose first seven attributes are all among "id",
  // "fontname", "filename", "fontsizefactor", "regular", "bold" and
  // "italic". Files of version 1.0 need no "fontsizefactor" (factor 100)
  // and only six. False for an incomplete entry and at the section's end.
  bool ReadFont(uint32_t& id, std::string& faceName, std::string& fileName, uint32_t& sizeFactor, bool& regular,
                bool& bold, bool& italic) override;
  // The next entry of a section (see Section): an element "s", "e", "h"
  // or "sys" whose first attribute is the id and whose content is one
  // CDATA section.
  //   true, end clear: one entry;   true, end set: the section's end;
  //   false, end set: no such section or the document ends;
  //   false, end clear: an entry that cannot be read (id as far as read).
  bool ReadText(int section, uint32_t& id, std::string& text, bool& end) override;
  void Close() override;

 private:
  XmlReader m_xml;
  bool m_inSection[4] = {false, false, false, false};
  bool m_inFonts = false;
  uint16_t m_major = 0, m_minor = 0;
};

}  // namespace Utility
}  // namespace KPN
