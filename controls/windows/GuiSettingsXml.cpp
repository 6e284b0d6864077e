#include "controls/windows/GuiSettingsXml.h"

#include "utility/FileStream.h"

#include <libxml/xmlreader.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace KPN {
namespace Utility {

namespace {

const char* const kSections[4] = {"standard", "error", "help", "system"};
const char* const kEntries[4] = {"s", "e", "h", "sys"};

bool NameIs(xmlTextReaderPtr reader, const char* name)
{
    const xmlChar* current = xmlTextReaderConstName(reader);
    return current && std::strcmp(reinterpret_cast<const char*>(current), name) == 0;
}

// A whole decimal number, as the attribute gives it.
bool ToNumber(const xmlChar* value, long long& number)
{
    if (!value) return false;
    const char* begin = reinterpret_cast<const char*>(value);
    char* end = nullptr;
    errno = 0;
    number = std::strtoll(begin, &end, 10);
    return end != begin && *end == '\0' && errno == 0;
}

// Name and value of attribute i of the current element; false when it has
// no such attribute.
bool Attribute(xmlTextReaderPtr reader, int i, std::string& name, long long& number, bool& numeric,
               std::string* text = nullptr)
{
    if (xmlTextReaderMoveToAttributeNo(reader, i) != 1) return false;
    name = reinterpret_cast<const char*>(xmlTextReaderConstName(reader));
    const xmlChar* value = xmlTextReaderConstValue(reader);
    numeric = ToNumber(value, number);
    if (text) *text = value ? reinterpret_cast<const char*>(value) : "";
    xmlTextReaderMoveToElement(reader);
    return true;
}

} // namespace

GuiSettingsXml::~GuiSettingsXml() { Close(); }

bool GuiSettingsXml::Load(const std::string& path)
{
    Close();
    // Read through the file stream, so that device paths and names in
    // another case are found as everywhere else.
    FileStream file;
    if (!file.Open(path, FileStream::ModeRead)) return false;
    char buffer[8192];
    uint32_t got = 0;
    while (file.Read(buffer, sizeof buffer, &got) && got != 0) bytes_.append(buffer, got);
    if (bytes_.empty()) return false;
    // No network access and no entity expansion: the file is data.
    reader_ = xmlReaderForMemory(bytes_.data(), static_cast<int>(bytes_.size()), path.c_str(), nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    return reader_ && xmlTextReaderRead(reader_) == 1;
}

void GuiSettingsXml::Close()
{
    if (reader_) xmlFreeTextReader(reader_);
    reader_ = nullptr;
    bytes_.clear();
    for (bool& flag : inSection_) flag = false;
    inFonts_ = false;
}

bool GuiSettingsXml::FindElement(const char* name)
{
    if (!reader_) return false;
    while (xmlTextReaderRead(reader_) == 1)
        if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT && NameIs(reader_, name)) return true;
    return false;
}

bool GuiSettingsXml::NextNode()
{
    if (!reader_) return false;
    while (xmlTextReaderRead(reader_) == 1) {
        switch (xmlTextReaderNodeType(reader_)) {
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        case XML_READER_TYPE_COMMENT:
        case XML_READER_TYPE_PROCESSING_INSTRUCTION:
            continue;
        default:
            return true;
        }
    }
    return false;
}

bool GuiSettingsXml::ReadFileVersion(unsigned& major, unsigned& minor)
{
    FindElement("fileversion");
    if (!reader_ || xmlTextReaderAttributeCount(reader_) != 2) return false;
    std::string name;
    long long number = 0;
    bool numeric = false;
    if (Attribute(reader_, 0, name, number, numeric) && name == "major" && numeric)
        major_ = major = static_cast<unsigned>(number);
    if (Attribute(reader_, 1, name, number, numeric) && name == "minor" && numeric)
        minor_ = minor = static_cast<unsigned>(number);
    return true;
}

bool GuiSettingsXml::ReadSystemKeyboard(std::string& name)
{
    name = "de_CH";
    if (major_ < 2 && minor_ < 5) return true;
    if (!FindElement("systemkeyboard") || xmlTextReaderAttributeCount(reader_) != 1) return false;
    std::string attribute, value;
    long long number = 0;
    bool numeric = false;
    if (!Attribute(reader_, 0, attribute, number, numeric, &value) || attribute != "path") return false;
    name = value;
    return true;
}

bool GuiSettingsXml::ReadText(int section, uint32_t& id, std::string& text, bool& end)
{
    end = true;
    if (section < 0 || section > 3 || !reader_) return false;
    if (!inSection_[section]) {
        if (!FindElement(kSections[section])) return false;
        inSection_[section] = true;
        // An empty section written as one element ends where it begins.
        if (xmlTextReaderIsEmptyElement(reader_) == 1) return true;
    }
    if (!NextNode()) return false;
    if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_END_ELEMENT) return true;
    // From here on the node is meant as an entry: a deviation is a faulty
    // entry, which the caller reports, not the section's end.
    end = false;
    if (xmlTextReaderNodeType(reader_) != XML_READER_TYPE_ELEMENT || !NameIs(reader_, kEntries[section]) ||
        xmlTextReaderIsEmptyElement(reader_) == 1)
        return false;
    std::string name;
    long long number = 0;
    bool numeric = false;
    if (!Attribute(reader_, 0, name, number, numeric) || !numeric) return false;
    id = static_cast<uint32_t>(number);
    if (!NextNode() || xmlTextReaderNodeType(reader_) != XML_READER_TYPE_CDATA) return false;
    const xmlChar* content = xmlTextReaderConstValue(reader_);
    text = content ? reinterpret_cast<const char*>(content) : "";
    return NextNode() && xmlTextReaderNodeType(reader_) == XML_READER_TYPE_END_ELEMENT;
}

