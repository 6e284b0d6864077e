/*
 * Reads an element file into header fields and a list of elements, checking sizes before it
 * follows a count or offset found in the file. ReadElementFile checks the prefix and loads the
 * whole file, then ReadElements takes the fields, the fixed-size records and finally the names,
 * which are matched to the records by order alone. A false result can leave the object partly
 * filled, so callers must test it.
 */
#include "recipe/RecipeElementFile.h"

#include "project/file/ByteFields.h"
#include "project/file/FilePrefix.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileFunctions.h"
#include "utility/FileStream.h"

#include <algorithm>
#include <cstring>

namespace Recipe {

using KPN::DeSer::U16At;
using KPN::DeSer::U32At;

bool RecipeElement::HasKey() const {
  return std::any_of(key.begin(), key.end(), [](std::uint8_t b) { return b != 0; });
}

// Versions 6 and 7 keep the fields read here at the same offsets and differ only in record length,
// so the right step matters from the second record on.
std::uint32_t RecipeElementFile::RecordSize(std::uint32_t version) {
  switch (version) {
    case 5: return 12;
    case 6: return 22;
    case 7: return 24;
    default: return 0;
  }
}

// Only the last extension is cut: "a.b.ref" gives "a.b".
std::string RecipeElementFile::FileTitle(const std::string& path) {
  std::string name = KPN::Utility::GetFileName(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

bool RecipeElementFile::ReadElementFile(const std::string& path, ElementFileKind kind) {
  KPN::Utility::FileStream stream;
  if (!stream.Open(path, KPN::Utility::FileStream::ModeRead, KPN::Utility::FileStream::NONE)) {
    SystemMessage::CannotReadFile(path, SystemMessage::ActionContinue);
    return false;
  }
  std::uint8_t prefix[KPN::DeSer::FilePrefixSize] = {};
  std::uint32_t version = 0;
  // A damaged recipe file is that recipe's problem: it never ends the start.
  const int check = KPN::DeSer::CheckFilePrefix(stream, kind, prefix, version, SystemMessage::ActionContinue);
  // A differing version is let through, because older formats are read too; ReadElements refuses
  // elements of a version it has no record size for.
  if (check != KPN::DeSer::PrefixValid && check != KPN::DeSer::PrefixVersion) return false;
  std::uint64_t size = 0;
  if (!stream.GetFileSize(size) || size < ElementsOffset || size > 0xFFFFFFFFu) return false;
  std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
  std::uint32_t got = 0;
  if (!stream.Seek(0) || !stream.Read(file.data(), static_cast<std::uint32_t>(size), &got) || got != size) return false;
  m_title = FileTitle(path);
  return ReadElements(file.data() + KPN::DeSer::FilePrefixSize, file);
}

// The file must hold at least 56 bytes, as ReadElementFile ensures: the header is read without a
// check, and a shorter file would make the subtraction below wrap.
bool RecipeElementFile::ReadElements(const std::uint8_t* h, const std::vector<std::uint8_t>& file) {
  // h is the recipe header at offset 32 of file.
  const std::uint8_t* f = file.data();
  m_entryCount = U16At(h, 0);
  m_fileSize = U32At(f, 8);
  m_version = U32At(f, 20);
  const std::uint16_t elementCount = U16At(h, 6);
  const std::uint32_t namesOffset = U32At(h, 8);
  m_dataLineLength = U32At(h, 12) + 2;
  m_maxNameLength = U16At(h, 16);
  m_headerLineLength = U32At(h, 20) + 2;
  m_elements.clear();
  if (elementCount == 0) return true;
  const std::uint32_t record = RecordSize(m_version);
  if (record == 0) return false;
  const std::size_t available = file.size() - ElementsOffset;
  // The announced count is capped by what the file holds. A 200-byte file of version 7 has 144
  // bytes after offset 56, enough for 6 records of 24, even if the header says 10.
  const std::size_t whole = std::min<std::size_t>(elementCount, available / record);
  m_elements.resize(whole);
  for (std::size_t i = 0; i < whole; ++i) {
    const std::uint8_t* r = f + ElementsOffset + i * record;
    RecipeElement& e = m_elements[i];
    if (m_version == 5) {
      e.tagId = U16At(r, 0);
      e.oldDataType = r[2];
    } else {
      std::memcpy(e.key.data(), r, e.key.size());
      e.tagId = static_cast<std::int32_t>(U32At(r, 16));
      e.dataType = r[20];
    }
  }
  // An offset past the end would give a huge area: the names are left
  // empty rather than read from outside the file.
  if (namesOffset > file.size()) return false;
  std::vector<std::uint8_t> names(file.begin() + namesOffset, file.end());
  const std::size_t areaSize = names.size();
  // The extra zero keeps the length byte readable when pos stands exactly at the end of the area.
  names.push_back(0);
  std::size_t pos = 0;
  for (RecipeElement& e : m_elements) {
    if (pos > areaSize) return false;
    std::size_t length = 0;
    // Version 5 names end with a zero, later ones begin with a length byte. Both take one byte
    // more than their text, so "ABC" moves pos on by 4 either way.
    if (m_version == 5) {
      const char* start = reinterpret_cast<const char*>(names.data() + pos);
      length = ::strnlen(start, areaSize - pos);
      e.name.assign(start, length);
    } else {
      length = names[pos];
      if (pos + 1 + length > areaSize) return false;
      e.name.assign(reinterpret_cast<const char*>(names.data() + pos + 1), length);
    }
    pos += length + 1;
  }
  return pos <= areaSize;
}

}  // namespace Recipe
