/*
 * Turns a communication's parameters and its tag addresses into property bags of named values. The
 * constructor settles the driver, index and address mode once; the Create methods return a new bag
 * each call, and the address ones leave the filling to the Set methods, which also refill a bag
 * the caller already has.
 */
#include "platform/comm/KQL/Creator.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/make_shared.hpp>

namespace KQL {

Creator::Creator(unsigned index, const ConfigFile::CommParameters& parameters)
    : m_Index(index),
      m_Driver(parameters.driver.empty() ? "Simulated" : parameters.driver),
      m_Numeric(boost::algorithm::to_lower_copy(parameters.addressMode) == "numeric") {}

boost::shared_ptr<kq::CommunicationPropertyBag> Creator::CreateCommunicationProperties(
    const ConfigFile::CommParameters& parameters) {
  auto bag = boost::make_shared<kq::CommunicationPropertyBag>();
  // The section's entries go in before the creator's own values, so a key such as "Index" in the
  // section is set first and the creator's value after it.
  for (const auto& setting : parameters.settings) bag->Set(setting.first, setting.second);
  bag->Set("LibraryPath", m_Driver);
  bag->Set("Index", m_Index);
  if (!m_SerialInterface.empty()) bag->Set("SerialInterface", m_SerialInterface);
  bag->Set("DataDirectory", m_DataDirectory);
  bag->Set("ProjectDirectory", m_ProjectDirectory);
  return bag;
}

boost::shared_ptr<kq::TagAddressBag> Creator::CreateSymbolicAddressProperties(const KvpPlcAddressSymbolic& address) {
  auto bag = boost::make_shared<kq::TagAddressBag>();
  SetSymbolicAddressProperties(*bag, address);
  return bag;
}

boost::shared_ptr<kq::TagAddressBag> Creator::CreateNumericAddressProperties(const KvpPlcAddressNumeric& address) {
  auto bag = boost::make_shared<kq::TagAddressBag>();
  SetNumericAddressProperties(*bag, address);
  return bag;
}

void Creator::SetSymbolicAddressProperties(kq::TagAddressBag& bag, const KvpPlcAddressSymbolic& address) {
  // "Index" is set only for an address that has one, so a reused bag must first lose the previous
  // address's entries.
  bag.Clear();
  bag.Set("Symbol", address.GetName());
  if (address.HasIndex()) bag.Set("Index", std::to_string(address.GetIndex()));
}

void Creator::SetNumericAddressProperties(kq::TagAddressBag& bag, const KvpPlcAddressNumeric& address) {
  bag.Clear();
  bag.Set("Area", std::to_string(address.area));
  bag.Set("Address", std::to_string(address.numbers[0]) + "." + std::to_string(address.numbers[1]) + "." +
                         std::to_string(address.numbers[2]) + "." + std::to_string(address.numbers[3]));
  bag.Set("Text", address.name);
  if (!address.text.empty()) bag.Set("Comment", address.text);
}

}  // namespace KQL
