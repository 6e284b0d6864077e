#include "controls/windows/KeyTextXml.h"

#include <cstdlib>
#include <cstring>

#include <libxml/xmlreader.h>

namespace KPN {
namespace Utility {

namespace {

const int kElement = XML_READER_TYPE_ELEMENT;

int ToInt(const xmlChar* value) { return value ? std::atoi(reinterpret_cast<const char*>(value)) : 0; }

std::string ToText(const xmlChar* value) {
  return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

// Calls visit(name, value) for the first count attributes of the current
// element; false when it has fewer.
template <typename Visit>
bool VisitAttributes(xmlTextReaderPtr reader, int count, Visit visit) {
  if (xmlTextReaderAttributeCount(reader) < count) return false;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    if (xmlTextReaderMoveToAttributeNo(reader, i) != 1) return false;
    ok = visit(reinterpret_cast<const char*>(xmlTextReaderConstName(reader)),
               xmlTextReaderConstValue(reader)) && ok;
  }
  xmlTextReaderMoveToElement(reader);
  return ok;
}

}  // namespace

KeyTextXml::~KeyTextXml() { Close(); }

bool KeyTextXml::Open(const std::string& path) {
  if (m_reader) return false;
  // No network access and no entity expansion: the file comes from the
  // project and is only ever data.
  m_reader = xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                         XML_PARSE_NOWARNING);
  if (!m_reader) return false;
  if (xmlTextReaderRead(m_reader) != 1) return false;
  // The first node may itself be the version element.
  bool found = (xmlTextReaderNodeType(m_reader) == kElement &&
                std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstName(m_reader)),
                            "fileversion") == 0) ||
               FindElement("fileversion");
  if (!found) return false;
  xmlChar* major = xmlTextReaderGetAttribute(m_reader, BAD_CAST "major");
  xmlChar* minor = xmlTextReaderGetAttribute(m_reader, BAD_CAST "minor");
  const bool ok = ToInt(major) > 0 && ToInt(minor) > 0;
  xmlFree(major);
  xmlFree(minor);
  return ok;
}

void KeyTextXml::Close() {
  if (m_reader) xmlFreeTextReader(m_reader);
  m_reader = nullptr;
}

bool KeyTextXml::FindElement(const char* name) {
  if (!m_reader) return false;
  while (xmlTextReaderRead(m_reader) == 1) {
    if (xmlTextReaderNodeType(m_reader) == kElement &&
        std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstName(m_reader)), name) == 0)
      return true;
  }
  return false;
}

bool KeyTextXml::ReadData(int& id, std::string& text) {
  if (!FindElement("data")) return false;
  bool seenId = false, seenText = false;
  bool ok = VisitAttributes(m_reader, 2, [&](const char* name, const xmlChar* value) {
    if (std::strcmp(name, "id") == 0) return seenId = true, id = ToInt(value), true;
    if (std::strcmp(name, "text") == 0) return seenText = true, text = ToText(value), true;
    return false;
  });
  return ok && seenId && seenText;
}

bool KeyTextXml::ReadKeys(const std::string& name, int& id, std::string texts[4]) {
  for (int i = 0; i < 4; ++i) texts[i].clear();
  if (!FindElement(name.c_str())) return false;
  static const char* const kKeys[4] = {"K200", "K201", "K202", "K203"};
  unsigned seen = 0;
  bool ok = VisitAttributes(m_reader, 5, [&](const char* attr, const xmlChar* value) {
    if (std::strcmp(attr, "id") == 0) return seen |= 1u, id = ToInt(value), true;
    for (int k = 0; k < 4; ++k)
      if (std::strcmp(attr, kKeys[k]) == 0) return seen |= 2u << k, texts[k] = ToText(value), true;
    return false;
  });
  return ok && seen == 0x1F;
}

}  // namespace Utility
}  // namespace KPN
