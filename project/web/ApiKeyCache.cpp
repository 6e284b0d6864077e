/*
 * Reduces a name and key to an HMAC digest and keeps a bounded list of digests, each with a copy
 * of the profile it matched. Confirms and Remember both compute the digest before taking the lock,
 * which then guards the entries and the use counter. The counter advances with each confirmed or
 * remembered entry, and its stamps decide which entry is replaced. Digests, salts and hashes are
 * wiped before their entries are dropped or overwritten.
 */
#include "project/web/ApiKeyCache.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>

namespace WebInterface {

namespace {

void Cleanse(HypProfile& profile) {
  OPENSSL_cleanse(profile.salt.data(), profile.salt.size());
  OPENSSL_cleanse(profile.keyHash.data(), profile.keyHash.size());
}

// The keyed HMAC under a new random secret; null when none could be made.
EVP_MAC_CTX* MakeKeyed() {
  std::uint8_t secret[32];
  if (RAND_priv_bytes(secret, sizeof secret) != 1) return nullptr;
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
  EVP_MAC_CTX* keyed = mac ? EVP_MAC_CTX_new(mac) : nullptr;
  // The context holds its own reference to the algorithm, so this one can be released at once; a
  // null pointer is accepted.
  EVP_MAC_free(mac);
  char digest[] = OSSL_DIGEST_NAME_SHA2_256;
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  if (keyed && EVP_MAC_init(keyed, secret, sizeof secret, params) != 1) {
    EVP_MAC_CTX_free(keyed);
    keyed = nullptr;
  }
  // The context keeps its own keyed state, so the stack copy is wiped whether or not the setup
  // succeeded.
  OPENSSL_cleanse(secret, sizeof secret);
  return keyed;
}

}  // namespace

// Reserving the full capacity means the entries never move on insertion, which would leave unwiped
// digests in freed memory.
ApiKeyCache::ApiKeyCache(std::size_t capacity) : m_capacity(capacity) { m_entries.reserve(m_capacity); }

EVP_MAC_CTX* ApiKeyCache::Keyed() const {
  // Made at the first key, not with the project: the random generator's
  // start costs milliseconds that a project without clients never needs.
  std::call_once(m_made, [this] {
    if (m_capacity != 0) m_keyed = MakeKeyed();
  });
  return m_keyed;
}

ApiKeyCache::~ApiKeyCache() {
  Clear();
  EVP_MAC_CTX_free(m_keyed);
}

bool ApiKeyCache::DigestOf(const std::string& name, const std::string& key, Digest& digest) const {
  EVP_MAC_CTX* keyed = Keyed();
  if (!keyed) return false;
  // The name's length first: no other name and key give the same input.
  const std::uint64_t length = name.size();
  std::uint8_t prefix[8];
  // Big-endian length: for the name "ab" the prefix is seven zero bytes and a 2, so "ab" with "c"
  // differs from "a" with "bc".
  for (int i = 0; i < 8; ++i) prefix[i] = std::uint8_t(length >> (56 - 8 * i));
  // Each call works on a duplicate, so the shared context stays as keyed and threads can use it
  // without the lock.
  EVP_MAC_CTX* mac = EVP_MAC_CTX_dup(keyed);
  std::size_t written = 0;
  const bool ok = mac && EVP_MAC_update(mac, prefix, sizeof prefix) == 1 &&
                  EVP_MAC_update(mac, reinterpret_cast<const unsigned char*>(name.data()), name.size()) == 1 &&
                  EVP_MAC_update(mac, reinterpret_cast<const unsigned char*>(key.data()), key.size()) == 1 &&
                  EVP_MAC_final(mac, digest.data(), &written, digest.size()) == 1 && written == digest.size();
  EVP_MAC_CTX_free(mac);
  return ok;
}

bool ApiKeyCache::Confirms(const std::string& name, const std::string& key, const HypProfile& profile) const {
  Digest digest;
  if (!DigestOf(name, key, digest)) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  // No early exit: how long the search takes says nothing of where, or
  // whether, the digest was found.
  Entry* found = nullptr;
  for (Entry& entry : m_entries)
    if (CRYPTO_memcmp(entry.digest.data(), digest.data(), digest.size()) == 0) found = &entry;
  OPENSSL_cleanse(digest.data(), digest.size());
  // A digest match alone is not enough: if the profile's salt or hash has changed since, the key
  // must go through the full derivation again.
  if (!found || found->profile.index != profile.index || found->profile.salt != profile.salt ||
      found->profile.keyHash != profile.keyHash)
    return false;
  found->lastUse = ++m_clock;
  return true;
}

void ApiKeyCache::Remember(const std::string& name, const std::string& key, const HypProfile& profile) {
  Digest digest;
  if (!DigestOf(name, key, digest)) return;
  std::lock_guard<std::mutex> guard(m_lock);
  auto slot = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
    return CRYPTO_memcmp(entry.digest.data(), digest.data(), digest.size()) == 0;
  });
  // Reuses the entry with the same digest, else appends, else takes the lowest stamp: of 5, 3 and
  // 9 the entry with 3 goes. A capacity of zero never gets here, because no keyed context is made
  // and DigestOf fails.
  if (slot == m_entries.end() && m_entries.size() < m_capacity)
    slot = m_entries.insert(m_entries.end(), Entry{});
  else if (slot == m_entries.end())
    slot = std::min_element(m_entries.begin(), m_entries.end(),
                            [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
  // Wiped before the assignment, which may release or only partly overwrite the old buffers.
  Cleanse(slot->profile);
  slot->digest = digest;
  slot->profile = profile;
  slot->lastUse = ++m_clock;
  OPENSSL_cleanse(digest.data(), digest.size());
}

void ApiKeyCache::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  for (Entry& entry : m_entries) {
    OPENSSL_cleanse(entry.digest.data(), entry.digest.size());
    Cleanse(entry.profile);
  }
  m_entries.clear();
}

std::size_t ApiKeyCache::Size() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_entries.size();
}

}  // namespace WebInterface
