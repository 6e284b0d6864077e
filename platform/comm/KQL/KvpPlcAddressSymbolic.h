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

    KvpPlcAddressSymbolic(std::string name, int index) : m_Name(std::move(name)), m_Index(index) {}
    // The name is made once, here: a project builds one address per tag.
    KvpPlcAddressSymbolic(std::string_view a, std::string_view b, std::string_view c, std::string_view d, int index)
        : m_Index(index)
    {
        for (std::string_view part : {a, b, c, d}) {
            if (part.empty())
                continue;
            if (!m_Name.empty())
                m_Name += '.';
            m_Name += part;
        }
    }
    // The non-empty parts joined with ".".
    const std::string& GetName() const { return m_Name; }
    bool HasIndex() const { return m_Index != NoIndex; }
    int GetIndex() const { return m_Index; }

private:
    std::string m_Name;
    int m_Index;
};

struct KvpPlcAddressNumeric {
    std::uint16_t numbers[4] = {0, 0, 0, 0};
    std::uint8_t area = 0;
    std::string name; // the address text of the project's list
    std::string text; // the project text
};

} // namespace KQL
