// The GUI kit's text type: UTF-8 inside, with conversions to and from the
// runtime's std::string and UTF-16 texts.
#pragma once

#include <string>

class eC_String {
 public:
  eC_String() = default;
  eC_String(const char* s) : m_text(s ? s : "") {}
  eC_String(const std::string& s) : m_text(s) {}
  eC_String(const std::u16string& s);
  eC_String(const std::u32string& s);
  explicit eC_String(int value) : m_text(std::to_string(value)) {}

  const std::string& ToUTF8() const { return m_text; }
  std::u16string ToUTF16() const;
  // Code points as UTF-32, what the font wrapper lays out.
  std::u32string ToUTF32() const;
  const char* c_str() const { return m_text.c_str(); }
  bool IsEmpty() const { return m_text.empty(); }
  // Length in code points.
  unsigned GetLength() const;
  void Clear() { m_text.clear(); }

  eC_String& operator+=(const eC_String& o) {
    m_text += o.m_text;
    return *this;
  }
  eC_String operator+(const eC_String& o) const { return eC_String(m_text + o.m_text); }
  bool operator==(const eC_String& o) const { return m_text == o.m_text; }
  bool operator!=(const eC_String& o) const { return m_text != o.m_text; }
  bool operator<(const eC_String& o) const { return m_text < o.m_text; }

 private:
  std::string m_text;
};