void GuiSettingsXml::ReadTextPrint(uint32_t& fontId, uint32_t& size, bool& bold, bool& italic)
{
    if (!FindElement("textprint")) return;
    std::string name;
    long long number = 0;
    bool numeric = false;
    for (int i = 0; Attribute(reader_, i, name, number, numeric); ++i) {
        if (name == "fontid" && numeric) fontId = static_cast<uint32_t>(number);
        else if (name == "size" && numeric) size = static_cast<uint32_t>(number);
        else if (name == "bold") bold = numeric && number == 1;
        else if (name == "italic") italic = numeric && number == 1;
    }
}

bool GuiSettingsXml::ReadFont(uint32_t& id, std::string& faceName, std::string& fileName, uint32_t& sizeFactor,
                              bool& regular, bool& bold, bool& italic)
{
    bool found[7] = {false, false, false, false, false, false, false};
    // Version 1.0 files have no size factor.
    if (major_ < 2 && minor_ == 0) {
        found[6] = true;
        sizeFactor = 100;
    }
    if (!reader_) return false;
    if (!inFonts_) {
        if (!FindElement("fonts")) return false;
        inFonts_ = true;
        if (xmlTextReaderIsEmptyElement(reader_) == 1) return false;
    }
    int kind = 0;
    do {
        if (!NextNode()) return false;
        kind = xmlTextReaderNodeType(reader_);
    } while (kind != XML_READER_TYPE_ELEMENT && kind != XML_READER_TYPE_END_ELEMENT);
    if (kind == XML_READER_TYPE_END_ELEMENT) return false;
    std::string name, text;
    long long number = 0;
    bool numeric = false;
    for (int i = 0; Attribute(reader_, i, name, number, numeric, &text); ++i) {
        bool known = true;
        if (name == "id") id = static_cast<uint32_t>(number);
        else if (name == "fontname") faceName = text;
        else if (name == "filename") fileName = text;
        else if (name == "fontsizefactor") sizeFactor = static_cast<uint32_t>(number);
        else if (name == "regular") regular = number != 0;
        else if (name == "bold") bold = number != 0;
        else if (name == "italic") italic = number != 0;
        else known = false;
        // The flag goes by the attribute's place: the first seven must all
        // be known ones.
        if (known && i < 7) found[i] = true;
    }
    for (bool f : found)
        if (!f) return false;
    return true;
}

} // namespace Utility
} // namespace KPN
