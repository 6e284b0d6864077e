/*
 * Builds the Blowfish key from the password and enciphers the configured text that the encoding
 * selects. Verifying means enciphering the typed password again and comparing blocks, so both
 * sides need the same texts.
 */
#include "users/PasswordCipher.h"

#include "utility/Blowfish.h"
#include "utility/Charset.h"

#include <openssl/crypto.h>

#include <vector>

namespace Usermanagement {

const char* const PasswordTexts::kDefaultSecond = "Delta-Rm71-53&=6";

namespace {

PasswordTexts& Texts() {
  static PasswordTexts texts;
  return texts;
}

// Overwrites what held key material before it is freed.
void Wipe(std::vector<unsigned char>& bytes) { OPENSSL_cleanse(bytes.data(), bytes.size()); }

}  // namespace

void PasswordCipher::SetTexts(const PasswordTexts& texts) { Texts() = texts; }

const PasswordTexts& PasswordCipher::GetTexts() { return Texts(); }

bool PasswordCipher::FitsCipher(const std::string& password) {
  return KPN::Utility::ToUtf16(password).size() <= kMaxUnits;
}

bool PasswordCipher::Encipher(uint32_t encoding, const std::string& password, PasswordBlock& block) {
  // Encodings other than 0 and 1, kUnusedEncoding among them, select no text and fail.
  const std::string* text = encoding == 0 ? &Texts().first : encoding == 1 ? &Texts().second : nullptr;
  if (!text || text->size() != 16) return false;
  std::u16string units = KPN::Utility::ToUtf16(password);
  if (units.size() > kMaxUnits) return false;
  // The added unit is the password's length in bytes: three characters of one unit each append 6
  // and give an 8-byte key, and 27 units reach the limit of 56.
  units.push_back(char16_t((2 * units.size()) & 0xFFFF));
  std::vector<unsigned char> key;
  // With the full size reserved the bytes never move to another buffer, so Wipe reaches the only
  // one the key has used.
  key.reserve(2 * units.size());
  for (char16_t unit : units) {
    key.push_back(static_cast<unsigned char>(unit & 0xFF));
    key.push_back(static_cast<unsigned char>(unit >> 8));
  }
  // The text fills 16 bytes; the last four stay zero.
  unsigned char plain[20] = {};
  for (std::size_t i = 0; i < 16; ++i) plain[i] = static_cast<unsigned char>((*text)[i]);
  try {
    KPN::Utility::Blowfish cipher(key.data(), key.size());
    std::vector<unsigned char> out = cipher.EncipherBuffer(plain, sizeof plain);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = out[i];
    Wipe(out);
  } catch (const KPN::Utility::BlowfishKeyError&) {
    Wipe(key);
    return false;
  }
  Wipe(key);
  return true;
}

bool PasswordCipher::CompareBlocks(const PasswordBlock& a, const PasswordBlock& b) {
  return CRYPTO_memcmp(a.data(), b.data(), 16) == 0;
}

}  // namespace Usermanagement
