// Per communication: turns its parameters into the manager's property bag
// and its tags' addresses into address bags.
#pragma once

#include "platform/comm/KQL/CommParameters.h"
#include "platform/comm/KQL/KvpPlcAddressSymbolic.h"
#include "platform/comm/kq/Utility/PropertyBag.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace KQL {

class CreatorAbs {
 public:
  virtual ~CreatorAbs() = default;
  virtual boost::shared_ptr<kq::CommunicationPropertyBag> CreateCommunicationProperties(
      const ConfigFile::CommParameters& parameters) = 0;
  virtual boost::shared_ptr<kq::TagAddressBag> CreateSymbolicAddressProperties(
      const KvpPlcAddressSymbolic& address) = 0;
  virtual boost::shared_ptr<kq::TagAddressBag> CreateNumericAddressProperties(const KvpPlcAddressNumeric& address) = 0;
  // The same entries written into a bag of the caller's, whose own
  // entries go first: a caller that registers one tag after the other
  // fills one bag again and again instead of making one per tag.
  virtual void SetSymbolicAddressProperties(kq::TagAddressBag& bag, const KvpPlcAddressSymbolic& address) {
    bag = *CreateSymbolicAddressProperties(address);
  }
  virtual void SetNumericAddressProperties(kq::TagAddressBag& bag, const KvpPlcAddressNumeric& address) {
    bag = *CreateNumericAddressProperties(address);
  }
  virtual bool UsesNumericAddresses() const = 0;
  // Whether the bag of a symbolic address of one name without an index
  // is that name alone under "Symbol" (kq::Core::Tag::SymbolAddress), so
  // that a tag of such an address may be offered by its name
  // (kq::CommunicationProxy::RegisterNamedTags) instead of a bag.
  virtual bool SymbolIsTheAddress() const { return false; }
  virtual std::string GetDriverName() const = 0;
  virtual void SetSerialInterfaceOverride(const std::string& interfaceName) = 0;
  virtual void SetBuildCount(unsigned count) = 0;
  virtual void SetDataDirectory(const char* directory) = 0;
  virtual void SetProjectDirectory(const char* directory) = 0;
  virtual void SetUngracefulCommShutdown(bool ungraceful) = 0;
};

}  // namespace KQL
