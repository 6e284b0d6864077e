#pragma once
// The runtime's single door to the PLC communications: synchronous and
// asynchronous reads and writes of tags and data lists, commands to one or
// all communications, and the per-communication lists of bit and string
// tags. Requests answer false only when they cannot be made; transfer
// failures reach the operator through the communication error observer.

#include "tags/comm/CommunicationDataLists.h"

#include "platform/comm/kq/CommunicationProxy.h"
#include "platform/comm/kq/Core/Command/Abs.h"
#include "platform/comm/kq/Core/DataList.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Value;
class ValueFormatter;

namespace Tag {

class AssignAndSyncWriteAbs;
class AssignCommandAbs;

// Where the PLC writes of a process without PLC connections of its own go (a
// web visualisation process): the serving runtime writes the values it is
// handed, never its own older copies.
class RemoteWriteAbs {
 public:
  virtual ~RemoteWriteAbs() = default;
  // False when not every value reached the runtime.
  virtual bool Write(const kq::Core::DataList& data) = 0;
};

class CommunicationAccess {
 public:
  static constexpr unsigned SyncSlotCount = 8;

  // Bookkeeping of the start-up synchronisation of one communication.
  struct SyncSlot {
    struct Reader {
      boost::shared_ptr<void> reader;
      kq::Core::DataList data;
    };
    std::int32_t communicationIndex = -1;
    boost::shared_ptr<void> state;
    Reader readers[8];
  };

  static CommunicationAccess& Instance();

  // Set-up while the project loads.
  void SetNumCommunications(std::uint8_t count);
  void RegisterTagByType(std::uint8_t typeCode, Value* value);
  void AddToErrorRefreshList(Value* value, bool atFront);
  void SetAssignAndSyncWrite(const boost::shared_ptr<AssignAndSyncWriteAbs>& service);
  // Writes (sync, async, tag) go there instead of to the communications;
  // null: to the communications.
  void SetRemoteWrite(const boost::shared_ptr<RemoteWriteAbs>& writer);

  // Block until the manager is done. False only for a communication index
  // out of range (lists) or a null value (tags).
  bool ReadSync(unsigned communication, const kq::Core::DataList& data);
  bool WriteSync(unsigned communication, const kq::Core::DataList& data);
  bool Execute(unsigned communication, const kq::Core::Command::Abs& command);
  // An internal tag (no communication) answers true without a transfer.
  bool ReadTagSync(Value* value);
  bool WriteTagSync(Value* value);
  bool WriteTagSyncAndNotify(Value* value);

  // Return at once; the completion runs later on a manager thread.
  bool ReadAsync(unsigned communication, const kq::Core::DataList& data, const boost::function<void(bool)>& done);
  bool WriteAsync(unsigned communication, const kq::Core::DataList& data, const boost::function<void(bool)>& done);
  bool StartErrorRefresh(const kq::CommunicationProxy& proxy, const boost::function<void(bool)>& done);
  bool StartReadAllStrings(const kq::CommunicationProxy& proxy, const boost::function<void(bool)>& done);
  // Asks every communication to finish what it has queued; the completion
  // is called once, with true when all of them succeeded.
  void ExecuteOnAllCommunications(const boost::function<void(bool)>& done);

  void NotifyScriptStart();
  void NotifyScriptEnd();
  void SwitchTag(Value* value, bool off);
  void SwitchTagOn(Value* value) { SwitchTag(value, false); }
  void SwitchTagOff(Value* value) { SwitchTag(value, true); }

  // Forwarded to the installed assign-and-sync-write service; false while
  // none is installed.
  bool AssignAndSyncWrite(ValueFormatter& formatter, const std::string& text);
  bool UpdateTags(AssignCommandAbs& command);
  const boost::shared_ptr<AssignAndSyncWriteAbs>& GetAssignAndSyncWrite() const { return m_service; }

  std::uint8_t GetNumCommunications() const { return m_numCommunications; }
  SyncSlot* GetSyncSlots() { return m_syncSlots.get(); }
  const CommunicationDataLists& GetBitTagLists() const { return m_bitTags; }
  const CommunicationDataLists& GetStringTagLists() const { return m_stringTags; }

  CommunicationAccess(const CommunicationAccess&) = delete;
  CommunicationAccess& operator=(const CommunicationAccess&) = delete;

 private:
  CommunicationAccess();
  ~CommunicationAccess();

  using SyncTransfer = bool (kq::CommunicationProxy::*)(const kq::Core::DataList&) const;
  using AsyncTransfer = bool (kq::CommunicationProxy::*)(const kq::Core::DataList&,
                                                         const boost::function<void(bool)>&) const;

  static kq::CommunicationProxy Proxy(unsigned communication);
  bool TransferTag(Value* value, SyncTransfer transfer);
  bool TransferList(unsigned communication, const kq::Core::DataList& data, SyncTransfer transfer);
  bool TransferListAsync(unsigned communication, const kq::Core::DataList& data,
                         const boost::function<void(bool)>& done, AsyncTransfer transfer);
  bool StartListRead(const char* what, const CommunicationDataLists& lists, const kq::CommunicationProxy& proxy,
                     const boost::function<void(bool)>& done);
  void ExecuteOnEach(const kq::Core::Command::Abs& command);

  std::uint8_t m_numCommunications = 0;
  CommunicationDataLists m_bitTags;
  CommunicationDataLists m_stringTags;
  std::unique_ptr<SyncSlot[]> m_syncSlots;
  boost::shared_ptr<AssignAndSyncWriteAbs> m_service;
  boost::shared_ptr<RemoteWriteAbs> m_remoteWrite;
};

}  // namespace Tag
