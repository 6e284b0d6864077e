#pragma once
// Remembers which API keys were already found to match a profile, so that a
// client sending its key with every request pays the slow key derivation
// once. An entry is found by an HMAC-SHA256 of the profile name and the key
// under a random secret that lives only in this object, never by the key
// itself; only keys that matched are remembered, so a wrong key always goes
// through the full derivation. Safe to use from several threads.

#include "project/web/HypTagTree.h"

#include <openssl/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace WebInterface {

class ApiKeyCache {
 public:
  static constexpr std::size_t DefaultCapacity = 64;

  explicit ApiKeyCache(std::size_t capacity = DefaultCapacity);
  ~ApiKeyCache();
  ApiKeyCache(const ApiKeyCache&) = delete;
  ApiKeyCache& operator=(const ApiKeyCache&) = delete;

  // True when this name and key were remembered as matching exactly this
  // profile (the same index, salt and hash). Every entry is compared, each
  // in constant time.
  bool Confirms(const std::string& name, const std::string& key, const HypProfile& profile) const;
  // Remembers a name and key that matched the profile; the entry used
  // longest ago makes room when the cache is full.
  void Remember(const std::string& name, const std::string& key, const HypProfile& profile);
  // Forgets every entry (the profiles changed).
  void Clear();
  std::size_t Size() const;
  std::size_t Capacity() const { return m_capacity; }

 private:
  using Digest = std::array<std::uint8_t, 32>;
  struct Entry {
    Digest digest;
    HypProfile profile;
    std::uint64_t lastUse;
  };

  bool DigestOf(const std::string& name, const std::string& key, Digest& digest) const;
  // The HMAC keyed with this object's secret, made at the first use.
  EVP_MAC_CTX* Keyed() const;

  const std::size_t m_capacity;
  mutable std::once_flag m_made;
  // Null before the first use, and when no secret could be made: nothing
  // is remembered then.
  mutable EVP_MAC_CTX* m_keyed = nullptr;
  mutable std::mutex m_lock;
  mutable std::vector<Entry> m_entries;
  mutable std::uint64_t m_clock = 0;
};

}  // namespace WebInterface
