#include "controls/windows/KeyTextXml.h"

namespace KPN {
namespace Utility {

namespace {

const char* const kDataAttributes[2] = {"id", "text"};
const char* const kKeyAttributes[5] = {"id", "K200", "K201", "K202", "K203"};

bool ToInt(const std::string& text, int& value) {
  long long number = 0;
  if (!ParseXmlNumber(text, number) || number < INT32_MIN || number > INT32_MAX) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

KeyTextXml::~KeyTextXml() { Close(); }

bool KeyTextXml::Open(const std::string& path) {
  if (m_xml.IsOpen() || !m_xml.Open(path)) return false;
  if (!m_xml.Find(XmlReader::KindElement, "fileversion")) return false;
  std::string major, minor;
  int majorValue = 0, minorValue = 0;
  return m_xml.FindAttribute("major", major) && m_xml.FindAttribute("minor", minor) && ToInt(major, majorValue) &&
         ToInt(minor, minorValue) && majorValue > 0 && minorValue > 0;
}

void KeyTextXml::Close() { m_xml.Close(); }

template <typename Take>
bool KeyTextXml::TakeAttributes(const char* const names[], int count, Take take) {
  const int attributes = m_xml.GetAttributeCount();
  bool known = attributes >= count;
  for (int i = 0; i < attributes; ++i) {
    const std::string name = m_xml.GetAttributeName(i);
    int which = 0;
    while (which < count && name != names[which]) ++which;
    const bool taken = which < count && take(which, m_xml.GetAttributeValue(i));
    // XML allows no attribute twice: count known ones are each name once.
    if (i < count && !taken) known = false;
  }
  return known;
}

bool KeyTextXml::ReadData(int& id, std::string& text) {
  if (!m_xml.Find(XmlReader::KindElement, "data")) return false;
  return TakeAttributes(kDataAttributes, 2, [&](int which, const std::string& value) {
    if (which == 0) return ToInt(value, id);
    text = value;
    return true;
  });
}

bool KeyTextXml::ReadKeys(const std::string& name, int& id, std::string texts[4]) {
  for (int i = 0; i < 4; ++i) texts[i].clear();
  if (!m_xml.Find(XmlReader::KindElement, name.c_str())) return false;
  return TakeAttributes(kKeyAttributes, 5, [&](int which, const std::string& value) {
    if (which == 0) return ToInt(value, id);
    texts[which - 1] = value;
    return true;
  });
}

}  // namespace Utility
}  // namespace KPN
