/*
 * Holds one POSIX shared memory object at a time, as a descriptor, a mapping and a name. Open and
 * Share first close what the instance held, then get a descriptor, settle the size and finish in
 * MapView. A failure after the descriptor is open goes through Close, which also ends the object's
 * life.
 */
#include "platform/wince/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wince {

NamedSharedMemory::~NamedSharedMemory() { Close(); }

// Resets each field once it is released, so a second call, such as the destructor's after a failed
// Open, does nothing.
void NamedSharedMemory::Close() {
  if (m_view) munmap(m_view, m_size);
  m_view = nullptr;
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (m_made) shm_unlink(m_name.c_str());
  m_made = false;
}

NamedSharedMemory::Failure NamedSharedMemory::Open(const std::string& name, std::uint64_t size, bool create,
                                                   std::string& reason) {
  Close();
  m_name = name;
  m_size = size;
  // Linux keeps a named object after its last user is gone: the maker
  // starts from a fresh one.
  if (create) {
    shm_unlink(m_name.c_str());
    m_fd = shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  } else {
    m_fd = shm_open(m_name.c_str(), O_RDWR, 0600);
  }
  if (m_fd < 0) {
    reason = std::strerror(errno);
    return CannotOpen;
  }
  // Set only after the open succeeded: Close would otherwise unlink a name that this object did
  // not make.
  m_made = create;
  if (create && ftruncate(m_fd, off_t(m_size)) != 0) {
    Close();
    return CannotSize;
  }
  struct stat st;
  // Touching mapped pages past the end of the object raises SIGBUS, so a short one is refused
  // here.
  if (!create && (fstat(m_fd, &st) != 0 || std::uint64_t(st.st_size) < m_size)) {
    Close();
    return TooSmall;
  }
  return MapView();
}

NamedSharedMemory::Failure NamedSharedMemory::Share(const std::string& name, std::uint64_t size, std::string& reason) {
  Close();
  m_name = name;
  m_size = size;
  m_fd = shm_open(m_name.c_str(), O_RDWR | O_CREAT, 0600);
  if (m_fd < 0) {
    reason = std::strerror(errno);
    return CannotOpen;
  }
  struct stat st;
  // A larger object keeps its size, and only the first m_size bytes of it are mapped.
  if (fstat(m_fd, &st) != 0 || (std::uint64_t(st.st_size) < m_size && ftruncate(m_fd, off_t(m_size)) != 0)) {
    Close();
    return CannotSize;
  }
  return MapView();
}

NamedSharedMemory::Failure NamedSharedMemory::MapView() {
  // mmap refuses a length of 0, so an empty memory succeeds with a null view.
  void* view = m_size ? mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0) : nullptr;
  if (view == MAP_FAILED) {
    Close();
    return CannotMap;
  }
  m_view = static_cast<unsigned char*>(view);
  return None;
}

}  // namespace wince
