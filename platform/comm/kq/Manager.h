// The process-wide communication manager: creates communications from
// their property bags, hands out proxies, and delivers communication
// errors to the registered observers on its own thread.
#pragma once

#include "platform/comm/kq/CommunicationProxy.h"
#include "platform/comm/kq/Error/ObserverAbs.h"
#include "platform/comm/kq/Utility/PropertyBag.h"
#include "platform/comm/kq/detail/CommunicationAbs.h"
#include "platform/comm/kq/detail/Worker.h"

#include <boost/shared_ptr.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kq {

// While one exists, the communications created meanwhile take their
// requests at once but make their threads only when the last one ends.
using ThreadStartHold = detail::WorkerStartHold;

namespace Simulation {
class SimulatedPlc;
}

namespace detail {

class Manager : public ErrorSinkAbs {
 public:
  static constexpr int Refused = 0x7FFFFFFF;

  Manager();
  ~Manager() override;

  // The manager's number of the new communication, or Refused; then
  // GetLastErrorMessage tells why.
  int CreateCommunication(const CommunicationPropertyBag& properties);
  boost::shared_ptr<Error::MessageAbs> GetLastErrorMessage(bool clear);
  unsigned GetNumCommunications() const;
  // Empty when no communication has the number.
  CommunicationProxy GetCommunication(int number) const;

  void RegisterErrorObserver(const boost::shared_ptr<Error::ObserverAbs>& observer);
  void UnregisterErrorObserver(const boost::shared_ptr<Error::ObserverAbs>& observer);
  void UnregisterAllErrorObservers();

  // There are no driver libraries to unload; kept for the teardown order.
  void FreeLibrariesOnDestruction(bool free) { m_FreeLibraries = free; }
  // Stops every communication and joins every thread; no callback runs
  // after it returns. The manager can then load communications anew.
  void Destroy();

  // The simulated PLC behind a communication; null for other drivers.
  std::shared_ptr<Simulation::SimulatedPlc> GetSimulatedPlc(int number) const;

  // ErrorSinkAbs
  void Report(const std::string& text, std::uint32_t kind, int communication) override;
  void WaitDelivered(unsigned timeoutMs) override;

 private:
  int Refuse(const std::string& text, int reserve);
  void Dispatch();
  void StopDispatcher();

  mutable std::mutex m_Mutex;
  std::vector<boost::shared_ptr<CommunicationAbs>> m_Communications;
  boost::shared_ptr<Error::MessageAbs> m_LastError;
  unsigned m_EmulatedCount = 0;
  bool m_FreeLibraries = true;

  std::mutex m_ErrorMutex;
  std::condition_variable m_ErrorSignal;
  std::deque<boost::shared_ptr<Error::MessageAbs>> m_ErrorQueue;
  std::vector<boost::shared_ptr<Error::ObserverAbs>> m_Observers;
  std::uint64_t m_Reported = 0;
  std::uint64_t m_Delivered = 0;
  bool m_DispatcherStopping = false;
  std::thread m_Dispatcher;
  std::thread::id m_DispatcherId;
};

}  // namespace detail

class Manager {
 public:
  static detail::Manager& Instance();
  static void Destroy() { Instance().Destroy(); }
};

}  // namespace kq
