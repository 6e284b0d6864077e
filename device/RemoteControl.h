// The remote control channel: three states shared by the panel's processes
// through a named status block that another party creates. State 0 is set
// by that party and only watched here; states 1 and 2 are counters that
// every attached process raises and lowers. A listener thread tells the
// registered handlers when another process changed a state.
//
// Shared memory and semaphores are created owner-only (0600); their names
// carry a tag of the device directory, so each device directory is one panel.
// The channel's mutex is a named mutex of that directory.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/Hwapi.h"
#include "platform/wince/FileLock.h"
#include "platform/wince/HostSemaphore.h"
#include "platform/wince/SharedMemory.h"
#include "utility/HandleFactories.h"

typedef void (*HWAPI_RemoteHandler)(uint32_t state, bool flag);

HWAPI_Result HWAPI_RemoteStart();
// The start on a thread of its own, for a caller with other work meanwhile:
// every other call waits until it is done; FinishStart gives its result.
HWAPI_Result HWAPI_RemoteBeginStart();
HWAPI_Result HWAPI_RemoteFinishStart();
HWAPI_Result HWAPI_RemoteStop();
HWAPI_Result HWAPI_RemoteGetState(uint32_t state, bool* value);
HWAPI_Result HWAPI_RemoteSetState(uint32_t state, bool flag);
HWAPI_Result HWAPI_RemoteAddHandler(HWAPI_RemoteHandler handler);
HWAPI_Result HWAPI_RemoteRemoveHandler(HWAPI_RemoteHandler handler);

class RemoteControl {
 public:
  static const char kStatusBlock[];
  static const char kMutex[];
  static const char kBroadcastEvent[];
  static const char kRegistrationBlock[];
  static const char kSlotEvent[];
  static constexpr unsigned kSlots = 8;
  // Word offsets of the status block.
  enum : unsigned { kState0 = 0, kAttached = 3, kState1 = 4, kState2 = 5, kStatusWords = 8 };

  static RemoteControl& Instance();

  // The system-wide name of a shared object of this device directory.
  static std::string ObjectName(const std::string& name);
  static std::string SlotEventName(unsigned slot);

  HWAPI_Result Start();
  // Start on a thread of its own (the start at once where no thread can
  // be made); FinishStart waits for it and gives what it returned, or
  // success when no start was begun.
  HWAPI_Result BeginStart();
  HWAPI_Result FinishStart();
  HWAPI_Result Stop();
  HWAPI_Result GetState(uint32_t state, bool* value);
  HWAPI_Result SetState(uint32_t state, bool flag);
  HWAPI_Result AddHandler(HWAPI_RemoteHandler handler);
  HWAPI_Result RemoveHandler(HWAPI_RemoteHandler handler);

  bool IsStarted() const { return m_slotLock.IsHeld(); }
  uint8_t GetOwnSlot() const { return m_ownSlot; }

 private:
  RemoteControl() = default;
  ~RemoteControl();
  // Waits (guard holding m_processLock) until a start begun is done.
  void AwaitStart(std::unique_lock<std::mutex>& guard);
  // The listener and the relay are made here when `threadsHere`, else
  // by the caller once it has unlocked (StartThreads).
  HWAPI_Result StartLocked(bool threadsHere);
  void StartThreads();
  bool Lock();
  void Unlock();
  bool ClaimSlot();
  bool SetUp();
  void ReleaseAll();
  void WakeRegisteredSlots();
  void Listen();
  void Relay();
  void Dispatch(uint32_t state, bool flag);
  uint32_t Load(unsigned word) const;

  std::mutex m_processLock;  // guards the fields between this process's threads
  // A start begun on m_starter: the others wait for m_startDone.
  bool m_starting = false;
  HWAPI_Result m_startResult = HWAPI_Success;
  std::condition_variable m_startDone;
  std::thread m_starter;
  KPN::Utility::KernelHandle m_mutex;  // the channel's named mutex, once opened
  wince::FileLock m_slotLock;
  uint8_t m_ownSlot = 0xFF;
  std::atomic<bool> m_stop{false};
  wince::HostSemaphore m_slotEvents[kSlots];
  wince::HostSemaphore m_broadcast;
  wince::NamedSharedMemory m_statusBlock;
  wince::NamedSharedMemory m_registrationBlock;
  uint32_t* m_status = nullptr;
  uint32_t* m_registration = nullptr;
  std::thread m_listener;
  // Passes the other party's broadcast on to every process.
  std::thread m_relay;
  std::atomic<bool> m_relayEnded{true};
  uint32_t m_lastSeen[3] = {};
  std::mutex m_handlersLock;
  std::vector<HWAPI_RemoteHandler> m_handlers;
};
