#include "platform/wince/HostSemaphore.h"

#include <fcntl.h>
#include <semaphore.h>

#include <cerrno>

namespace wince {

namespace {

sem_t* AsSemaphore(void* handle) { return static_cast<sem_t*>(handle); }

}  // namespace

HostSemaphore::~HostSemaphore() { Close(); }

bool HostSemaphore::Open(const std::string& name, unsigned initialCount)
{
    Close();
    sem_t* semaphore = sem_open(name.c_str(), O_CREAT, 0600, initialCount);
    if (semaphore == SEM_FAILED) return false;
    handle_ = semaphore;
    return true;
}

void HostSemaphore::Close()
{
    if (handle_) sem_close(AsSemaphore(handle_));
    handle_ = nullptr;
}

void HostSemaphore::Post()
{
    if (handle_) sem_post(AsSemaphore(handle_));
}

bool HostSemaphore::Wait()
{
    if (!handle_) return false;
    while (sem_wait(AsSemaphore(handle_)) != 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace wince
