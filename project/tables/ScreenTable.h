#pragma once
// Screen names and where each screen's resource list lies, by screen id.

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <string>

namespace KPN {
namespace DeSer {
class SectionReader;
}
}  // namespace KPN

class ScreenTable {
 public:
  bool Read(KPN::DeSer::SectionReader& reader, std::uint32_t offset, std::uint16_t count);
  std::string GetName(std::uint32_t screenId) const;
  bool GetResourceList(std::uint32_t screenId, std::uint16_t& count, std::uint32_t& offset) const;
  std::size_t Size() const { return m_screens.size(); }

 private:
  struct Screen {
    std::string name;
    std::uint16_t resourceCount;
    std::uint32_t resourceOffset;
  };
  boost::unordered_map<std::uint32_t, Screen> m_screens;
};
