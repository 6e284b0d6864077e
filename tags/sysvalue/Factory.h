#pragma once
// Makes the system values the project declares and wires each to its
// source: device facts, the communications' start-up flags, the
// connection states, the status bits of the control/status exchange.
// FactoryKDX serves the runtime process, FactoryKDXDaemon the daemon (it also
// counts the connected web clients), FactoryKVB the web-visualisation
// process.

#include "project/tags/SystemValueFactoryAbs.h"
#include "tags/sysvalue/CommunicationSyncStatus.h"
#include "tags/sysvalue/TextValue.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ProjectAbs;
class Value;

namespace DataModel {
template <class T>
class Data;
}

namespace Tag {
namespace CS {
class ServiceAbs;
}
namespace SystemValue {

// Where the factory's values come from besides the project.
struct Sources {
  // The project (system value registry, communication count, paths).
  ProjectAbs* project = nullptr;
  // The control/status service of the process; null: no status bits.
  CS::ServiceAbs* controlStatus = nullptr;
  // The per-communication connection states (ids 0x60-0x67).
  std::vector<DataModel::Data<bool>*> connectionStates;
  // Remote-control flag (0-2) and board register part (0-3) reads; false
  // when the read fails. Empty: every read fails.
  std::function<bool(unsigned index, std::uint8_t& out)> readRemoteControlFlag;
  std::function<bool(unsigned index, std::uint8_t& out)> readBoardRegisterPart;
  // Texts of the text values.
  TextValue::Source texts;
  // Numbers the environment gives for its ids.
  std::function<bool(std::uint8_t functionId, std::uint32_t& number)> numbers;
  // Watchers added to the remote-control enable values 0x14 and 0x16;
  // empty: none.
  std::function<void(Value&)> addEnableObserver;
  std::function<void(Value&)> addInputEnableObserver;
};

class Factory : public KPN::DeSer::Tag::SystemValueFactoryAbs {
 public:
  // Throws std::logic_error for more than eight communications.
  explicit Factory(Sources sources);
  ~Factory() override;

  std::unique_ptr<Value> CreateBool(std::uint8_t functionId) override;
  std::unique_ptr<Value> CreateUInt32(std::uint8_t functionId) override;
  std::unique_ptr<Value> CreateString(std::uint8_t functionId) override;
  std::unique_ptr<Value> CreateUInt16(std::uint8_t functionId) override;

  const boost::shared_ptr<detail::CommunicationSyncStatus>& GetSyncStatus() const { return m_syncStatus; }

 protected:
  virtual void InitWebProcessValue(Value& value) = 0;
  virtual void PostCreation_WebUserCount(Value&) const {}

  const Sources& GetSources() const { return m_sources; }

 private:
  void AddStatusBitObserver(Value& value, void (CS::ServiceAbs::*operation)(bool));

  Sources m_sources;
  boost::shared_ptr<detail::CommunicationSyncStatus> m_syncStatus;
};

class FactoryKDX : public Factory {
 public:
  using Factory::Factory;

 protected:
  void InitWebProcessValue(Value& value) override;
};

class FactoryKVB : public Factory {
 public:
  using Factory::Factory;

 protected:
  void InitWebProcessValue(Value& value) override;
};

}  // namespace SystemValue
}  // namespace Tag
