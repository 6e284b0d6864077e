// A hash table of small, trivially copyable entries kept in one array
// (open addressing with linear probing, a power-of-two capacity, at most
// three quarters full). The simulated PLC indexes every registered tag
// twice; a node-based map would cost more per tag than the entry itself.
// Entries are added and found, never removed; the caller hashes its own
// keys, and Traits tells an empty place (static Entry Empty(), static bool
// IsEmpty(const Entry&)).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kq {
namespace Utility {

// Asks for the cache line of `address` (null: nothing) without waiting
// for it. GCC 12 drops __builtin_prefetch (and _mm_prefetch) once the
// caller is inlined, so x86 gets the instruction itself.
inline void PrefetchLine(const void* address) {
  if (!address) return;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address);
#endif
}

template <class Entry, class Traits>
class OpenHashTable {
 public:
  // The entry that `matches`, or else the empty place where an entry of
  // that hash belongs. A place filled by the caller must be announced
  // with Added before the next Probe.
  template <class Match>
  Entry& Probe(std::size_t hash, Match matches) {
    if (m_places.empty()) m_places.assign(MinCapacity, Traits::Empty());
    const std::size_t mask = m_places.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Entry& place = m_places[i];
      if (Traits::IsEmpty(place) || matches(place)) return place;
    }
  }
  // Starts loading the first place a probe of `hash` looks at, so that
  // other work can be done while it comes from memory.
  void Prefetch(std::size_t hash) const {
    if (!m_places.empty()) PrefetchLine(&m_places[hash & (m_places.size() - 1)]);
  }

  template <class Match>
  const Entry* Find(std::size_t hash, Match matches) const {
    if (m_places.empty()) return nullptr;
    const std::size_t mask = m_places.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Entry& place = m_places[i];
      if (Traits::IsEmpty(place)) return nullptr;
      if (matches(place)) return &place;
    }
  }

  // Counts the entry just stored into an empty place; grows the table
  // (rehashing every entry with `hashOf`) once it is three quarters full.
  template <class HashOf>
  void Added(HashOf hashOf) {
    if (++m_count * 4 <= m_places.size() * 3) return;
    Rehash(m_places.size() * 2, hashOf);
  }

  // Makes room for `count` entries in all, so that adding them rehashes
  // nothing: the table takes at once the size that growing entry by
  // entry would reach.
  template <class HashOf>
  void Reserve(std::size_t count, HashOf hashOf) {
    std::size_t capacity = m_places.empty() ? MinCapacity : m_places.size();
    while (count * 4 > capacity * 3) capacity *= 2;
    if (capacity != m_places.size()) Rehash(capacity, hashOf);
  }

  std::size_t Size() const { return m_count; }
  // The number of places (a power of two, or 0 before the first probe).
  std::size_t Capacity() const { return m_places.size(); }
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const Entry& entry : m_places)
      if (!Traits::IsEmpty(entry)) visit(entry);
  }

 private:
  static constexpr std::size_t MinCapacity = 16;

  template <class HashOf>
  void Rehash(std::size_t capacity, HashOf hashOf) {
    std::vector<Entry> old(capacity, Traits::Empty());
    old.swap(m_places);
    const std::size_t mask = m_places.size() - 1;
    for (const Entry& entry : old) {
      if (Traits::IsEmpty(entry)) continue;
      std::size_t i = hashOf(entry) & mask;
      while (!Traits::IsEmpty(m_places[i])) i = (i + 1) & mask;
      m_places[i] = entry;
    }
  }

  std::vector<Entry> m_places;
  std::size_t m_count = 0;
};

// A hash of an object's address, for tables of objects that are mostly
// made one after the other (the data objects of a project, at its load).
// Within each run of 4096 16-byte units the hash follows the address, so
// that objects made in a row take and are found at neighbouring places,
// cache line after cache line, instead of one place anywhere in the table
// each; the runs are scattered over the table by a multiplicative mix of
// their number. Objects 16 bytes apart or more never share a place within
// a run.
inline std::size_t AddressHash(const void* object) {
  const std::uint64_t unit = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)) >> 4;
  const std::uint64_t run = unit >> 12;
  return static_cast<std::size_t>(unit + ((run * 0x9E3779B97F4A7C15ull) >> 28));
}

// Entries that are positions in a container kept beside the table, counted
// from 1; 0 marks an empty place.
struct PositionTraits {
  static std::uint32_t Empty() { return 0; }
  static bool IsEmpty(std::uint32_t position) { return position == 0; }
};

}  // namespace Utility
}  // namespace kq
