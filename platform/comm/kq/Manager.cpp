/*
 * Turns property bags into numbered communications and carries their error reports to observers on
 * a separate thread. CreateCommunication picks a driver by library name and stores the result in a
 * vector whose index is the communication's number; a refusal is kept as the last error. m_Mutex
 * guards that vector, the last error and the emulation count, while m_ErrorMutex guards the error
 * queue, the observers and the dispatcher state. Report fills the queue and starts the thread when
 * none is running, Dispatch empties it, and Destroy stops the communications before the
 * dispatcher.
 */
#include "platform/comm/kq/Manager.h"

#include "platform/comm/CommEmulQ2Q/Rpc/IOAbs.h"
#include "platform/comm/kq/Simulation/Settings.h"
#include "platform/comm/kq/detail/EmulatedCommunication.h"
#include "platform/comm/kq/detail/ModbusCommunication.h"
#include "platform/comm/kq/detail/SimulatedCommunication.h"
#include "platform/logger/Logger.h"

#include <boost/make_shared.hpp>

#include <chrono>
#include <functional>

namespace kq {

namespace {

const char* const kEmulationLibrary = "CommEmulQ2QDriver.dll";
const unsigned kEmulationId = 918531;
const char* const kSimulationLibrary = "Simulated";
const char* const kModbusTcpLibrary = "ModbusTcp";

// A bag may hold a text as std::string or as a C string, so both types are tried; a missing key
// and a null C string both give an empty text.
std::string TextProperty(const CommunicationPropertyBag& bag, const std::string& key) {
  if (const std::string* text = bag.Find<std::string>(key)) return *text;
  if (const char* const* text = bag.Find<const char*>(key)) return *text ? *text : "";
  return std::string();
}

const char* const kLogChannel = "Communication";

// Communication errors go to the log as warnings when the log is open, its
// level admits warnings and the channel passes the white list.
void LogError(const std::string& text, std::uint32_t kind) {
  typedef Logger::Logger<Logger::OutputPolicy::Dynamic, Logger::TimeFormatPolicy::HighResTicks> Line;
  if (!Logger::OutputPolicy::Dynamic::IsOpen() || Line::GetReportingLevel() < Logger::Log::Warning ||
      !Logger::Filter::HasWhiteListFilter(kLogChannel))
    return;
  Line().Get(Logger::Log::Warning, kLogChannel) << "error kind " << kind << ": " << text << "\n";
}

}  // namespace

detail::Manager& Manager::Instance() {
  // Built once, on the first call, even when threads race for it; its destructor runs Destroy at
  // process exit.
  static detail::Manager manager;
  return manager;
}

namespace detail {

Manager::Manager() = default;

Manager::~Manager() { Destroy(); }

// Locks m_Mutex itself, so the caller must not hold it. Without an index (reserve is -1) no number
// is used up. A communication already stored under the number is left in place.
int Manager::Refuse(const std::string& text, int reserve) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_LastError = boost::make_shared<Error::Message>(text, Error::KindCreation, reserve);
  // The number stays taken, so the numbers of later communications still
  // match their project indexes.
  if (reserve >= 0 && m_Communications.size() <= static_cast<std::size_t>(reserve))
    m_Communications.resize(reserve + 1);
  return Refused;
}

int Manager::CreateCommunication(const CommunicationPropertyBag& properties) {
  int reserve = -1;
  if (const unsigned* index = properties.Find<unsigned>("Index")) reserve = static_cast<int>(*index);
  std::string library = TextProperty(properties, "LibraryPath");
  // The driver branches just prepare make; it runs further down under m_Mutex, once the number is
  // fixed. That is why the emulation lambda can change m_EmulatedCount without a lock of its own.
  std::function<boost::shared_ptr<CommunicationAbs>(int number)> make;
  if (library == kEmulationLibrary) {
    const unsigned* id = properties.Find<unsigned>("CommunicationID");
    if (!id || *id != kEmulationId)
      return Refuse("The emulation driver needs CommunicationID " + std::to_string(kEmulationId), reserve);
    const boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>* io =
        properties.Find<boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>>("Io");
    if (!io || !*io) return Refuse("The emulation driver has no IO object", reserve);
    boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs> forwardTo = *io;
    make = [this, forwardTo, reserve](int) {
      // Without an index in the bag, the web process's communications
      // are numbered in the order they are created.
      unsigned index = reserve >= 0 ? static_cast<unsigned>(reserve) : m_EmulatedCount;
      ++m_EmulatedCount;
      return boost::make_shared<EmulatedCommunication>(index, forwardTo);
    };
  } else if (library == kSimulationLibrary) {
    Simulation::Settings settings = Simulation::Settings::FromBag(properties);
    if (settings.refuseCreation) {
      return Refuse(
          settings.refuseText.empty() ? "The PLC refused communication '" + settings.name + "'" : settings.refuseText,
          reserve);
    }
    make = [this, settings](int number) { return boost::make_shared<SimulatedCommunication>(number, settings, *this); };
  } else if (library == kModbusTcpLibrary) {
    const Modbus::Settings settings = Modbus::Settings::FromBag(properties);
    make = [this, settings](int number) { return boost::make_shared<ModbusCommunication>(number, settings, *this); };
  } else {
    return Refuse(library.empty() ? "No driver named" : "Driver '" + library + "' is not available", reserve);
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  // With index 3 and an empty vector, the vector grows to 4 and slots 0 to 2 stay null;
  // GetNumCommunications then returns 4. Without an index the new number follows the last one.
  int number = reserve >= 0 ? reserve : static_cast<int>(m_Communications.size());
  if (m_Communications.size() <= static_cast<std::size_t>(number)) m_Communications.resize(number + 1);
  // An index used again replaces the earlier communication, which is stopped before its successor
  // is made.
  if (m_Communications[number]) m_Communications[number]->Stop();
  m_Communications[number] = make(number);
  return number;
}

boost::shared_ptr<Error::MessageAbs> Manager::GetLastErrorMessage(bool clear) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  boost::shared_ptr<Error::MessageAbs> message = m_LastError;
  if (clear) m_LastError.reset();
  return message;
}

unsigned Manager::GetNumCommunications() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return static_cast<unsigned>(m_Communications.size());
}

