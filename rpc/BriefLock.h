// A mutex for sections that last a few dozen nanoseconds and are taken by
// two threads at high rates: a thread that finds it held first retries for a
// moment on the processor instead of going to sleep at once, which would cost
// both threads a trip through the scheduler.
#pragma once

#include <pthread.h>

namespace Q2Q {
namespace detail {

class BriefLock {
public:
    BriefLock()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
#ifdef PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
#endif
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~BriefLock() { pthread_mutex_destroy(&mutex_); }
    BriefLock(const BriefLock&) = delete;
    BriefLock& operator=(const BriefLock&) = delete;

    void lock() { pthread_mutex_lock(&mutex_); }
    void unlock() { pthread_mutex_unlock(&mutex_); }
    bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }

private:
    pthread_mutex_t mutex_;
};

} // namespace detail
} // namespace Q2Q
