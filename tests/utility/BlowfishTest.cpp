#include "utility/Blowfish.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KPN::Utility::Blowfish;
using KPN::Utility::BlowfishKeyError;

namespace {

std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back((unsigned char)std::stoul(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The published vectors write each block as two big-endian words; blocks here
// hold their words least significant byte first.
std::vector<unsigned char> WordsSwapped(const std::string& hex) {
  std::vector<unsigned char> bytes = FromHex(hex);
  for (size_t word = 0; word + 4 <= bytes.size(); word += 4) {
    std::swap(bytes[word], bytes[word + 3]);
    std::swap(bytes[word + 1], bytes[word + 2]);
  }
  return bytes;
}

std::vector<unsigned char> Encipher(const std::vector<unsigned char>& key, const std::vector<unsigned char>& data) {
  Blowfish cipher(key.data(), key.size());
  return cipher.EncipherBuffer(data.data(), data.size());
}

}  // namespace

TEST(Blowfish, PublishedVectorsInStoredWordOrder) {
  EXPECT_EQ(Encipher(FromHex("0000000000000000"), FromHex("0000000000000000")), FromHex("4597f94e78dd9861"));
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Encipher(FromHex(c.key), WordsSwapped(c.plain)), WordsSwapped(c.cipher)) << c.key;
}

TEST(Blowfish, PadsTwentyBytesToTwentyFour) {
  const std::vector<unsigned char> key = {'p', 0, 'w', 0, 4, 0};
  std::vector<unsigned char> data(20);
  for (size_t i = 0; i < 16; ++i) data[i] = (unsigned char)('A' + i);
  data[19] = 0x12;

  const std::vector<unsigned char> out = Encipher(key, data);
  ASSERT_EQ(out.size(), 24u);
  // The first two blocks are enciphered on their own, as in ECB.
  EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + 16),
            Encipher(key, std::vector<unsigned char>(data.begin(), data.begin() + 16)));
  // The last block is the last four bytes followed by four pad bytes.
  std::vector<unsigned char> last(data.begin() + 16, data.end());
  last.resize(8, 0x12 ^ 0xCC);
  EXPECT_EQ(std::vector<unsigned char>(out.begin() + 16, out.end()), Encipher(key, last));
}

TEST(Blowfish, WholeBlocksAreNotPadded) {
  const std::vector<unsigned char> key = {1, 2, 3};
  EXPECT_EQ(Encipher(key, std::vector<unsigned char>(16, 7)).size(), 16u);
  EXPECT_EQ(Encipher(key, std::vector<unsigned char>(1, 7)).size(), 8u);
  EXPECT_TRUE(Encipher(key, {}).empty());
}

TEST(Blowfish, KeyLengths) {
  const std::vector<unsigned char> key(57, 0x5A);
  EXPECT_NO_THROW(Blowfish(key.data(), 56));
  EXPECT_NO_THROW(Blowfish(key.data(), 1));
  try {
    Blowfish tooLong(key.data(), 57);
    FAIL() << "a 57-byte key was accepted";
  } catch (const BlowfishKeyError& e) {
    EXPECT_EQ(e.KeyLength(), 57u);
  }
  EXPECT_THROW(Blowfish(key.data(), 0), BlowfishKeyError);
  EXPECT_THROW(Blowfish(nullptr, 8), BlowfishKeyError);
}

TEST(Blowfish, DifferentKeysGiveDifferentBlocks) {
  const std::vector<unsigned char> data(20, 0x41);
  EXPECT_NE(Encipher({'a', 0, 2, 0}, data), Encipher({'b', 0, 2, 0}, data));
}
