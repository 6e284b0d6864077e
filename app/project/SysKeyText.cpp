#include "app/project/SysKeyText.h"

#include <map>

#include "controls/windows/KeyTextXml.h"

namespace KPN {
namespace SysKeyText {

namespace {

const uint32_t kCharacterKey = 1196;
const uint32_t kFirstPlainKey = 1057;
const uint32_t kLastPlainKey = 1149;

std::map<int, std::string>& Table() {
  static std::map<int, std::string> table;
  return table;
}

bool IsFixedKey(uint32_t id) { return id == kCharacterKey || (id >= kFirstPlainKey && id <= kLastPlainKey); }

}  // namespace

bool Load(const std::string& directory) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += "syskeytext.xml";
  Utility::KeyTextXml reader;
  if (!reader.Open(path)) return false;
  std::map<int, std::string>& table = Table();
  table.clear();
  int id = 0;
  std::string text;
  while (reader.ReadData(id, text)) {
    for (size_t pos = text.find("\\n"); pos != std::string::npos; pos = text.find("\\n", pos))
      text.replace(pos, 2, "\n");
    table.emplace(id, text);  // the first text of an id wins
  }
  return true;
}

bool HasKeyText(uint32_t keyId, uint32_t character) {
  if (IsFixedKey(keyId)) return true;
  // The table is asked with the character: the key items pass the same
  // number as key id and character.
  return Table().count(static_cast<int>(character)) != 0;
}

std::string& GetKeyText(std::string& out, uint32_t keyId, uint32_t character) {
  out.clear();
  if (keyId == kCharacterKey) {
    if (character >= 1 && character <= 26) {
      out += '^';
      out += static_cast<char>(character + 64);
    } else {
      for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((character >> (8 * i)) & 0xFF);
        if (c == 0) break;
        out += c;
      }
    }
    return out;
  }
  if (keyId >= kFirstPlainKey && keyId <= kLastPlainKey) {
    out += static_cast<char>(keyId & 0xFF);
    return out;
  }
  const std::string& text = Table()[static_cast<int>(keyId)];  // unknown ids get an empty entry
  out = text.substr(0, text.find('\0'));
  return out;
}

void Clear() { Table().clear(); }

}  // namespace SysKeyText
}  // namespace KPN
