#pragma once
// The tag services as the project load sees them: the process's value
// store, the mode's system value factory, the communication access and tag
// subscriptions of the process, the mode's gateway service and the
// process's table of tag names (the one the facade installs).

#include "project/load/TagServicesAbs.h"

#include <boost/shared_ptr.hpp>

namespace Tag {

class ServiceFactory;
namespace Gateway {
class ServiceAbs;
}

class LoadServices : public KPN::DeSer::TagServicesNull {
 public:
  // Either product may be null: plain system values, no gateways.
  LoadServices(ValueStoreAbs* store, const boost::shared_ptr<ServiceFactory>& serviceFactory,
               const boost::shared_ptr<Gateway::ServiceAbs>& gateways);
  ~LoadServices() override;

  boost::shared_ptr<KPN::DeSer::Tag::SystemValueFactoryAbs> CreateSystemValueFactory(ProjectAbs& project) override;
  void SetCommunicationCount(std::uint8_t count) override;
  void Subscribe(Value& value) override;
  void AddStartupValueByType(std::uint8_t dataTypeCode, Value& value) override;
  void AddStartupValue(Value& value, bool front) override;
  void AddGateway(Value& master, Value& slave) override;
  // Hands the project's control, status and date/time words (system
  // values 0xF0, 0xF1, 0xF2) and the communications in index order to the
  // process's control/status service, once. Without tag services nothing
  // is set up.
  void InitializeControlStatus(ProjectAbs& project) override;
  // Into the installed table; only checked against the file when no
  // table is installed.
  bool LoadTagNameTable(KPN::DeSer::SectionReader& reader, std::uint32_t offset, std::uint16_t count) override;

 private:
  boost::shared_ptr<ServiceFactory> m_serviceFactory;
  boost::shared_ptr<Gateway::ServiceAbs> m_gateways;
  bool m_controlStatusSetUp = false;
};

}  // namespace Tag
