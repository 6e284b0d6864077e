// Reader of the GUI settings documents of a project (the language text
// files): the file version, the system keyboard's name and the numbered
// texts of the sections "standard", "error", "help" and "system". It reads
// forward only: every search starts after the current node, so sections
// are found in the order in which they stand in the file. One object serves
// one reading pass: Load, the reads, Close.
#pragma once

#include "render/TextTable.h"

#include <cstdint>
#include <string>

typedef struct _xmlTextReader* xmlTextReaderPtr;

namespace KPN {
namespace Utility {

class GuiSettingsXml : public TextTableReader {
public:
    GuiSettingsXml() = default;
    GuiSettingsXml(const GuiSettingsXml&) = delete;
    GuiSettingsXml& operator=(const GuiSettingsXml&) = delete;
    ~GuiSettingsXml() override;

    // Reads the file's first node; false when nothing can be read (missing,
    // empty or not XML).
    bool Load(const std::string& path) override;
    // The next "fileversion" element; true when it has exactly two
    // attributes, "major" first and "minor" second.
    bool ReadFileVersion(unsigned& major, unsigned& minor) override;
    // "de_CH" for files before version 1.5; otherwise the only attribute,
    // "path", of the next "systemkeyboard" element (false without one).
    bool ReadSystemKeyboard(std::string& name) override;
    // The next entry of section 0 "standard", 1 "error", 2 "help" or
    // 3 "system": an element "s", "e", "h" or "sys" whose first attribute
    // is the id and whose content is one CDATA section.
    //   true, end clear: one entry;   true, end set: the section's end;
    //   false, end set: no such section or the document ends;
    //   false, end clear: an entry that cannot be read (id as far as read).
    bool ReadText(int section, uint32_t& id, std::string& text, bool& end) override;
    // The attributes "fontid", "size", "bold" and "italic" (1 set, any other
    // value clear) of the next "textprint" element, as far as present.
    void ReadTextPrint(uint32_t& fontId, uint32_t& size, bool& bold, bool& italic) override;
    // The next entry inside "fonts" (any element name): true only when its
    // first seven attributes (six in version 1.0 files, whose size factor
    // is 100) are "id", "fontname", "filename", "fontsizefactor",
    // "regular", "bold" and "italic" in any order; false at the end of the
    // section.
    bool ReadFont(uint32_t& id, std::string& faceName, std::string& fileName, uint32_t& sizeFactor, bool& regular,
                  bool& bold, bool& italic) override;
    void Close() override;

private:
    bool FindElement(const char* name);
    // The next node that is not blank text, a comment or a processing
    // instruction; false at the end of the document.
    bool NextNode();

    xmlTextReaderPtr reader_ = nullptr;
    std::string bytes_;
    bool inSection_[4] = {false, false, false, false};
    bool inFonts_ = false;
    unsigned major_ = 0, minor_ = 0;
};

} // namespace Utility
} // namespace KPN
