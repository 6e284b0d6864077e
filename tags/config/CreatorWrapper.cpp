#include "tags/config/CreatorWrapper.h"

#include <boost/make_shared.hpp>

#include <utility>

namespace KPN {
namespace DeSer {
namespace Tag {

const char CreatorWrapper::kLibraryPath[] = "CommEmulQ2QDriver.dll";

CreatorWrapper::CreatorWrapper(boost::shared_ptr<KQL::CreatorAbs> inner,
                               const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& io)
    : inner_(std::move(inner)), io_(io)
{
}

boost::shared_ptr<kq::CommunicationPropertyBag>
CreatorWrapper::CreateCommunicationProperties(const KQL::ConfigFile::CommParameters&)
{
    auto bag = boost::make_shared<kq::CommunicationPropertyBag>();
    bag->Set("LibraryPath", static_cast<const char*>(kLibraryPath));
    bag->Set("CommunicationID", static_cast<unsigned int>(kCommunicationId));
    bag->Set("Io", io_);
    return bag;
}

boost::shared_ptr<kq::TagAddressBag>
CreatorWrapper::CreateSymbolicAddressProperties(const KQL::KvpPlcAddressSymbolic& address)
{
    return inner_->CreateSymbolicAddressProperties(address);
}

boost::shared_ptr<kq::TagAddressBag> CreatorWrapper::CreateNumericAddressProperties(const KQL::KvpPlcAddressNumeric& address)
{
    return inner_->CreateNumericAddressProperties(address);
}

void CreatorWrapper::SetSymbolicAddressProperties(kq::TagAddressBag& bag, const KQL::KvpPlcAddressSymbolic& address)
{
    inner_->SetSymbolicAddressProperties(bag, address);
}

void CreatorWrapper::SetNumericAddressProperties(kq::TagAddressBag& bag, const KQL::KvpPlcAddressNumeric& address)
{
    inner_->SetNumericAddressProperties(bag, address);
}

bool CreatorWrapper::UsesNumericAddresses() const { return inner_->UsesNumericAddresses(); }

bool CreatorWrapper::SymbolIsTheAddress() const { return inner_->SymbolIsTheAddress(); }

std::string CreatorWrapper::GetDriverName() const { return inner_->GetDriverName(); }

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
