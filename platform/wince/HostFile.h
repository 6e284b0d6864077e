// A file of the host under a plain path, read and written at positions:
// opened for reading, for writing in place (no truncation), or made private
// to the user (mode 0600, emptied). Closed with the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wince {

class HostFile {
 public:
  enum Mode { Read, Write, CreatePrivate };

  HostFile(const std::string& path, Mode mode);
  ~HostFile();
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool Ok() const { return m_fd >= 0; }
  // All of the bytes at the position; false when fewer are there.
  bool ReadAt(std::uint8_t* data, std::size_t size, std::uint64_t position);
  bool WriteAt(const std::uint8_t* data, std::size_t size, std::uint64_t position);
  // One read on from where the last one ended: the count, 0 at the end,
  // -1 on a failure.
  long ReadOn(std::uint8_t* data, std::size_t size);
  bool Size(std::uint64_t& size) const;
  // The device and file (inode) behind the open file.
  bool Identity(std::uint64_t& device, std::uint64_t& file) const;
  // What was written reaches the disk.
  bool Sync();
  // False when the close reports a failed write.
  bool Close();

 private:
  int m_fd = -1;
};

}  // namespace wince
