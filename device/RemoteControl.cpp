#include "device/RemoteControl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <system_error>

#include "platform/drivers/DriverSettings.h"
#include "platform/wince/DeviceDir.h"

const char RemoteControl::kStatusBlock[] = "5284ED23-DC94-4e0b-81D2-C65EE46198E6";
const char RemoteControl::kMutex[] = "6315A72D-995B-4f9a-84AC-722D54C1FF51";
const char RemoteControl::kBroadcastEvent[] = "32D398ED-977B-43f1-B163-545801B54EA4";
const char RemoteControl::kRegistrationBlock[] = "C4E3FF1A-88C6-432d-BB59-C86E5912255D";
const char RemoteControl::kSlotEvent[] = "RemoteEventName";

namespace {

const std::size_t kBlockSize = RemoteControl::kStatusWords * sizeof(uint32_t);

// The block of the name, made when create is set and there is none; one
// that another party made must hold the whole block.
uint32_t* MapBlock(wince::NamedSharedMemory& block, const std::string& name, bool create) {
  std::string reason;
  const wince::NamedSharedMemory::Failure failure =
      create ? block.Share(name, kBlockSize, reason) : block.Open(name, kBlockSize, false, reason);
  return failure == wince::NamedSharedMemory::None ? reinterpret_cast<uint32_t*>(block.View()) : nullptr;
}

}  // namespace

RemoteControl& RemoteControl::Instance() {
  static RemoteControl instance;
  return instance;
}

std::string RemoteControl::ObjectName(const std::string& name) {
  const std::size_t tag = std::hash<std::string>()(wince::DeviceDirName());
  char text[32];
  std::snprintf(text, sizeof(text), "/kaveno-%016zx-", tag);
  return text + name;
}

std::string RemoteControl::SlotEventName(unsigned slot) {
  return ObjectName(std::string(kSlotEvent) + "_" + std::to_string(slot));
}

