// A thin owner of one file handle with 64-bit positions; only the file
// stream uses it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wince/WinTypes.h"
#include "utility/Handle.h"

namespace KPN {
namespace Utility {

class File {
 public:
  // Flags of Open.
  enum Flags : unsigned {
    kRead = 0x01,          // GENERIC_READ
    kWrite = 0x02,         // GENERIC_WRITE
    kSeekToEnd = 0x04,     // move to the end after opening
    kCreateAlways = 0x08,  // create or truncate
    kOpenExisting = 0x10,  // existing files only; wins over kCreateAlways
    kShareRead = 0x20,     // others may read meanwhile
  };

  File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens the file (UTF-8 path). The new handle replaces the held one even
  // when it is invalid. False when the open or the requested seek fails.
  bool Open(const std::string& path, unsigned flags);
  // A short read at the end of the file is a success.
  bool Read(void* buffer, uint32_t count, uint32_t& read);
  // True only when every byte was written.
  bool Write(const void* buffer, uint32_t count);
  bool Seek(uint64_t offset);
  bool SeekToEnd();
  bool Tell(uint64_t& position);
  bool GetSize(uint64_t& size);
  // Cuts the file at the current position.
  bool SetEnd();
  // True when the position is at or beyond the size; false when either
  // cannot be read.
  bool IsEof();
  bool IsInvalid() const;
  void Close();
  const std::string& GetPath() const { return m_path; }

 private:
  bool SetPointer(int64_t distance, DWORD method, uint64_t* newPosition);

  std::string m_path;
  Handle<HANDLE, -1> m_handle;
};

}  // namespace Utility
}  // namespace KPN
