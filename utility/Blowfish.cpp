#include "utility/Blowfish.h"

// The low-level Blowfish calls give the block word order that stored
// passwords depend on, which the high-level cipher interface does not.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <string>

namespace KPN {
namespace Utility {

struct Blowfish::Key {
  BF_KEY schedule;
};

namespace {

uint32_t ReadLittleEndian(const unsigned char* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void WriteLittleEndian(uint32_t value, unsigned char* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

BlowfishKeyError::BlowfishKeyError(size_t keyLength)
    : std::invalid_argument("Blowfish key of " + std::to_string(keyLength) + " bytes; 1 to 56 bytes are accepted"),
      m_keyLength(keyLength) {}

Blowfish::Blowfish(const unsigned char* key, size_t keyLength) : m_key(new Key) {
  // Without key bytes the schedule has nothing to cycle through.
  if (keyLength == 0 || key == nullptr || keyLength > kMaxKeyLength) throw BlowfishKeyError(keyLength);
  BF_set_key(&m_key->schedule, static_cast<int>(keyLength), key);
}

Blowfish::~Blowfish() = default;

std::vector<unsigned char> Blowfish::EncipherBuffer(const unsigned char* data, size_t length) const {
  if (length == 0 || data == nullptr) return {};
  std::vector<unsigned char> out(data, data + length);
  out.resize((length + 7) / 8 * 8, static_cast<unsigned char>(data[length - 1] ^ 0xCC));
  for (size_t block = 0; block < out.size(); block += 8) {
    BF_LONG halves[2] = {ReadLittleEndian(&out[block]), ReadLittleEndian(&out[block + 4])};
    BF_encrypt(halves, &m_key->schedule);
    WriteLittleEndian(halves[0], &out[block]);
    WriteLittleEndian(halves[1], &out[block + 4]);
  }
  return out;
}

}  // namespace Utility
}  // namespace KPN
