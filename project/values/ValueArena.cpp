#include "project/values/ValueArena.h"

#include <cstddef>
#include <cstdint>
#include <new>

void* ValueArena::AllocateInNewBlock(std::size_t size, std::size_t alignment) {
  // operator new's blocks are aligned for every alignment up to this.
  if (alignment > alignof(std::max_align_t)) throw std::bad_alloc();
  // A value larger than a block gets a block of its own size.
  const std::size_t bytes = size > BlockSize ? size : BlockSize;
  m_blocks.reserve(m_blocks.size() + 1);
  m_blocks.emplace_back(static_cast<unsigned char*>(::operator new(bytes)));
  m_next = m_blocks.back().get() + size;
  m_free = bytes - size;
  m_held += bytes;
  return m_blocks.back().get();
}

void ValueArena::Release() {
  m_blocks.clear();
  m_next = nullptr;
  m_free = 0;
  m_held = 0;
}
