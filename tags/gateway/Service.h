#pragma once
// The gateway service: a slave tag on one communication follows a master
// tag on another. Every change of the master is copied into the slave and
// written to the slave's communication. The web process copies no gateway
// values: its gateway service does nothing.

#include "platform/comm/DataModel/ObserverAbs.h"

#include <memory>

class Value;

namespace Tag {

// What follows a master value.
class GatewayTarget {
 public:
  virtual ~GatewayTarget() = default;
  virtual void ValueChanged(Value* master) = 0;
};

// Watches the master's data object, which owns it, and tells the target
// of every change.
class GatewayObserver : public DataModel::ObserverAbs {
 public:
  GatewayObserver(std::unique_ptr<GatewayTarget> target, Value& master)
      : m_target(std::move(target)), m_master(master) {}
  void OnValueChanged(DataModel::DataAbs*) override { m_target->ValueChanged(&m_master); }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}

 private:
  std::unique_ptr<GatewayTarget> m_target;
  Value& m_master;
};

namespace Gateway {

// Takes the master's value and writes it to its own communication (a
// slave without communication is only set).
class SlaveTarget : public GatewayTarget {
 public:
  explicit SlaveTarget(Value& slave) : m_slave(slave) {}
  void ValueChanged(Value* master) override;

 private:
  Value& m_slave;
};

class ServiceAbs {
 public:
  virtual ~ServiceAbs() = default;
  // Links the slave value to the master value.
  void AddGateway(Value& master, Value& slave);
  // Lets the target follow the master from now on.
  virtual void AttachGatewayObserver(std::unique_ptr<GatewayTarget> target, Value& master) = 0;
};

class Service : public ServiceAbs {
 public:
  void AttachGatewayObserver(std::unique_ptr<GatewayTarget> target, Value& master) override;
};

class ServiceNull : public ServiceAbs {
 public:
  void AttachGatewayObserver(std::unique_ptr<GatewayTarget>, Value&) override {}
};

}  // namespace Gateway
}  // namespace Tag
