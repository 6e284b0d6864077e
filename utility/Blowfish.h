// Blowfish block cipher (ECB) with which user management turns a password
// into the block it stores: the password is the key, a fixed text the data.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

namespace KPN {
namespace Utility {

// A key that is empty or longer than 56 bytes.
class BlowfishKeyError : public std::invalid_argument {
 public:
  explicit BlowfishKeyError(size_t keyLength);
  size_t KeyLength() const { return m_keyLength; }

 private:
  size_t m_keyLength;
};

class Blowfish {
 public:
  static constexpr size_t kMaxKeyLength = 56;

  // Runs the key schedule; throws BlowfishKeyError for an empty key or one
  // longer than 56 bytes.
  Blowfish(const unsigned char* key, size_t keyLength);
  ~Blowfish();
  Blowfish(const Blowfish&) = delete;
  Blowfish& operator=(const Blowfish&) = delete;

  // Enciphers each 8-byte block on its own. The result is the input length
  // rounded up to a multiple of 8; every pad byte is the last input byte
  // XOR 0xCC (20 bytes give 24). The two 32-bit halves of a block are read
  // and written least significant byte first, as stored passwords expect.
  std::vector<unsigned char> EncipherBuffer(const unsigned char* data, size_t length) const;

 private:
  struct Key;
  std::unique_ptr<Key> m_key;
};

}  // namespace Utility
}  // namespace KPN
