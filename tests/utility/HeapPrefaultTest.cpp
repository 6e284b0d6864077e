/*
 * Measures whether HeapPrefault maps in heap pages ahead of use and leaves the heap intact. The
 * tests hold a prefault object while or before MakeBlocks fills many small blocks, then look at
 * the thread's page faults or at the words written. GetBytes tells how much was readied, and zero
 * means the request was too small or the heap is not handled.
 */
#include "utility/HeapPrefault.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using KPN::Utility::HeapPrefault;

// The sanitizers bring heaps of their own, which are not readied.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool PlainHeap = false;
#else
constexpr bool PlainHeap = true;
#endif

// Counts the minor faults of the calling thread alone, so faults of other threads do not enter. A
// failed query gives 0.
long ThreadPageFaults() {
  struct rusage usage;
  return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_minflt : 0;
}

// Small blocks, each written through, as a load makes them.
std::vector<std::unique_ptr<std::uint64_t[]>> MakeBlocks(std::size_t bytes, std::uint64_t seed) {
  constexpr std::size_t words = 8;
  std::vector<std::unique_ptr<std::uint64_t[]>> blocks;
  // Each block has 64 bytes, so 8 MiB makes 131,072 blocks. Reserving first keeps the pointer
  // array from growing, and faulting, in the loop.
  blocks.reserve(bytes / (words * sizeof(std::uint64_t)));
  for (std::size_t i = 0; i < blocks.capacity(); ++i) {
    blocks.emplace_back(new std::uint64_t[words]);
    for (std::size_t w = 0; w < words; ++w) blocks.back()[w] = seed + i * words + w;
  }
  return blocks;
}

TEST(HeapPrefault, TheCallersNextAllocationsFindTheirPagesMappedIn) {
  constexpr std::size_t bytes = 16u << 20;
  {
    HeapPrefault prefault(bytes);
    if (!PlainHeap && prefault.GetBytes() == 0) GTEST_SKIP() << "this heap is not readied";
    EXPECT_GE(prefault.GetBytes(), bytes - 8192);
    prefault.Finish();
  }
  const long before = ThreadPageFaults();
  const auto blocks = MakeBlocks(bytes / 2, 1);
  const long faults = ThreadPageFaults() - before;
  // Without it, about one fault per 4 KiB page: 2,048 and more.
  EXPECT_LT(faults, 200) << blocks.size() << " blocks";
}

TEST(HeapPrefault, WhatTheCallerWritesWhileThePagesAreMappedInStays) {
  for (std::uint64_t round = 0; round < 3; ++round) {
    // Declared outside the inner scope so that the blocks outlive the prefault object and are
    // checked after its destructor.
    std::vector<std::unique_ptr<std::uint64_t[]>> blocks;
    {
      const HeapPrefault prefault(24u << 20);
      // 20 MiB holds 2,621,440 words, well below 2^32, so no two rounds write the same value.
      blocks = MakeBlocks(20u << 20, round << 32);
    }
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i)
      for (std::size_t w = 0; w < 8; ++w) wrong += blocks[i][w] != (round << 32) + i * 8 + w;
    EXPECT_EQ(0u, wrong) << "round " << round;
  }
}

TEST(HeapPrefault, SmallAndEmptyRequestsReadyNothing) {
  // 320 KiB: what a project of 1,000 tags asks for.
  for (const std::size_t bytes :
       {std::size_t(0), std::size_t(1), std::size_t(4096), std::size_t(320) << 10, HeapPrefault::MinBytes - 1}) {
    const HeapPrefault prefault(bytes);
    EXPECT_EQ(0u, prefault.GetBytes()) << bytes;
  }
  // More than the most is the most.
  const HeapPrefault large(std::size_t(1) << 40);
  EXPECT_LE(large.GetBytes(), HeapPrefault::MaxBytes);
}

}  // namespace
