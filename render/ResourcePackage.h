// Index over a package of files held in one memory block: a big-endian
// header (version 1, data start, entry count, total size), a directory of
// {zero-padded name, size, offset} entries, then the file bytes. Parsed on
// first lookup.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class ResourcePackage {
 public:
  struct Entry {
    uint32_t offset;
    uint32_t size;
  };
  typedef std::pair<const uint8_t*, const uint8_t*> Range;

  ResourcePackage(const uint8_t* blockStart, uint32_t blockSize);

  // {begin, end} of the named file, {null, null} when the package cannot
  // be parsed or has no such file. Names compare byte for byte.
  Range Find(const std::string& name);
  bool Parse();

 private:
  const uint8_t* m_start;
  uint32_t m_size;
  std::map<std::string, Entry> m_entries;
};
