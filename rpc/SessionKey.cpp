/*
 * Holds the key a peer must present, as raw bytes that are either complete or empty, where empty
 * means no key. ForServer settles one key per process, from the environment or newly generated,
 * and the hex form carries it through the environment.
 */
#include "rpc/SessionKey.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <sys/random.h>

namespace Q2Q {

const char* const SessionKey::EnvironmentVariable = "KAVENO_Q2Q_SESSION_KEY";

const SessionKey& SessionKey::ForServer() {
  static std::once_flag once;
  static SessionKey key;
  std::call_once(once, [] {
    key = FromEnvironment();
    if (key.Empty()) {
      // Published in the environment, so that child processes started later inherit the same key.
      key = Generate();
      ::setenv(EnvironmentVariable, key.ToHex().c_str(), 1);
    }
  });
  return key;
}

SessionKey SessionKey::FromEnvironment() {
  const char* hex = std::getenv(EnvironmentVariable);
  return hex ? FromHex(hex) : SessionKey();
}

SessionKey SessionKey::Generate() {
  SessionKey key;
  key.m_bytes.resize(Size);
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked for, so the loop goes on behind those already
  // filled.
  while (filled < Size) {
    const ssize_t got = ::getrandom(key.m_bytes.data() + filled, Size - filled, 0);
    if (got < 0) throw std::runtime_error("Q2Q: no random source for the session key");
    filled += static_cast<std::size_t>(got);
  }
  return key;
}

SessionKey SessionKey::FromHex(const std::string& hex) {
  SessionKey key;
  if (hex.size() != 2 * Size) return key;
  for (std::size_t i = 0; i < Size; ++i) {
    unsigned value = 0;
    for (std::size_t j = 0; j < 2; ++j) {
      const char c = hex[2 * i + j];
      unsigned digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<unsigned>(c - 'A' + 10);
      else
        return SessionKey();
      // The high digit comes first: "a7" gives 10, then 10 * 16 + 7 = 167.
      value = value * 16 + digit;
    }
    key.m_bytes.push_back(static_cast<unsigned char>(value));
  }
  return key;
}

std::string SessionKey::ToHex() const {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : m_bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 0x0F];
  }
  return hex;
}

bool SessionKey::Matches(const unsigned char* bytes, std::size_t count) const {
  // An empty key matches nothing, not even zero bytes.
  if (m_bytes.empty() || count != m_bytes.size()) return false;
  unsigned char difference = 0;
  // Differences are gathered without an early exit, so the time taken does not tell where the
  // first wrong byte is.
  for (std::size_t i = 0; i < count; ++i) difference |= static_cast<unsigned char>(m_bytes[i] ^ bytes[i]);
  return difference == 0;
}

}  // namespace Q2Q
