// Flattens a tag description into the addresses of its simple tags, as
// every driver keys them: array elements append "[i]", structure members
// ".name" (".#i" when the member has no name of its own). The driver says
// how an element's own address becomes its name.
#pragma once

#include "platform/comm/kq/Core/Tag/Base.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kq {
namespace detail {

class TagFlattener : public Core::Tag::DescriptionVisitor {
 public:
  typedef std::string (*KeyOf)(const TagAddressBag* bag);
  struct Entry {
    DataModel::DataAbs* data;
    std::string address;
    std::uint32_t mode;
  };

  explicit TagFlattener(KeyOf keyOf) : m_KeyOf(keyOf) {}

  std::vector<Entry> entries;

  void Flatten(const Core::Tag::Description& tag, const std::string& key) {
    if (tag.IsSimple()) {
      entries.push_back(Entry{tag.GetData(), key, tag.GetRegistrationMode()});
      return;
    }
    m_Array = false;
    tag.Accept(*this);
    const bool array = m_Array;
    for (std::size_t i = 0; i < tag.GetElementCount(); ++i) {
      const Core::Tag::Description* element = tag.GetElement(i);
      if (!element) continue;
      const std::string name = m_KeyOf(element->GetAddress());
      const std::string index = std::to_string(i);
      Flatten(*element, name.empty() ? key + (array ? "[" + index + "]" : ".#" + index) : key + "." + name);
    }
  }

 private:
  void VisitSimple(const Core::Tag::Description&) override {}
  void VisitArray(const Core::Tag::Description&) override { m_Array = true; }
  void VisitStruct(const Core::Tag::Description&) override {}
  const KeyOf m_KeyOf;
  bool m_Array = false;
};

}  // namespace detail
}  // namespace kq
