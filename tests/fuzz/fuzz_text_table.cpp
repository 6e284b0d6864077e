// libFuzzer target for the language text files as the text tables read
// them: the input is a whole file, read through the runtime's settings
// reader into each section's table (the standard, error, help and system
// texts), and its print settings and fonts as the font table reads them.
// Every outcome but a crash or an undefined operation is fine.
#include "controls/windows/GuiSettingsXml.h"
#include "render/TextTable.h"
#include "tests/fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = [] {
    FuzzSupport::Silence();
    TextTable::SetReaderFactory([] { return std::unique_ptr<TextTableReader>(new KPN::Utility::GuiSettingsXml); });
    TextTable::SetMessageSink([](int, const std::string&, const std::string&) {});
    return true;
  }();
  (void)installed;
  const std::string path = FuzzSupport::WriteInput("texts.xml", data, size);
  for (int section = 0; section < 4; ++section) {
    TextTable table;
    std::uint32_t count = 0, total = 0;
    table.Load(path, section, count, total, true, section == 3);
    table.Find(1);
    table.GetHeader();
  }
  KPN::Utility::GuiSettingsXml reader;
  if (reader.Load(path)) {
    std::uint32_t fontId = 0, fontSize = 0, sizeFactor = 0, id = 0;
    bool bold = false, italic = false, regular = false;
    reader.ReadTextPrint(fontId, fontSize, bold, italic);
    std::string face, file;
    for (int n = 0; n < 1000 && reader.ReadFont(id, face, file, sizeFactor, regular, bold, italic); ++n) {
    }
    reader.Close();
  }
  return 0;
}
