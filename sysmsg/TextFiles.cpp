// Reading the translated message texts: the "system" section of the
// project's language text file and of an optional override file. The files
// are small XML documents; entries are <sys id="n">text</sys> inside
// <system>, after a <fileversion major= minor=> element.
#include "sysmsg/Observer.h"
#include "sysmsg/Service.h"
#include "utility/FileStream.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace SystemMessage {

namespace {

class Document {
public:
    // Read through the file stream, so that device paths and the storage
    // cards are found as everywhere else. No network access and no entity
    // expansion: the file is data.
    explicit Document(const std::string& path) : doc_(nullptr)
    {
        KPN::Utility::FileStream file;
        if (!file.Open(path, KPN::Utility::FileStream::ModeRead))
            return;
        std::string bytes;
        char buffer[8192];
        uint32_t got = 0;
        while (file.Read(buffer, sizeof buffer, &got) && got != 0)
            bytes.append(buffer, got);
        doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), path.c_str(), nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    ~Document()
    {
        if (doc_)
            xmlFreeDoc(doc_);
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    xmlNodePtr Root() const { return doc_ ? xmlDocGetRootElement(doc_) : nullptr; }

private:
    xmlDocPtr doc_;
};

bool IsElement(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The first element of that name in document order at or after node.
xmlNodePtr FindElement(xmlNodePtr node, const char* name)
{
    for (; node; node = node->next) {
        if (IsElement(node, name))
            return node;
        if (xmlNodePtr inner = FindElement(node->children, name))
            return inner;
    }
    return nullptr;
}

bool ParseNumber(const xmlChar* text, int& number)
{
    if (!text)
        return false;
    const char* begin = reinterpret_cast<const char*>(text);
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0' || errno != 0 || n < INT32_MIN || n > INT32_MAX)
        return false;
    number = static_cast<int>(n);
    return true;
}

// One entry: its number from the first attribute, its text from its
// content. False when the element is not an entry.
bool ReadEntry(xmlNodePtr node, int& number, std::string& text)
{
    number = 0;
    if (!IsElement(node, "sys") || !node->properties)
        return false;
    xmlChar* id = xmlNodeListGetString(node->doc, node->properties->children, 1);
    const bool numbered = ParseNumber(id, number);
    xmlFree(id);
    if (!numbered)
        return false;
    for (xmlNodePtr child = node->children; child; child = child->next)
        if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE)
            return false;
    xmlChar* content = xmlNodeGetContent(node);
    text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return true;
}

bool IsBlank(xmlNodePtr node)
{
    return node->type == XML_COMMENT_NODE || (node->type == XML_TEXT_NODE && xmlIsBlankNode(node));
}

// Reads the "system" entries into texts; count (when given) counts every
// entry read, stored or not. False, after raising its message, when the
// file or an entry cannot be read; false without a message when the
// version element is missing.
bool ReadSystemSection(std::vector<std::string>& texts, const std::string& file, bool needVersion, unsigned* count)
{
    Document document(file);
    xmlNodePtr root = document.Root();
    if (!root) {
        CannotReadFile(file, ActionContinue);
        return false;
    }
    if (needVersion) {
        xmlNodePtr version = FindElement(root, "fileversion");
        if (!version || !version->properties)
            return false;
    }
    xmlNodePtr section = FindElement(root, "system");
    if (!section)
        return true;
    for (xmlNodePtr node = section->children; node; node = node->next) {
        if (IsBlank(node))
            continue;
        int number = 0;
        std::string text;
        if (!ReadEntry(node, number, text)) {
            CannotReadTextNumber(number, file, ActionContinue);
            return false;
        }
        if (number >= 0 && static_cast<std::size_t>(number) < texts.size())
            texts[static_cast<std::size_t>(number)] = "<" + std::to_string(number) + "> " + text;
        if (count)
            ++*count;
    }
    return true;
}

} // namespace

void LoadTexts(const std::string& textFile, const std::string& overrideFile)
{
    std::vector<std::string> texts(TextTable::kCount);
    unsigned count = 0;
    const bool ok = ReadSystemSection(texts, textFile, true, &count);
    if (!overrideFile.empty())
        ReadSystemSection(texts, overrideFile, false, nullptr);
    if (!ok)
        return;
    if (count != TextTable::kCount) {
        TextsMissing(textFile, ActionContinue);
        return;
    }
    Service::Instance()->Texts().Apply(texts);
}

} // namespace SystemMessage
