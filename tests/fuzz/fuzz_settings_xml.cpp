// Feeds arbitrary bytes as a settings file to the XML reader: every node and
// attribute is visited, and the numbered text sections are read as the
// language text readers read them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/support/FuzzFiles.h"
#include "utility/XmlReader.h"

using KPN::Utility::XmlReader;

namespace {

const std::string& Path() {
  static const std::string path = [] {
    char name[] = "/tmp/fuzz-settings-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    FuzzSupport::RemoveAtExit(name);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(Path().c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  XmlReader xml;
  if (xml.Open(Path())) {
    std::size_t total = 0;
    do {
      total += xml.GetText().size();
      for (int i = 0; i < xml.GetAttributeCount(); ++i) {
        long long number = 0;
        xml.GetAttributeNumber(i, number);
        total += xml.GetAttributeName(i).size() + xml.GetAttributeValue(i).size();
      }
    } while (xml.Read());
    if (xml.GetKind() != XmlReader::KindNone) std::abort();
    (void)total;
  }

  static const char* const kSections[4] = {"standard", "error", "help", "system"};
  static const char* const kEntries[4] = {"s", "e", "h", "sys"};
  if (xml.Open(Path())) {
    for (int s = 0; s < 4; ++s) {
      bool inSection = false, end = false;
      uint32_t id = 0;
      std::string text;
      while (KPN::Utility::ReadSectionText(xml, kSections[s], kEntries[s], inSection, id, text, end) && !end) {
      }
    }
  }
  return 0;
}
