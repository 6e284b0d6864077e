#pragma once
// The creator of a communication in the web-visualisation process: the
// communication is served by the emulation driver, which forwards every
// request over the RPC link to the runtime process. Address handling stays
// with the communication's own creator; the settings calls have no effect
// here, since no driver of the project is loaded in this process.

#include "platform/comm/CommEmulQ2Q/Rpc/IOAbs.h"
#include "platform/comm/KQL/CreatorAbs.h"

#include <boost/shared_ptr.hpp>

namespace KPN {
namespace DeSer {
namespace Tag {

class CreatorWrapper : public KQL::CreatorAbs {
 public:
  static const char kLibraryPath[];
  static constexpr unsigned kCommunicationId = 918531;

  // The creator shares ownership of io, so every communication it describes
  // can reach the link however long the caller keeps its own pointer.
  CreatorWrapper(boost::shared_ptr<KQL::CreatorAbs> inner, const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>& io);

  // The bag names the emulation driver and carries the IO object; the
  // communication's own parameters play no part.
  boost::shared_ptr<kq::CommunicationPropertyBag> CreateCommunicationProperties(
      const KQL::ConfigFile::CommParameters& parameters) override;
  boost::shared_ptr<kq::TagAddressBag> CreateSymbolicAddressProperties(
      const KQL::KvpPlcAddressSymbolic& address) override;
  boost::shared_ptr<kq::TagAddressBag> CreateNumericAddressProperties(
      const KQL::KvpPlcAddressNumeric& address) override;
  void SetSymbolicAddressProperties(kq::TagAddressBag& bag, const KQL::KvpPlcAddressSymbolic& address) override;
  void SetNumericAddressProperties(kq::TagAddressBag& bag, const KQL::KvpPlcAddressNumeric& address) override;
  bool UsesNumericAddresses() const override;
  bool SymbolIsTheAddress() const override;
  std::string GetDriverName() const override;
  void SetSerialInterfaceOverride(const std::string&) override {}
  void SetBuildCount(unsigned) override {}
  void SetDataDirectory(const char*) override {}
  void SetProjectDirectory(const char*) override {}
  void SetUngracefulCommShutdown(bool) override {}

  const boost::shared_ptr<KQL::CreatorAbs>& GetInner() const { return m_inner; }

 private:
  boost::shared_ptr<KQL::CreatorAbs> m_inner;
  boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs> m_io;
};

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
