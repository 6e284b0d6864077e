#include "project/values/ValueArena.h"

#include <cstddef>
#include <cstdint>
#include <new>

void* ValueArena::AllocateInNewBlock(std::size_t size, std::size_t alignment)
{
    // operator new's blocks are aligned for every alignment up to this.
    if (alignment > alignof(std::max_align_t))
        throw std::bad_alloc();
    // A value larger than a block gets a block of its own size.
    const std::size_t bytes = size > BlockSize ? size : BlockSize;
    blocks_.reserve(blocks_.size() + 1);
    blocks_.emplace_back(static_cast<unsigned char*>(::operator new(bytes)));
    next_ = blocks_.back().get() + size;
    free_ = bytes - size;
    held_ += bytes;
    return blocks_.back().get();
}

void ValueArena::Release()
{
    blocks_.clear();
    next_ = nullptr;
    free_ = 0;
    held_ = 0;
}
