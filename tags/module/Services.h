#pragma once
// The tag services of one runtime mode: built once by the mode's tag module,
// they live as long as the process's tags and end the PLC communications
// when released.
#include "tags/module/ControlStatusAbs.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace KPN {
namespace DeSer {
class StringMap;
}
}  // namespace KPN

namespace Tag {

class ConnectionStatus;

class Services {
 public:
  virtual ~Services() = default;
  virtual void SetStringMap(const boost::shared_ptr<KPN::DeSer::StringMap>& map) = 0;
  virtual boost::shared_ptr<ControlStatusAbs> GetControlStatusService() const = 0;
  virtual boost::shared_ptr<ConnectionStatus> GetConnectionStatus() const = 0;
};

// What every mode holds; its teardown ends the communications in order.
class ServicesCore {
 public:
  // shutdownCallbacks runs the process's queued shutdown callbacks first
  // thing in the teardown, while the communications still exist.
  ServicesCore(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
               const boost::function<void()>& shutdownCallbacks);
  ~ServicesCore() { Teardown(); }
  // Ends the communications and releases the store; runs once.
  void Teardown();
  ServicesCore(const ServicesCore&) = delete;
  ServicesCore& operator=(const ServicesCore&) = delete;

  boost::shared_ptr<KPN::DeSer::StringMap> stringMap;
  boost::shared_ptr<ControlStatusAbs> controlStatus;
  boost::shared_ptr<ConnectionStatus> connectionStatus;

 private:
  boost::function<void()> m_shutdownCallbacks;
  bool m_tornDown = false;
};

// The operations every implementation answers from its core.
class ServicesBase : public Services {
 public:
  ServicesBase(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
               const boost::function<void()>& shutdownCallbacks)
      : m_core(controlStatus, shutdownCallbacks) {}
  void SetStringMap(const boost::shared_ptr<KPN::DeSer::StringMap>& map) override { m_core.stringMap = map; }
  boost::shared_ptr<ControlStatusAbs> GetControlStatusService() const override { return m_core.controlStatus; }
  boost::shared_ptr<ConnectionStatus> GetConnectionStatus() const override { return m_core.connectionStatus; }
  const boost::shared_ptr<KPN::DeSer::StringMap>& GetStringMap() const { return m_core.stringMap; }

 protected:
  void Teardown() { m_core.Teardown(); }

 private:
  ServicesCore m_core;
};

// The full runtime: subscriptions and text writes go to its own PLCs.
class ServicesKDX : public ServicesBase {
 public:
  ServicesKDX(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
              const boost::function<void()>& shutdownCallbacks = boost::function<void()>());
};

}  // namespace Tag
