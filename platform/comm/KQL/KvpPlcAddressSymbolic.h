// PLC addresses as the project gives them: symbolic (up to four name parts
// and an array index) or numeric (four numbers, an area byte and texts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace KQL {

class KvpPlcAddressSymbolic {
 public:
  static const int NoIndex = static_cast<int>(0x80000000u);

  KvpPlcAddressSymbolic(std::string name, int index) : m_Joined(std::move(name)), m_Name(m_Joined), m_Index(index) {}
  // A name of one part (the usual one) is the caller's text itself, seen
  // and not copied: a project builds one address per tag. Only a name of
  // several parts is joined, here. The texts must outlive the address.
  KvpPlcAddressSymbolic(std::string_view a, std::string_view b, std::string_view c, std::string_view d, int index)
      : m_Index(index) {
    const std::string_view parts[] = {a, b, c, d};
    std::size_t count = 0;
    for (std::string_view part : parts) {
      if (part.empty()) continue;
      if (++count == 1) {
        m_Name = part;
        continue;
      }
      if (count == 2) m_Joined.assign(m_Name);
      m_Joined += '.';
      m_Joined += part;
    }
    if (count > 1) m_Name = m_Joined;
  }
  KvpPlcAddressSymbolic(const KvpPlcAddressSymbolic& other) : m_Joined(other.m_Joined), m_Index(other.m_Index) {
    m_Name = other.m_Name.data() == other.m_Joined.data() ? std::string_view(m_Joined) : other.m_Name;
  }
  KvpPlcAddressSymbolic& operator=(const KvpPlcAddressSymbolic&) = delete;
  // The non-empty parts joined with ".".
  std::string_view GetName() const { return m_Name; }
  bool HasIndex() const { return m_Index != NoIndex; }
  int GetIndex() const { return m_Index; }

 private:
  // The name when it had to be made; empty when it is a part seen.
  std::string m_Joined;
  std::string_view m_Name;
  int m_Index;
};

struct KvpPlcAddressNumeric {
  std::uint16_t numbers[4] = {0, 0, 0, 0};
  std::uint8_t area = 0;
  std::string name;  // the address text of the project's list
  std::string text;  // the project text
};

}  // namespace KQL
