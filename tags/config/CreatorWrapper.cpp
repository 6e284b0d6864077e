#include "tags/config/CreatorWrapper.h"

#include <boost/make_shared.hpp>

#include <utility>

namespace KPN {
namespace DeSer {
namespace Tag {

const char CreatorWrapper::kLibraryPath[] = "CommEmulQ2QDriver.dll";

CreatorWrapper::CreatorWrapper(boost::shared_ptr<KQL::CreatorAbs> inner,
                               const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& io)
    : m_inner(std::move(inner)), m_io(io) {}

boost::shared_ptr<kq::CommunicationPropertyBag> CreatorWrapper::CreateCommunicationProperties(
    const KQL::ConfigFile::CommParameters&) {
  auto bag = boost::make_shared<kq::CommunicationPropertyBag>();
  bag->Set("LibraryPath", static_cast<const char*>(kLibraryPath));
  bag->Set("CommunicationID", static_cast<unsigned int>(kCommunicationId));
  bag->Set("Io", m_io);
  return bag;
}

boost::shared_ptr<kq::TagAddressBag> CreatorWrapper::CreateSymbolicAddressProperties(
    const KQL::KvpPlcAddressSymbolic& address) {
  return m_inner->CreateSymbolicAddressProperties(address);
}

boost::shared_ptr<kq::TagAddressBag> CreatorWrapper::CreateNumericAddressProperties(
    const KQL::KvpPlcAddressNumeric& address) {
  return m_inner->CreateNumericAddressProperties(address);
}

void CreatorWrapper::SetSymbolicAddressProperties(kq::TagAddressBag& bag, const KQL::KvpPlcAddressSymbolic& address) {
  m_inner->SetSymbolicAddressProperties(bag, address);
}

void CreatorWrapper::SetNumericAddressProperties(kq::TagAddressBag& bag, const KQL::KvpPlcAddressNumeric& address) {
  m_inner->SetNumericAddressProperties(bag, address);
}

bool CreatorWrapper::UsesNumericAddresses() const { return m_inner->UsesNumericAddresses(); }

bool CreatorWrapper::SymbolIsTheAddress() const { return m_inner->SymbolIsTheAddress(); }

std::string CreatorWrapper::GetDriverName() const { return m_inner->GetDriverName(); }

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
