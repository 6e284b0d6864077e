#include "controls/windows/GuiSettingsXml.h"

namespace KPN {
namespace Utility {

namespace {

const char* const kSections[4] = {"standard", "error", "help", "system"};
const char* const kEntries[4] = {"s", "e", "h", "sys"};

// The font attributes; an entry is complete when its first seven
// attributes are all among them.
enum FontAttribute { FontId, FontName, FileName, SizeFactor, Regular, Bold, Italic, FontAttributes };
const char* const kFontAttributes[FontAttributes] = {"id",      "fontname", "filename", "fontsizefactor",
                                                     "regular", "bold",     "italic"};

int FontAttributeOf(const std::string& name)
{
    for (int a = 0; a < FontAttributes; ++a)
        if (name == kFontAttributes[a]) return a;
    return -1;
}

} // namespace

GuiSettingsXml::~GuiSettingsXml() { Close(); }

bool GuiSettingsXml::Load(const std::string& path)
{
    Close();
    // A new pass knows no version until it reads one.
    major_ = minor_ = 0;
    return xml_.Open(path);
}

void GuiSettingsXml::Close()
{
    xml_.Close();
    for (bool& flag : inSection_) flag = false;
    inFonts_ = false;
}

bool GuiSettingsXml::ReadFileVersion(unsigned& major, unsigned& minor)
{
    xml_.Find(XmlReader::KindElement, "fileversion");
    if (xml_.GetAttributeCount() != 2) return false;
    long long number = 0;
    if (xml_.GetAttributeName(0) == "major" && xml_.GetAttributeNumber(0, number)) {
        major_ = static_cast<uint16_t>(number);
        major = major_;
    }
    if (xml_.GetAttributeName(1) == "minor" && xml_.GetAttributeNumber(1, number)) {
        minor_ = static_cast<uint16_t>(number);
        minor = minor_;
    }
    return true;
}

void GuiSettingsXml::ReadTextPrint(uint32_t& fontId, uint32_t& size, bool& bold, bool& italic)
{
    if (!xml_.Find(XmlReader::KindElement, "textprint")) return;
    const int count = xml_.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        const std::string name = xml_.GetAttributeName(i);
        long long number = 0;
        const bool numeric = xml_.GetAttributeNumber(i, number);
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

bool GuiSettingsXml::ReadSystemKeyboard(std::string& name)
{
    name = "de_CH";
    if (major_ < 2 && minor_ < 5) return true;
    xml_.Find(XmlReader::KindElement, "systemkeyboard");
    if (xml_.GetAttributeCount() != 1 || xml_.GetAttributeName(0) != "path") return false;
    name = xml_.GetAttributeValue(0);
    return true;
}

bool GuiSettingsXml::ReadFont(uint32_t& id, std::string& faceName, std::string& fileName, uint32_t& sizeFactor,
                              bool& regular, bool& bold, bool& italic)
{
    // Found-flags by attribute position: the first seven must all be known.
    bool found[FontAttributes] = {false, false, false, false, false, false, false};
    if (major_ < 2 && minor_ == 0) {
        // Files of version 1.0 have no size factor.
        found[FontAttributes - 1] = true;
        sizeFactor = 100;
    }
    if (!inFonts_) {
        if (!xml_.Find(XmlReader::KindElement, "fonts")) return false;
        inFonts_ = true;
        // A section written as one empty element holds no font.
        if (xml_.IsEmptyElement()) return false;
    }
    do {
        if (!xml_.Read()) return false;
    } while (xml_.GetKind() != XmlReader::KindElement && xml_.GetKind() != XmlReader::KindElementEnd);
    if (xml_.GetKind() == XmlReader::KindElementEnd) return false;

    const int count = xml_.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        const int attribute = FontAttributeOf(xml_.GetAttributeName(i));
        long long number = 0;
        const bool numeric = xml_.GetAttributeNumber(i, number);
        bool taken = true;
        switch (attribute) {
        case FontId:
            if ((taken = numeric)) id = static_cast<uint32_t>(number);
            break;
        case FontName:
            faceName = xml_.GetAttributeValue(i);
            break;
        case FileName:
            fileName = xml_.GetAttributeValue(i);
            break;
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
        default:
            taken = false;
        }
        if (taken && i < FontAttributes) found[i] = true;
    }
    for (bool flag : found)
        if (!flag) return false;
    return true;
}

bool GuiSettingsXml::ReadText(int section, uint32_t& id, std::string& text, bool& end)
{
    end = true;
    if (section < Standard || section > System) return false;
    return ReadSectionText(xml_, kSections[section], kEntries[section], inSection_[section], id, text, end);
}

} // namespace Utility
} // namespace KPN
