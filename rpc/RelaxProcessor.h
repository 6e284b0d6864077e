// Tells the processor that the calling thread is in a wait loop: it lets the
// other hardware thread of the core run and saves power while spinning.
#pragma once

#include <chrono>
#include <thread>

namespace Q2Q {
namespace detail {

inline void RelaxProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
  __asm__ __volatile__("yield");
#endif
}

// One step of a wait loop that backs off as it goes on: the first `spins`
// rounds spin, the next `yields` give the processor away, and later rounds
// sleep for `nap`, so a long wait costs no processor time.
inline void BackOff(unsigned round, unsigned spins, unsigned yields, std::chrono::microseconds nap) {
  if (round < spins)
    RelaxProcessor();
  else if (round < spins + yields)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(nap);
}

}  // namespace detail
}  // namespace Q2Q
