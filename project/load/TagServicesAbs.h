#pragma once
// What the project load needs of the tag services (the "tag factory" of
// the module factories): the value store, system values, subscriptions,
// the communications' start-up lists, gateways, the control/status
// service and the table of tag names. The tag services implement it;
// TagServicesNull stands in where they are not wanted (tests and
// benchmarks that only read a project); it loads no table of tag names,
// it only checks that the table lies inside the file.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class Value;
class ValueStoreAbs;
class ProjectAbs;

namespace KPN {
namespace DeSer {

class SectionReader;

namespace Tag {
class SystemValueFactoryAbs;
}

class TagServicesAbs {
 public:
  virtual ~TagServicesAbs() = default;
  // The process's value store.
  virtual ValueStoreAbs& GetValueStore() = 0;
  virtual boost::shared_ptr<Tag::SystemValueFactoryAbs> CreateSystemValueFactory(ProjectAbs& project) = 0;
  // Takes over a value that belongs to no tag id (system values made by
  // the load).
  virtual void AdoptValue(std::unique_ptr<Value> value) = 0;
  // Tag subscriber and communication access.
  virtual void SetCommunicationCount(std::uint8_t count) = 0;
  virtual void Subscribe(Value& value) = 0;
  virtual void AddStartupValueByType(std::uint8_t dataTypeCode, Value& value) = 0;
  virtual void AddStartupValue(Value& value, bool front) = 0;
  // Links a gateway slave to its master.
  virtual void AddGateway(Value& master, Value& slave) = 0;
  // Sets up the control/status service over the communications.
  virtual void InitializeControlStatus(ProjectAbs& project) = 0;
  // Loads the table of tag names (12-byte nodes); count 0 reads nothing.
  virtual bool LoadTagNameTable(SectionReader& reader, std::uint32_t offset, std::uint16_t count) = 0;
};

// Plain system values, no subscriptions, no start-up lists, no gateways;
// the store is the one installed (ValueStoreAbs::Installed) or the one
// given.
class TagServicesNull : public TagServicesAbs {
 public:
  explicit TagServicesNull(ValueStoreAbs* store = nullptr);
  ~TagServicesNull() override;
  ValueStoreAbs& GetValueStore() override;
  boost::shared_ptr<Tag::SystemValueFactoryAbs> CreateSystemValueFactory(ProjectAbs& project) override;
  void AdoptValue(std::unique_ptr<Value> value) override;
  void SetCommunicationCount(std::uint8_t) override {}
  void Subscribe(Value&) override {}
  void AddStartupValueByType(std::uint8_t, Value&) override {}
  void AddStartupValue(Value&, bool) override {}
  void AddGateway(Value&, Value&) override {}
  void InitializeControlStatus(ProjectAbs&) override {}
  // Checks that the table lies inside the file.
  bool LoadTagNameTable(SectionReader& reader, std::uint32_t offset, std::uint16_t count) override;

 private:
  ValueStoreAbs* m_store;
  std::vector<std::unique_ptr<Value>> m_adopted;
};

}  // namespace DeSer
}  // namespace KPN
