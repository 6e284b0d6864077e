// The creator of every communication that comm.ini describes.
#pragma once

#include "platform/comm/KQL/CreatorAbs.h"

namespace KQL {

class Creator : public CreatorAbs {
 public:
  Creator(unsigned index, const ConfigFile::CommParameters& parameters);

  boost::shared_ptr<kq::CommunicationPropertyBag> CreateCommunicationProperties(
      const ConfigFile::CommParameters& parameters) override;
  boost::shared_ptr<kq::TagAddressBag> CreateSymbolicAddressProperties(const KvpPlcAddressSymbolic& address) override;
  boost::shared_ptr<kq::TagAddressBag> CreateNumericAddressProperties(const KvpPlcAddressNumeric& address) override;
  void SetSymbolicAddressProperties(kq::TagAddressBag& bag, const KvpPlcAddressSymbolic& address) override;
  void SetNumericAddressProperties(kq::TagAddressBag& bag, const KvpPlcAddressNumeric& address) override;
  bool UsesNumericAddresses() const override { return m_Numeric; }
  bool SymbolIsTheAddress() const override { return !m_Numeric; }
  std::string GetDriverName() const override { return m_Driver; }
  void SetSerialInterfaceOverride(const std::string& interfaceName) override { m_SerialInterface = interfaceName; }
  void SetBuildCount(unsigned count) override { m_BuildCount = count; }
  void SetDataDirectory(const char* directory) override { m_DataDirectory = directory ? directory : ""; }
  void SetProjectDirectory(const char* directory) override { m_ProjectDirectory = directory ? directory : ""; }
  void SetUngracefulCommShutdown(bool ungraceful) override { m_Ungraceful = ungraceful; }

 private:
  unsigned m_Index;
  std::string m_Driver;
  bool m_Numeric;
  std::string m_SerialInterface;
  unsigned m_BuildCount = 0;
  std::string m_DataDirectory;
  std::string m_ProjectDirectory;
  bool m_Ungraceful = false;
};

}  // namespace KQL
