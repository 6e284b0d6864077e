#include "tags/cs/DateTimeWriteLoop.h"

#include "tags/cs/Control.h"
#include "tags/cs/DateTimeSyncer.h"
#include "utility/Log.h"

namespace Tag {
namespace CS {
namespace detail {

DateTimeWriteLoop::DateTimeWriteLoop() = default;

DateTimeWriteLoop::~DateTimeWriteLoop() { Stop(); }

bool DateTimeWriteLoop::Start(const Control& control, DateTimeSyncer& syncer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_running.load() || m_stop.load()) {
    return false;
  }
  if (m_thread.joinable()) {
    m_thread.join();
  }
  m_running.store(true);
  m_thread = std::thread(&DateTimeWriteLoop::Run, this, &control, &syncer, std::uint32_t(control.GetPeriod()) * 1000u);
  return true;
}

void DateTimeWriteLoop::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop.store(true);
    m_wake.notify_all();
  }
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
    m_thread.join();
  }
}

bool DateTimeWriteLoop::Wait(std::uint32_t milliseconds) {
  if (m_waiter) {
    return m_waiter(milliseconds) && !m_stop.load();
  }
  std::unique_lock<std::mutex> lock(m_mutex);
  return !m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stop.load(); });
}

void DateTimeWriteLoop::Run(const Control* control, DateTimeSyncer* syncer, std::uint32_t periodMs) {
  try {
    while (!m_stop.load() && control->IsDateTimeWriteRequested()) {
      syncer->SyncWrite();
      if (!Wait(periodMs)) {
        break;
      }
    }
  } catch (const std::exception& e) {
    KPN_LOG(kq::Logger::Log::Warning, "tag") << "ControlStatus: date/time write loop ended: " << e.what() << "\n";
  }
  m_running.store(false);
}

}  // namespace detail
}  // namespace CS
}  // namespace Tag