CommunicationProxy Manager::GetCommunication(int number) const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (number < 0 || static_cast<std::size_t>(number) >= m_Communications.size()) return CommunicationProxy();
  // A number within the range can still have a null slot, left by a refused creation or a skipped
  // index.
  return CommunicationProxy(m_Communications[number]);
}

std::shared_ptr<Simulation::SimulatedPlc> Manager::GetSimulatedPlc(int number) const {
  CommunicationProxy proxy = GetCommunication(number);
  auto simulated = boost::dynamic_pointer_cast<SimulatedCommunication>(proxy.Get());
  return simulated ? simulated->GetPlc() : std::shared_ptr<Simulation::SimulatedPlc>();
}

void Manager::RegisterErrorObserver(const boost::shared_ptr<Error::ObserverAbs>& observer) {
  if (!observer) return;
  std::lock_guard<std::mutex> lock(m_ErrorMutex);
  m_Observers.push_back(observer);
}

void Manager::UnregisterErrorObserver(const boost::shared_ptr<Error::ObserverAbs>& observer) {
  std::lock_guard<std::mutex> lock(m_ErrorMutex);
  for (auto it = m_Observers.begin(); it != m_Observers.end();) {
    if (*it == observer)
      it = m_Observers.erase(it);
    else
      ++it;
  }
}

void Manager::UnregisterAllErrorObservers() {
  std::lock_guard<std::mutex> lock(m_ErrorMutex);
  m_Observers.clear();
}

