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

    KvpPlcAddressSymbolic(std::string name, int index) : m_Parts{std::move(name), "", "", ""}, m_Index(index) {}
    KvpPlcAddressSymbolic(std::string_view a, std::string_view b, std::string_view c, std::string_view d, int index)
        : m_Parts{std::string(a), std::string(b), std::string(c), std::string(d)}, m_Index(index)
    {
    }
    // The non-empty parts joined with ".".
    std::string GetName() const
    {
        std::string name;
        for (const std::string& part : m_Parts) {
            if (part.empty())
                continue;
            if (!name.empty())
                name += ".";
            name += part;
        }
        return name;
    }
    const std::string& GetPart(unsigned i) const { return m_Parts[i < 4 ? i : 3]; }
    bool HasIndex() const { return m_Index != NoIndex; }
    int GetIndex() const { return m_Index; }

private:
    std::string m_Parts[4];
    int m_Index;
};

struct KvpPlcAddressNumeric {
    std::uint16_t numbers[4] = {0, 0, 0, 0};
    std::uint8_t area = 0;
    std::string name; // the address text of the project's list
    std::string text; // the project text
};

} // namespace KQL
