#include "utility/XmlReader.h"

#include "utility/FileStream.h"

#include <libxml/xmlreader.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace KPN {
namespace Utility {

namespace {

// No network access, no DTD loading (no XML_PARSE_DTDLOAD), no entity
// substitution (no XML_PARSE_NOENT): libxml2 then leaves external entities
// and the external subset unread. Errors are answered, not printed.
const int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

xmlTextReaderPtr NewReader(const std::string& bytes, const std::string& path) {
  if (bytes.size() > INT_MAX) return nullptr;
  return xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), path.c_str(), nullptr, kOptions);
}

// The whole document parses: a damaged file is refused as a whole instead
// of yielding the nodes before the damage.
bool WellFormed(const std::string& bytes, const std::string& path) {
  xmlTextReaderPtr reader = NewReader(bytes, path);
  if (!reader) return false;
  int result = 0;
  while ((result = xmlTextReaderRead(reader)) == 1) {
  }
  xmlFreeTextReader(reader);
  return result == 0;
}

// Nodes the readers never look at.
bool Hidden(int type) {
  switch (type) {
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
    case XML_READER_TYPE_COMMENT:
    case XML_READER_TYPE_PROCESSING_INSTRUCTION:
    case XML_READER_TYPE_DOCUMENT_TYPE:
    case XML_READER_TYPE_XML_DECLARATION: return true;
    default: return false;
  }
}

std::string ToString(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : std::string(); }

// The attribute node i of the current element, or null.
xmlAttrPtr AttributeNode(xmlTextReaderPtr reader, int i) {
  if (!reader || xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) return nullptr;
  xmlNodePtr element = xmlTextReaderCurrentNode(reader);
  if (!element || i < 0) return nullptr;
  xmlAttrPtr attribute = element->properties;
  for (; attribute && i > 0; --i) attribute = attribute->next;
  return attribute;
}

// The value as written, entity references not expanded: the reader's own
// value would expand entities declared in the document.
std::string AttributeText(xmlAttrPtr attribute) {
  std::string value;
  for (xmlNodePtr part = attribute->children; part; part = part->next) {
    if (part->type == XML_TEXT_NODE)
      value += ToString(part->content);
    else if (part->type == XML_ENTITY_REF_NODE)
      value += "&" + ToString(part->name) + ";";
  }
  return value;
}

}  // namespace

bool ParseXmlNumber(const std::string& text, long long& number) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno != 0) return false;
  number = value;
  return true;
}

XmlReader::~XmlReader() { Close(); }

bool XmlReader::Open(const std::string& path) {
  Close();
  FileStream file;
  if (!file.Open(path, FileStream::ModeRead)) return false;
  char buffer[8192];
  uint32_t got = 0;
  while (file.Read(buffer, sizeof buffer, &got) && got != 0) m_bytes.append(buffer, got);
  // The stream hides the byte-order mark; the parser gets it back, so
  // that a UTF-16 document without an encoding declaration reads too.
  if (!m_bytes.empty() && file.GetEncoding() == FileStream::UTF16LE) m_bytes.insert(0, "\xFF\xFE");
  if (m_bytes.empty() || !WellFormed(m_bytes, path)) {
    m_bytes.clear();
    return false;
  }
  m_reader = NewReader(m_bytes, path);
  if (m_reader && Read()) return true;
  Close();
  return false;
}

void XmlReader::Close() {
  if (m_reader) xmlFreeTextReader(m_reader);
  m_reader = nullptr;
  m_bytes.clear();
  m_onNode = false;
}

bool XmlReader::Step() {
  m_onNode = m_reader && xmlTextReaderRead(m_reader) == 1;
  return m_onNode;
}

bool XmlReader::Read() {
  while (Step())
    if (!Hidden(xmlTextReaderNodeType(m_reader))) return true;
  return false;
}

bool XmlReader::Find(Kind kind, const char* name) {
  while (Read())
    if (GetKind() == kind && NameIs(name)) return true;
  return false;
}

XmlReader::Kind XmlReader::GetKind() const {
  if (!m_onNode) return KindNone;
  switch (xmlTextReaderNodeType(m_reader)) {
    case XML_READER_TYPE_ELEMENT: return KindElement;
    case XML_READER_TYPE_END_ELEMENT: return KindElementEnd;
    case XML_READER_TYPE_TEXT: return KindText;
    case XML_READER_TYPE_CDATA: return KindCData;
    default: return KindOther;
  }
}

bool XmlReader::NameIs(const char* name) const {
  if (!m_onNode) return false;
  const xmlChar* current = xmlTextReaderConstName(m_reader);
  return current && std::strcmp(reinterpret_cast<const char*>(current), name) == 0;
}

bool XmlReader::IsEmptyElement() const { return m_onNode && xmlTextReaderIsEmptyElement(m_reader) == 1; }

int XmlReader::GetAttributeCount() const {
  if (!m_onNode || xmlTextReaderNodeType(m_reader) != XML_READER_TYPE_ELEMENT) return 0;
  const int count = xmlTextReaderAttributeCount(m_reader);
  return count > 0 ? count : 0;
}

std::string XmlReader::GetAttributeName(int i) const {
  xmlAttrPtr attribute = m_onNode ? AttributeNode(m_reader, i) : nullptr;
  return attribute ? ToString(attribute->name) : std::string();
}

std::string XmlReader::GetAttributeValue(int i) const {
  xmlAttrPtr attribute = m_onNode ? AttributeNode(m_reader, i) : nullptr;
  return attribute ? AttributeText(attribute) : std::string();
}

bool XmlReader::GetAttributeNumber(int i, long long& number) const {
  return i < GetAttributeCount() && ParseXmlNumber(GetAttributeValue(i), number);
}

bool XmlReader::FindAttribute(const char* name, std::string& value) const {
  const int count = GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    if (GetAttributeName(i) == name) {
      value = GetAttributeValue(i);
      return true;
    }
  }
  return false;
}

std::string XmlReader::GetText() const {
  const Kind kind = GetKind();
  if (kind != KindText && kind != KindCData) return std::string();
  return ToString(xmlTextReaderConstValue(m_reader));
}

bool ReadSectionText(XmlReader& xml, const char* section, const char* entry, bool& inSection, uint32_t& id,
                     std::string& text, bool& end) {
  end = true;
  if (!inSection) {
    if (!xml.Find(XmlReader::KindElement, section)) return false;
    inSection = true;
    // A section written as one empty element ends where it begins.
    if (xml.IsEmptyElement()) return true;
  }
  if (!xml.Read()) return false;
  if (xml.GetKind() == XmlReader::KindElementEnd) return true;
  // From here on the node is meant as an entry: a deviation is a faulty
  // entry, which the caller reports, not the section's end.
  end = false;
  if (xml.GetKind() != XmlReader::KindElement || !xml.NameIs(entry) || xml.IsEmptyElement()) return false;
  long long number = 0;
  if (!xml.GetAttributeNumber(0, number) || number < INT32_MIN || number > UINT32_MAX) return false;
  id = static_cast<uint32_t>(number);
  if (!xml.Read() || xml.GetKind() != XmlReader::KindCData) return false;
  text = xml.GetText();
  return xml.Read() && xml.GetKind() == XmlReader::KindElementEnd;
}

}  // namespace Utility
}  // namespace KPN
