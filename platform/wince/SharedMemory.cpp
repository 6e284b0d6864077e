#include "platform/wince/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wince {

NamedSharedMemory::~NamedSharedMemory() { Close(); }

void NamedSharedMemory::Close()
{
    if (view_) munmap(view_, size_);
    view_ = nullptr;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (made_) shm_unlink(name_.c_str());
    made_ = false;
}

NamedSharedMemory::Failure NamedSharedMemory::Open(const std::string& name, std::uint64_t size, bool create,
                                                   std::string& reason)
{
    Close();
    name_ = name;
    size_ = size;
    // Linux keeps a named object after its last user is gone: the maker
    // starts from a fresh one.
    if (create) {
        shm_unlink(name_.c_str());
        fd_ = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    } else {
        fd_ = shm_open(name_.c_str(), O_RDWR, 0600);
    }
    if (fd_ < 0) {
        reason = std::strerror(errno);
        return CannotOpen;
    }
    made_ = create;
    if (create && ftruncate(fd_, off_t(size_)) != 0) {
        Close();
        return CannotSize;
    }
    struct stat st;
    if (!create && (fstat(fd_, &st) != 0 || std::uint64_t(st.st_size) < size_)) {
        Close();
        return TooSmall;
    }
    void* view = size_ ? mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0) : nullptr;
    if (view == MAP_FAILED) {
        Close();
        return CannotMap;
    }
    view_ = static_cast<unsigned char*>(view);
    return None;
}

NamedSharedMemory::Failure NamedSharedMemory::Share(const std::string& name, std::uint64_t size, std::string& reason)
{
    Close();
    name_ = name;
    size_ = size;
    fd_ = shm_open(name_.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd_ < 0) {
        reason = std::strerror(errno);
        return CannotOpen;
    }
    struct stat st;
    if (fstat(fd_, &st) != 0 || (std::uint64_t(st.st_size) < size_ && ftruncate(fd_, off_t(size_)) != 0)) {
        Close();
        return CannotSize;
    }
    void* view = size_ ? mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0) : nullptr;
    if (view == MAP_FAILED) {
        Close();
        return CannotMap;
    }
    view_ = static_cast<unsigned char*>(view);
    return None;
}

}  // namespace wince
