// A named memory that processes of the host share: the one that makes it
// starts from a fresh one of its size, the others open what is there. The
// view is mapped for reading and writing while the object lives; the maker
// also removes the name when it goes.
#pragma once

#include <cstdint>
#include <string>

namespace wince {

class NamedSharedMemory {
 public:
  enum Failure { None, CannotOpen, CannotSize, TooSmall, CannotMap };

  NamedSharedMemory() = default;
  ~NamedSharedMemory();
  NamedSharedMemory(const NamedSharedMemory&) = delete;
  NamedSharedMemory& operator=(const NamedSharedMemory&) = delete;

  // Makes the memory of the name (a leading "/") anew, an old one of the
  // name dropped first, or (create false) opens the one there, which must
  // hold at least size bytes. Returns what failed, with the system's
  // reason for CannotOpen; a failed call leaves nothing behind.
  Failure Open(const std::string& name, std::uint64_t size, bool create, std::string& reason);
  // Opens the memory of the name, making it when there is none and
  // growing it to size when it is smaller; what is in it stays. The name
  // is left when this object goes: the memory belongs to all its users.
  Failure Share(const std::string& name, std::uint64_t size, std::string& reason);
  // The mapping; null before Open or for a size of 0.
  unsigned char* View() const { return m_view; }
  // Unmaps the memory (removing the name when this object made it).
  void Close();

 private:
  // Maps the opened object whole; closes it when that fails.
  Failure MapView();

  std::string m_name;
  std::uint64_t m_size = 0;
  bool m_made = false;
  int m_fd = -1;
  unsigned char* m_view = nullptr;
};

}  // namespace wince
