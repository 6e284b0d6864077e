#include "utility/HeapPrefault.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#if defined(__linux__) && defined(__GLIBC__)
#include <unistd.h>
#define KAVENO_HEAP_PREFAULT 1
#endif

namespace KPN {
namespace Utility {

HeapPrefault::HeapPrefault(std::size_t bytes) {
#ifdef KAVENO_HEAP_PREFAULT
  bytes = std::min(bytes, MaxBytes);
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  if (bytes < MinBytes || bytes < 4 * page) return;
  // A block this large is mapped on its own at first. Given back, it
  // raises the size from which the heap maps blocks on their own above
  // it (the C library's own adjustment, up to 32 MiB), so that the same
  // block asked for again comes from the heap itself, which grows by it.
  // Given back in turn, it stays in the heap (which is trimmed only
  // beyond twice that size) and serves the allocations that follow.
  // (Kept in a volatile, or the compiler drops an allocation that is
  // only given back.)
  void* volatile once = std::malloc(bytes);
  std::free(once);
  void* block = std::malloc(bytes);
  if (!block) return;
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block), end = begin + bytes;
  // A block mapped on its own after all (the heap could not grow, or its
  // settings were changed) is unmapped when it is given back: nothing to do.
  const bool inHeap = end <= reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::free(block);
  if (!inHeap) return;
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1), last = end & ~(page - 1);
  const std::size_t length = last - first;
  {
    // Each page is mapped in by its own write fault: an atomic
    // read-and-write of its first byte that leaves the byte as it was
    // (the caller may be using it already). A fault holds the heap's
    // own mapping (older kernels: the whole memory map, for a moment
    // only). Asking the kernel to map a range in at once
    // (madvise) holds the process's memory map instead, call after
    // call, and the caller, whenever it changes that map (a thread's
    // stack, a shared block, a file mapped in), waits milliseconds for
    // its turn each time. (Volatile, so that the compiler keeps a write
    // that changes nothing.)
    // Several mappers share the range a run of pages at a time, in
    // address order: the caller's allocations go up the same range
    // from its beginning, and one mapper alone, at a fault at a time,
    // fell behind them, so that the caller took the faults at the
    // front itself. Together they keep ahead.
    m_next = first;
    const auto map = [this, first, length, page] {
      const std::uintptr_t limit = first + length, run = RunPages * page;
      for (;;) {
        const std::uintptr_t from = m_next.fetch_add(run, std::memory_order_relaxed);
        if (from >= limit) return;
        for (std::uintptr_t at = from; at < std::min(from + run, limit); at += page) {
          if (m_stop.load(std::memory_order_relaxed)) return;
          __atomic_fetch_or(reinterpret_cast<volatile unsigned char*>(at), 0, __ATOMIC_RELAXED);
        }
      }
    };
    for (unsigned i = 0; i < MapperCount; ++i) {
      try {
        m_mappers[i] = std::thread(map);
      } catch (const std::system_error&) {
        // Fewer threads to spare: those started share the range,
        // and with none the caller maps its pages in itself.
        if (i == 0) return;
        break;
      }
    }
  }
  m_bytes = length;
#else
  (void)bytes;
#endif
}

void HeapPrefault::Finish() {
  for (std::thread& mapper : m_mappers)
    if (mapper.joinable()) mapper.join();
}

HeapPrefault::~HeapPrefault() {
  // What is not mapped in yet is left to the first touches.
  m_stop = true;
  Finish();
}

}  // namespace Utility
}  // namespace KPN