bool RemoteControl::Lock() {
  // A named mutex of the device directory, which goes with a process that
  // dies holding it: a panel process killed in the middle of a pass does
  // not leave the channel locked for all the others.
  if (!m_mutex.IsValid()) {
    m_mutex = Utils::System::CreateMutexHandle(nullptr, FALSE, kMutex);
    if (!m_mutex.IsValid()) return false;
  }
  const DWORD result = Utils::System::WaitForHandle(m_mutex, INFINITE);
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void RemoteControl::Unlock() { Utils::System::ReleaseMutexHandle(m_mutex); }

uint32_t RemoteControl::Load(unsigned word) const { return __atomic_load_n(&m_status[word], __ATOMIC_SEQ_CST); }

bool RemoteControl::ClaimSlot() {
  // Each attached process holds one slot; the lock goes with the process.
  for (unsigned slot = 0; slot < kSlots; ++slot) {
    const std::string path = wince::DevicePath("remote-slot-" + std::to_string(slot) + ".lock");
    const wince::FileLock::Result result = m_slotLock.Lock(path, wince::FileLock::Wait::No);
    if (result == wince::FileLock::CannotOpen) return false;
    if (result == wince::FileLock::Held) {
      m_ownSlot = static_cast<uint8_t>(slot);
      return true;
    }
  }
  return false;
}

bool RemoteControl::SetUp() {
  // The panel's remote-control party creates the status block; on the
  // simulated panel the board plays that party unless its settings say
  // there is none ("Remote.Present=0").
  m_status = MapBlock(m_statusBlock, ObjectName(kStatusBlock), drivers::GetNumber("Remote.Present", 1) != 0);
  if (!m_status) return false;
  m_registration = MapBlock(m_registrationBlock, ObjectName(kRegistrationBlock), true);
  if (!m_registration) return false;
  m_lastSeen[0] = Load(kState0);
  m_lastSeen[1] = Load(kState1);
  m_lastSeen[2] = Load(kState2);
  if (!m_broadcast.Open(ObjectName(kBroadcastEvent), 0)) return false;
  for (unsigned slot = 0; slot < kSlots; ++slot)
    if (!m_slotEvents[slot].Open(SlotEventName(slot), 0)) return false;
  return true;
}

void RemoteControl::ReleaseAll() {
  for (wince::HostSemaphore& event : m_slotEvents) event.Close();
  m_broadcast.Close();
  m_registrationBlock.Close();
  m_registration = nullptr;
  m_statusBlock.Close();
  m_status = nullptr;
  m_slotLock.Release();
  m_ownSlot = 0xFF;
}

RemoteControl::~RemoteControl() {
  if (m_starter.joinable()) m_starter.join();
}

void RemoteControl::AwaitStart(std::unique_lock<std::mutex>& guard) {
  m_startDone.wait(guard, [this] { return !m_starting; });
  if (m_starter.joinable()) m_starter.join();
}

HWAPI_Result RemoteControl::BeginStart() {
  {
    std::unique_lock<std::mutex> guard(m_processLock);
    AwaitStart(guard);
    m_starting = true;
    m_startResult = HWAPI_Success;
  }
  try {
    m_starter = std::thread([this] {
      std::unique_lock<std::mutex> guard(m_processLock);
      const bool wasStarted = IsStarted();
      m_startResult = StartLocked(false);
      const bool threadsDue = !wasStarted && m_startResult == HWAPI_Success;
      m_starting = false;
      guard.unlock();
      m_startDone.notify_all();
      // The result is known: the channel's threads are made after it, so
      // that whoever waits for it does not wait for them too. Whatever
      // uses them waits for this thread first (AwaitStart), and what the
      // other party posts meanwhile waits in the events.
      if (threadsDue) StartThreads();
    });
  } catch (const std::system_error&) {
    // No thread to spare: the start is made here.
    std::lock_guard<std::mutex> guard(m_processLock);
    m_startResult = StartLocked(true);
    m_starting = false;
  }
  return HWAPI_Success;
}

HWAPI_Result RemoteControl::FinishStart() {
  std::unique_lock<std::mutex> guard(m_processLock);
  // The result only: the channel's threads may still be being made.
  m_startDone.wait(guard, [this] { return !m_starting; });
  const HWAPI_Result result = m_startResult;
  m_startResult = HWAPI_Success;
  return result;
}

HWAPI_Result RemoteControl::Start() {
  std::unique_lock<std::mutex> guard(m_processLock);
  AwaitStart(guard);
  return StartLocked(true);
}

void RemoteControl::StartThreads() {
  m_listener = std::thread(&RemoteControl::Listen, this);
  m_relay = std::thread(&RemoteControl::Relay, this);
}

HWAPI_Result RemoteControl::StartLocked(bool threadsHere) {
  // The names follow the device directory, which may have changed since the last run.
  if (!IsStarted()) m_mutex.Reset();
  if (!Lock()) return HWAPI_Failure;
  if (IsStarted()) {
    Unlock();
    return HWAPI_Success;
  }
  m_stop = false;
  if (!ClaimSlot() || !SetUp()) {
    // Leave nothing behind: a later start begins from scratch.
    ReleaseAll();
    Unlock();
    return HWAPI_Failure;
  }
  __atomic_store_n(&m_registration[m_ownSlot], 1u, __ATOMIC_SEQ_CST);
  m_relayEnded = false;
  if (threadsHere) StartThreads();
  __atomic_add_fetch(&m_status[kAttached], 1u, __ATOMIC_SEQ_CST);
  Unlock();
  return HWAPI_Success;
}

HWAPI_Result RemoteControl::Stop() {
  std::unique_lock<std::mutex> guard(m_processLock);
  AwaitStart(guard);
  if (!IsStarted()) return HWAPI_Success;
  if (!Lock()) return HWAPI_Failure;
  __atomic_sub_fetch(&m_status[kAttached], 1u, __ATOMIC_SEQ_CST);
  __atomic_store_n(&m_registration[m_ownSlot], 0u, __ATOMIC_SEQ_CST);
  m_stop = true;
  m_slotEvents[m_ownSlot].Post();
  Unlock();  // the listener takes the mutex for its last pass
  if (m_listener.joinable()) m_listener.join();
  // The relay ends after a post it takes; another process's relay may take
  // one first (and only wakes the slots for nothing), so posts go on until
  // this one has ended.
  while (!m_relayEnded) {
    m_broadcast.Post();
    for (int i = 0; i < 20 && !m_relayEnded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (m_relay.joinable()) m_relay.join();
  Lock();
  ReleaseAll();
  Unlock();
  return HWAPI_Success;
}

void RemoteControl::WakeRegisteredSlots() {
  for (unsigned slot = 0; slot < kSlots; ++slot)
    if (__atomic_load_n(&m_registration[slot], __ATOMIC_SEQ_CST) != 0) m_slotEvents[slot].Post();
}

HWAPI_Result RemoteControl::GetState(uint32_t state, bool* value) {
  if (!value) return HWAPI_InvalidArgument;
  std::unique_lock<std::mutex> guard(m_processLock);
  AwaitStart(guard);
  if (state > 2) {
    *value = false;
    return HWAPI_Failure;
  }
  if (!IsStarted() || !Lock()) return HWAPI_Failure;
  *value = state == 0 ? Load(kState0) != 0 : Load(state == 1 ? kState1 : kState2) == 0;
  Unlock();
  return HWAPI_Success;
}

HWAPI_Result RemoteControl::SetState(uint32_t state, bool flag) {
  std::unique_lock<std::mutex> guard(m_processLock);
  AwaitStart(guard);
  if ((state != 1 && state != 2) || !IsStarted() || !Lock()) return HWAPI_Failure;
  uint32_t* counter = &m_status[state == 1 ? kState1 : kState2];
  if (flag) {
    uint32_t current = __atomic_load_n(counter, __ATOMIC_SEQ_CST);
    while (current != 0 &&
           !__atomic_compare_exchange_n(counter, &current, current - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    }
  } else {
    __atomic_add_fetch(counter, 1u, __ATOMIC_SEQ_CST);
  }
  WakeRegisteredSlots();
  Unlock();
  return HWAPI_Success;
}

void RemoteControl::Listen() {
  // Blocks until another process (or Stop) posts this process's slot: a
  // panel at rest wakes for nothing.
  wince::HostSemaphore& own = m_slotEvents[m_ownSlot];
  while (!m_stop) {
    if (!own.Wait()) break;
    if (m_stop) break;
    if (Lock()) {
      const unsigned words[3] = {kState0, kState1, kState2};
      for (uint32_t state = 0; state < 3; ++state) {
        const uint32_t now = Load(words[state]);
        if (now == m_lastSeen[state]) continue;
        m_lastSeen[state] = now;
        Dispatch(state, state == 0 ? now != 0 : now == 0);
      }
      Unlock();
    }
    // Changes that come in a burst are taken together.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void RemoteControl::Relay() {
  // The other party posts the broadcast event once per change; whichever
  // attached process takes it wakes every registered slot. A post taken
  // here is always passed on, also while stopping: it may be the other
  // party's.
  for (;;) {
    if (!m_broadcast.Wait()) break;
    if (Lock()) {
      WakeRegisteredSlots();
      Unlock();
    }
    if (m_stop) break;
  }
  m_relayEnded = true;
}

void RemoteControl::Dispatch(uint32_t state, bool flag) {
  std::lock_guard<std::mutex> lock(m_handlersLock);
  for (HWAPI_RemoteHandler handler : m_handlers) handler(state, flag);
}

HWAPI_Result RemoteControl::AddHandler(HWAPI_RemoteHandler handler) {
  if (!handler) return HWAPI_InvalidArgument;
  std::lock_guard<std::mutex> lock(m_handlersLock);
  if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end()) m_handlers.push_back(handler);
  return HWAPI_Success;
}

HWAPI_Result RemoteControl::RemoveHandler(HWAPI_RemoteHandler handler) {
  if (!handler) return HWAPI_InvalidArgument;
  std::lock_guard<std::mutex> lock(m_handlersLock);
  auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
  if (it == m_handlers.end()) return HWAPI_InvalidArgument;
  m_handlers.erase(it);
  return HWAPI_Success;
}

HWAPI_Result HWAPI_RemoteStart() { return RemoteControl::Instance().Start(); }
HWAPI_Result HWAPI_RemoteBeginStart() { return RemoteControl::Instance().BeginStart(); }
HWAPI_Result HWAPI_RemoteFinishStart() { return RemoteControl::Instance().FinishStart(); }
HWAPI_Result HWAPI_RemoteStop() { return RemoteControl::Instance().Stop(); }
HWAPI_Result HWAPI_RemoteGetState(uint32_t state, bool* value) {
  return RemoteControl::Instance().GetState(state, value);
}
HWAPI_Result HWAPI_RemoteSetState(uint32_t state, bool flag) { return RemoteControl::Instance().SetState(state, flag); }
HWAPI_Result HWAPI_RemoteAddHandler(HWAPI_RemoteHandler handler) {
  return RemoteControl::Instance().AddHandler(handler);
}
HWAPI_Result HWAPI_RemoteRemoveHandler(HWAPI_RemoteHandler handler) {
  return RemoteControl::Instance().RemoveHandler(handler);
}
