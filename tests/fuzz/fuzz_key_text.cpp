// libFuzzer target for "syskeytext.xml", the texts of the system keys: the
// input is the file, loaded into the key text table as a project's start
// loads it (every key asked for its text afterwards) and read again for the
// key rows of both named key sets. Every outcome but a crash, a leak or an
// undefined operation is fine.
#include "app/project/SysKeyText.h"
#include "controls/windows/KeyTextXml.h"
#include "tests/fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSupport::Silence();
  const std::string path = FuzzSupport::WriteInput("syskeytext.xml", data, size);
  if (KPN::SysKeyText::Load(FuzzSupport::ScratchDir())) {
    std::string text;
    for (std::uint32_t key : {1000u, 1057u, 1196u, 0x41u})
      if (KPN::SysKeyText::HasKeyText(key, key)) KPN::SysKeyText::GetKeyText(text, key, key);
  }
  for (const char* set : {"keysP", "keysF"}) {
    KPN::Utility::KeyTextXml reader;
    if (reader.Open(path)) {
      int id = 0;
      std::string texts[4];
      for (int row = 0; row < 1000 && reader.ReadKeys(set, id, texts); ++row) {
      }
    }
    reader.Close();
  }
  KPN::SysKeyText::Clear();
  return 0;
}
