// Tag descriptions offered to a communication: a simple tag with its data
// object, or an array or structure whose elements are descriptions again.
// The communication keeps clones; the caller frees its own description.
#pragma once

#include "platform/comm/DataModel/DataAbs.h"
#include "platform/comm/kq/Utility/PropertyBag.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace kq {
namespace Core {
namespace Tag {

template <typename Address, typename Data>
class Base;

template <typename Address, typename Data>
class VisitorAbs {
 public:
  virtual ~VisitorAbs() = default;
  virtual void VisitSimple(const Base<Address, Data>& tag) = 0;
  virtual void VisitArray(const Base<Address, Data>& tag) = 0;
  virtual void VisitStruct(const Base<Address, Data>& tag) = 0;
};

template <typename Address, typename Data>
class Base {
 public:
  typedef VisitorAbs<Address, Data> Visitor;

  virtual ~Base() = default;
  // Null for arrays and structures.
  virtual Data GetData() const = 0;
  virtual const Address* GetAddress() const = 0;
  virtual boost::shared_ptr<Address> GetAddressShared() const = 0;
  // 0 for arrays and structures.
  virtual std::uint32_t GetRegistrationMode() const = 0;
  // Seconds.
  virtual std::uint16_t GetLifeTimeCycle() const = 0;
  // Bits: the datum's for a simple tag, the elements' sum otherwise.
  virtual std::size_t GetBufferSize() const = 0;
  virtual bool IsSimple() const = 0;
  virtual void Accept(Visitor& visitor) const = 0;
  virtual Base* Clone() const = 0;
  // The elements of an array or structure, in order.
  virtual std::size_t GetElementCount() const { return 0; }
  virtual const Base* GetElement(std::size_t) const { return nullptr; }
};

typedef Base<TagAddressBag, DataModel::DataAbs*> Description;
typedef VisitorAbs<TagAddressBag, DataModel::DataAbs*> DescriptionVisitor;

}  // namespace Tag
}  // namespace Core
}  // namespace kq
