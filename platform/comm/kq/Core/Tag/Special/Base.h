// Special tags: data objects through which a communication reports its own
// state, and the date/time exchange with the PLC.
#pragma once

#include "platform/comm/DataModel/DataAbs.h"
#include "platform/comm/kq/Utility/PropertyBag.h"

namespace kq {
namespace Core {
namespace Tag {
namespace Special {

class ErrorCountTag;
class ConnectionStateTag;
class CommunicationStatusTag;
class DateTimeTag;

class VisitorAbs {
 public:
  virtual ~VisitorAbs() = default;
  virtual bool Visit(const ErrorCountTag& tag) = 0;
  virtual bool Visit(const ConnectionStateTag& tag) = 0;
  virtual bool Visit(const CommunicationStatusTag& tag) = 0;
  virtual bool Visit(const DateTimeTag& tag) = 0;
};

class Base {
 public:
  explicit Base(DataModel::DataAbs* data) : m_Data(data) {}
  virtual ~Base() = default;
  virtual bool Accept(VisitorAbs& visitor) const = 0;
  DataModel::DataAbs* GetData() const { return m_Data; }

 private:
  DataModel::DataAbs* m_Data;
};

// Counts the errors the communication reported (numeric data object).
class ErrorCountTag : public Base {
 public:
  using Base::Base;
  bool Accept(VisitorAbs& visitor) const override { return visitor.Visit(*this); }
};

// True while the connection to the PLC is up.
class ConnectionStateTag : public Base {
 public:
  using Base::Base;
  bool Accept(VisitorAbs& visitor) const override { return visitor.Visit(*this); }
};

// The communication's status value: true while it runs without error.
class CommunicationStatusTag : public Base {
 public:
  using Base::Base;
  bool Accept(VisitorAbs& visitor) const override { return visitor.Visit(*this); }
};

// Seconds since 1970 exchanged with the PLC at the tag's address.
class DateTimeTag : public Base {
 public:
  DateTimeTag(DataModel::DataAbs* data, const TagAddressBag& address) : Base(data), m_Address(address) {}
  bool Accept(VisitorAbs& visitor) const override { return visitor.Visit(*this); }
  const TagAddressBag& GetAddress() const { return m_Address; }

 private:
  TagAddressBag m_Address;
};

}  // namespace Special
}  // namespace Tag
}  // namespace Core
}  // namespace kq
