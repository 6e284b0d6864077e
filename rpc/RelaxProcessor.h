// Tells the processor that the calling thread is in a wait loop: it lets the
// other hardware thread of the core run and saves power while spinning.
#pragma once

namespace Q2Q {
namespace detail {

inline void RelaxProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

} // namespace detail
} // namespace Q2Q
