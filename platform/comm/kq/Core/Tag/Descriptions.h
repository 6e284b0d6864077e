// The three concrete tag descriptions: simple, array and structure.
#pragma once

#include "platform/comm/kq/Core/Tag/Base.h"

#include <memory>
#include <vector>

namespace kq {
namespace Core {
namespace Tag {

// Holds the data object by plain pointer and does not delete it, so that object has to outlive
// this description and its clones.
class SimpleTag : public Description {
 public:
  SimpleTag(DataModel::DataAbs* data, const boost::shared_ptr<TagAddressBag>& address, std::uint32_t mode,
            std::uint16_t lifeTimeCycle)
      : m_Data(data), m_Address(address), m_Mode(mode), m_LifeTimeCycle(lifeTimeCycle) {}
  DataModel::DataAbs* GetData() const override { return m_Data; }
  const TagAddressBag* GetAddress() const override { return m_Address.get(); }
  boost::shared_ptr<TagAddressBag> GetAddressShared() const override { return m_Address; }
  std::uint32_t GetRegistrationMode() const override { return m_Mode; }
  std::uint16_t GetLifeTimeCycle() const override { return m_LifeTimeCycle; }
  std::size_t GetBufferSize() const override {
    std::size_t bits = 0;
    // Without a data object the size stays 0 bits.
    if (m_Data) m_Data->GetBufferSize(bits);
    return bits;
  }
  bool IsSimple() const override { return true; }
  void Accept(DescriptionVisitor& visitor) const override { visitor.VisitSimple(*this); }
  // The copy is shallow: clone and original point to the same data object and share one address
  // bag, but each has its own mode and cycle. A later SetLifeTimeCycle on one leaves the other as
  // it was.
  SimpleTag* Clone() const override { return new SimpleTag(*this); }
  void SetLifeTimeCycle(std::uint16_t seconds) { m_LifeTimeCycle = seconds; }

 private:
  DataModel::DataAbs* m_Data;
  boost::shared_ptr<TagAddressBag> m_Address;
  std::uint32_t m_Mode;
  std::uint16_t m_LifeTimeCycle;
};

// Shared part of arrays and structures: an address and owned elements.
class CompositeTag : public Description {
 public:
  explicit CompositeTag(const boost::shared_ptr<TagAddressBag>& address) : m_Address(address) {}
  // Clones element by element through the virtual Clone, since unique_ptr elements cannot be
  // copied; nested arrays and structures are thus copied to full depth. The address bag stays
  // shared with the original.
  CompositeTag(const CompositeTag& other) : Description(), m_Address(other.m_Address) {
    for (const auto& element : other.m_Elements) m_Elements.emplace_back(element->Clone());
  }
  CompositeTag& operator=(const CompositeTag&) = delete;

  // Takes over the element.
  void Add(Description* element) { m_Elements.emplace_back(element); }

  DataModel::DataAbs* GetData() const override { return nullptr; }
  const TagAddressBag* GetAddress() const override { return m_Address.get(); }
  boost::shared_ptr<TagAddressBag> GetAddressShared() const override { return m_Address; }
  std::uint32_t GetRegistrationMode() const override { return 0; }
  std::uint16_t GetLifeTimeCycle() const override {
    // The first element speaks for the whole: with elements of 2 and 5 seconds the result is 2.
    // Without elements it is 0.
    return m_Elements.empty() ? 0 : m_Elements.front()->GetLifeTimeCycle();
  }
  std::size_t GetBufferSize() const override {
    std::size_t bits = 0;
    // Nested composites add their own sums, so a structure of a 16-bit tag and an array of two
    // 32-bit tags gives 80.
    for (const auto& element : m_Elements) bits += element->GetBufferSize();
    return bits;
  }
  bool IsSimple() const override { return false; }
  std::size_t GetElementCount() const override { return m_Elements.size(); }
  const Description* GetElement(std::size_t i) const override {
    // An index past the end gives null; a pointer returned stays owned by this tag.
    return i < m_Elements.size() ? m_Elements[i].get() : nullptr;
  }

 private:
  boost::shared_ptr<TagAddressBag> m_Address;
  std::vector<std::unique_ptr<Description>> m_Elements;
};

// Differs from StructTag in the visitor method it calls and the type it clones, so a visitor
// learns the kind without a cast.
class ArrayTag : public CompositeTag {
 public:
  using CompositeTag::CompositeTag;
  void Accept(DescriptionVisitor& visitor) const override { visitor.VisitArray(*this); }
  ArrayTag* Clone() const override { return new ArrayTag(*this); }
};

class StructTag : public CompositeTag {
 public:
  using CompositeTag::CompositeTag;
  void Accept(DescriptionVisitor& visitor) const override { visitor.VisitStruct(*this); }
  StructTag* Clone() const override { return new StructTag(*this); }
};

}  // namespace Tag
}  // namespace Core
}  // namespace kq
