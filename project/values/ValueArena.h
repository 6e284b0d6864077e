#pragma once
// Memory for the values a project load makes: blocks of a few kilobytes in
// which the values lie one after the other, one allocation per block
// instead of one per tag. Each value is destroyed in place by its owner
// (KPN::Utility::OptionalOwner::InPlace); the arena frees only the memory,
// so it must outlive every value made in it.

#include "project/values/OptionalOwner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class ValueArena {
 public:
  ValueArena() = default;
  ValueArena(const ValueArena&) = delete;
  ValueArena& operator=(const ValueArena&) = delete;

  // A V made in the arena, owned in place by the reference returned.
  template <class V, class... Args>
  KPN::Utility::OptionalOwner<V> Make(Args&&... args) {
    static_assert((alignof(V) & (alignof(V) - 1)) == 0, "alignments are powers of two");
    void* memory = Allocate(sizeof(V), alignof(V));
    // A constructor that throws leaves its room unused.
    return KPN::Utility::OptionalOwner<V>::InPlace(new (memory) V(std::forward<Args>(args)...));
  }

  // Gives every block back. Only when no value made in the arena lives.
  void Release();
  // The bytes of all blocks.
  std::size_t GetHeld() const { return m_held; }

  // A block's size: small enough that the last one's unused end is a few
  // bytes per tag of a small project, large enough that a block serves a
  // few hundred values.
  static constexpr std::size_t BlockSize = 16 * 1024;

 private:
  // Room for `size` bytes at `alignment` (a power of two, at most that of
  // std::max_align_t), the next block begun where the current one ends.
  void* Allocate(std::size_t size, std::size_t alignment) {
    static_assert(sizeof(std::uintptr_t) >= sizeof(void*), "addresses fit a number");
    const std::size_t skip = (0 - reinterpret_cast<std::uintptr_t>(m_next)) & (alignment - 1);
    if (alignment > alignof(std::max_align_t) || skip + size > m_free) return AllocateInNewBlock(size, alignment);
    void* at = m_next + skip;
    m_next += skip + size;
    m_free -= skip + size;
    return at;
  }
  void* AllocateInNewBlock(std::size_t size, std::size_t alignment);

  struct FreeBlock {
    void operator()(unsigned char* block) const { ::operator delete(block); }
  };
  std::vector<std::unique_ptr<unsigned char, FreeBlock>> m_blocks;
  unsigned char* m_next = nullptr;
  std::size_t m_free = 0;
  std::size_t m_held = 0;
};

// Makes a V in the arena when there is one, on the heap otherwise.
template <class V, class... Args>
KPN::Utility::OptionalOwner<V> MakeValue(ValueArena* arena, Args&&... args) {
  if (arena) return arena->Make<V>(std::forward<Args>(args)...);
  return KPN::Utility::OptionalOwner<V>::Own(new V(std::forward<Args>(args)...));
}
