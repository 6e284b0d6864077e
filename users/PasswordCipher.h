// Turns a password into the 20-byte block a user record stores: one of two
// configured 16-character texts, enciphered with Blowfish keyed by the
// password. The password itself is never kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Usermanagement {

typedef std::array<uint8_t, 20> PasswordBlock;

// The two texts that the password encoding selects (0 the first, 1 the
// second). Both are settings; the first has no default, so users stored
// with encoding 0 cannot log in until it is configured.
struct PasswordTexts {
  static const char* const kDefaultSecond;
  std::string first;
  std::string second = kDefaultSecond;
};

class PasswordCipher {
 public:
  // The key is the password's UTF-16 units plus one length unit, at most
  // 56 bytes: longer passwords cannot be enciphered.
  static constexpr std::size_t kMaxUnits = 27;
  static constexpr uint32_t kUnusedEncoding = 0xFFFFFFFFu;

  static void SetTexts(const PasswordTexts& texts);
  static const PasswordTexts& GetTexts();

  // False when the encoding selects no configured 16-character text or the
  // password is too long for the key schedule.
  static bool Encipher(uint32_t encoding, const std::string& password, PasswordBlock& block);
  static bool FitsCipher(const std::string& password);
  // The first 16 bytes decide; compared in constant time.
  static bool CompareBlocks(const PasswordBlock& a, const PasswordBlock& b);
};

}  // namespace Usermanagement