void Manager::Report(const std::string& text, std::uint32_t kind, int communication) {
  LogError(text, kind);
  std::lock_guard<std::mutex> lock(m_ErrorMutex);
  // While StopDispatcher waits for the thread, new reports are logged but not queued, so the queue
  // can run empty and the thread can end.
  if (m_DispatcherStopping) return;
  if (!m_Dispatcher.joinable()) {
    m_Dispatcher = std::thread([this] { Dispatch(); });
    // The id is stored before the lock is released, and Dispatch needs that lock first, so
    // WaitDelivered recognises the dispatcher from its first Notify on.
    m_DispatcherId = m_Dispatcher.get_id();
  }
  m_ErrorQueue.push_back(boost::make_shared<Error::Message>(text, kind, communication));
  ++m_Reported;
  m_ErrorSignal.notify_all();
}

void Manager::WaitDelivered(unsigned timeoutMs) {
  std::unique_lock<std::mutex> lock(m_ErrorMutex);
  // An observer calling this from Notify would wait for its own return, so the dispatcher thread
  // leaves at once.
  if (std::this_thread::get_id() == m_DispatcherId) return;
  // Later reports do not prolong the wait: with 5 reported and 3 delivered it ends at 5, even if a
  // sixth arrives. It also ends at the timeout or when no dispatcher is running.
  std::uint64_t target = m_Reported;
  m_ErrorSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return m_Delivered >= target || !m_Dispatcher.joinable(); });
}

void Manager::Dispatch() {
  std::unique_lock<std::mutex> lock(m_ErrorMutex);
  for (;;) {
    m_ErrorSignal.wait(lock, [this] { return m_DispatcherStopping || !m_ErrorQueue.empty(); });
    if (m_ErrorQueue.empty()) break;  // stopping with nothing left to deliver
    boost::shared_ptr<Error::MessageAbs> message = m_ErrorQueue.front();
    m_ErrorQueue.pop_front();
    // The copy lets Notify run unlocked, so an observer may report, register or unregister from
    // inside it. One unregistered meanwhile can still get this message.
    std::vector<boost::shared_ptr<Error::ObserverAbs>> observers = m_Observers;
    lock.unlock();
    for (const auto& observer : observers) observer->Notify(message);
    lock.lock();
    // Counted after the observers have returned, so a delivered message is a handled one, not just
    // one taken from the queue.
    ++m_Delivered;
    m_ErrorSignal.notify_all();
  }
}

void Manager::StopDispatcher() {
  std::thread dispatcher;
  {
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    m_DispatcherStopping = true;
    m_ErrorSignal.notify_all();
    // Moving the thread out ends the waits in WaitDelivered, which test m_Dispatcher, and lets the
    // join run without the lock Dispatch needs to finish.
    dispatcher.swap(m_Dispatcher);
  }
  if (dispatcher.joinable()) {
    if (dispatcher.get_id() == std::this_thread::get_id())
      dispatcher.detach();
    else
      dispatcher.join();
  }
  std::lock_guard<std::mutex> lock(m_ErrorMutex);
  m_ErrorQueue.clear();
  m_Delivered = m_Reported;
  m_DispatcherStopping = false;
  m_DispatcherId = std::thread::id();
  m_ErrorSignal.notify_all();
}

void Manager::Destroy() {
  std::vector<boost::shared_ptr<CommunicationAbs>> communications;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Swapped out under the lock, so Stop runs without m_Mutex and a repeated Destroy finds
    // nothing to stop.
    communications.swap(m_Communications);
    m_LastError.reset();
    m_EmulatedCount = 0;
  }
  for (const auto& communication : communications) {
    if (communication) communication->Stop();
  }
  // Comes after the stops and before the observers are removed, so errors reported while stopping
  // are still delivered.
  StopDispatcher();
  UnregisterAllErrorObservers();
}

}  // namespace detail
}  // namespace kq
