// Reading the translated message texts: the "system" section of the
// project's language text file and of an optional override file, entries
// <sys id="n"><![CDATA[text]]></sys> as in every section of these files.
#include "sysmsg/Observer.h"
#include "sysmsg/Service.h"
#include "utility/XmlReader.h"

namespace SystemMessage {

namespace {

// Reads the "system" entries into texts; count (when given) counts every
// entry read, stored or not. False, after raising its message, when the
// file or an entry cannot be read; false without a message when the
// version element is missing or has not its two attributes.
bool ReadSystemSection(std::vector<std::string>& texts, const std::string& file, bool needVersion, unsigned* count) {
  using KPN::Utility::XmlReader;
  XmlReader xml;
  if (!xml.Open(file)) {
    CannotReadFile(file, ActionContinue);
    return false;
  }
  if (needVersion) {
    xml.Find(XmlReader::KindElement, "fileversion");
    if (xml.GetAttributeCount() != 2) return false;
  }
  bool inSection = false;
  for (;;) {
    uint32_t id = 0;
    std::string text;
    bool end = false;
    const bool read = KPN::Utility::ReadSectionText(xml, "system", "sys", inSection, id, text, end);
    if (end) return true;
    const int number = static_cast<int32_t>(id);
    if (!read) {
      CannotReadTextNumber(number, file, ActionContinue);
      return false;
    }
    if (number >= 0 && static_cast<std::size_t>(number) < texts.size())
      texts[static_cast<std::size_t>(number)] = "<" + std::to_string(number) + "> " + text;
    if (count) ++*count;
  }
}

}  // namespace

void LoadTexts(const std::string& textFile, const std::string& overrideFile) {
  std::vector<std::string> texts(TextTable::kCount);
  unsigned count = 0;
  const bool ok = ReadSystemSection(texts, textFile, true, &count);
  if (!overrideFile.empty()) ReadSystemSection(texts, overrideFile, false, nullptr);
  if (!ok) return;
  if (count != TextTable::kCount) {
    TextsMissing(textFile, ActionContinue);
    return;
  }
  Service::Instance()->Texts().Apply(texts);
}

}  // namespace SystemMessage
