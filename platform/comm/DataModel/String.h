// A PLC string datum: UTF-8 text with the encoding and the maximum length
// (in bytes of that encoding) that the PLC variable has.
#pragma once

#include "platform/comm/DataModel/StrEncoding.h"

#include <string>
#include <vector>

namespace DataModel {

class String {
 public:
  String();
  String(StrEncoding::Type encoding, unsigned capacity, const std::string& text);
  String(const String&) = default;
  String& operator=(const String&) = default;
  // Replaces the text only; encoding, capacity and mode stay.
  String& operator=(const std::string& text);
  ~String() = default;

  const std::string& GetText() const { return m_Text; }
  StrEncoding::Type GetEncoding() const { return m_Encoding; }
  unsigned GetCapacity() const { return m_Capacity; }
  int GetMode() const { return m_Mode; }
  void SetMode(int mode) { m_Mode = mode; }

  // The text in the string's own encoding, cut or padded with zero bytes
  // to the capacity. Characters the encoding cannot hold become '?'.
  std::vector<unsigned char> GetBytes() const;
  // Takes text in the string's own encoding; it ends at the first zero
  // character. Returns false (text unchanged) when it cannot be decoded.
  bool SetBytes(const unsigned char* bytes, std::size_t count);

  // Cuts the text, at a character boundary, so that it takes at most the
  // capacity in its encoding. A capacity of 0 means no limit.
  void FitToCapacity();

  // Same datum: strings compare by their text.
  bool operator==(const String& other) const { return m_Text == other.m_Text; }
  bool operator!=(const String& other) const { return !(*this == other); }

 private:
  StrEncoding::Type m_Encoding;
  unsigned m_Capacity;
  int m_Mode;
  std::string m_Text;
};

}  // namespace DataModel
