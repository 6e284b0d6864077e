#pragma once
// Readies heap memory for a burst of small allocations that the calling
// thread is about to make (a project load): the heap is grown by that many
// bytes at once, and threads of their own map the new pages in while the
// caller goes on, so that the caller does not take a page fault at the
// first touch of each page. The contents of the memory stay as they are,
// so the caller may use it meanwhile.
//
// Works with the C library's heap on Linux (glibc); elsewhere it does
// nothing and the caller's first touches map the pages in as before.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace KPN {
namespace Utility {

class HeapPrefault {
 public:
  // Up to `bytes` (at most MaxBytes) of the calling thread's heap.
  explicit HeapPrefault(std::size_t bytes);
  // Stops the mapping (after the page being mapped) and waits for it.
  ~HeapPrefault();
  // Waits until every page is mapped in.
  void Finish();
  HeapPrefault(const HeapPrefault&) = delete;
  HeapPrefault& operator=(const HeapPrefault&) = delete;

  // The most one HeapPrefault readies: the C library keeps a block given
  // back in its heap only below 32 MiB.
  static constexpr std::size_t MaxBytes = std::size_t(30) << 20;
  // The least it readies: below it the caller's own first touches cost
  // less than starting and ending the threads that would map the pages
  // (a small project's load paid more for them than for its faults).
  static constexpr std::size_t MinBytes = std::size_t(1) << 20;

  // The bytes being readied: 0 where nothing is (fewer than MinBytes, or no room
  // could be set aside in the heap, or not on this system).
  std::size_t GetBytes() const { return m_bytes; }

 private:
  std::size_t m_bytes = 0;
  // The threads that map the pages in, and the pages they take a run of
  // at a time.
  static constexpr unsigned MapperCount = 3;
  static constexpr std::size_t RunPages = 16;

  std::atomic<bool> m_stop{false};
  std::atomic<std::uintptr_t> m_next{0};
  std::thread m_mappers[MapperCount];
};

}  // namespace Utility
}  // namespace KPN
