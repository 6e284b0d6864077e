// A tag's datum as the communication manager sees it: typed through the
// visitor, watched by observers, guarded by its own recursive lock.
#pragma once

#include "platform/comm/DataModel/DataLock.h"
#include "platform/comm/DataModel/ObserverAbs.h"
#include "platform/comm/DataModel/VisitorAbs.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace DataModel {

namespace detail {
// How many store holds are open on the calling thread (StoreHold.h). Its
// value is constant from the start, which GCC is told, so that a read of it
// is a plain thread-local load without a call of an initialisation function
// (whose check, under GCC's undefined-behaviour sanitizer, tested stale
// flags and reported a null load that never happened).
#if defined(__GNUC__) && !defined(__clang__)
extern thread_local __constinit unsigned t_openStoreHolds;
#else
extern thread_local unsigned t_openStoreHolds;
#endif
// Set while the calling thread stores what a communication read
// (StoreWatch::DeliveryScope).
#if defined(__GNUC__) && !defined(__clang__)
extern thread_local __constinit bool t_delivering;
#else
extern thread_local bool t_delivering;
#endif
}  // namespace detail

class StoreWatch;

// Type codes of the data objects.
enum TypeCode {
  TypeBool = 2,
  TypeInt8 = 3,
  TypeInt16 = 4,
  TypeInt32 = 5,
  TypeInt64 = 6,
  TypeUInt8 = 7,
  TypeUInt16 = 8,
  TypeUInt32 = 9,
  TypeUInt64 = 10,
  TypeFloat = 11,
  TypeDouble = 12,
  TypeString = 13,
  TypeDuration = 14
};

class DataAbs {
 public:
  DataAbs();
  DataAbs(const DataAbs&) = delete;
  DataAbs& operator=(const DataAbs&) = delete;
  // Destroys every observer entry, deleting the owned observers.
  virtual ~DataAbs();

  virtual int GetType() const = 0;
  // Size of the datum in bits.
  virtual void GetBufferSize(std::size_t& bits) const = 0;
  virtual void Accept(VisitorAbs& visitor) const = 0;
  virtual void Accept(VisitorAbs& visitor) = 0;

  // A borrowed observer: the caller keeps it alive until it is removed.
  // Null is ignored.
  void AddObserver(ObserverAbs* observer);
  // An owned observer: deleted when removed or with the data object.
  void AddObserver(std::unique_ptr<ObserverAbs> observer);
  // Removes every entry of this observer; null or unknown changes nothing.
  void RemoveObserver(ObserverAbs* observer);
  std::size_t GetObserverCount() const;

  void NotifyValueChanged();
  void NotifyObservers() { NotifyValueChanged(); }
  void NotifyBeginUpdate();
  void NotifyEndUpdate();

  // The "being written" flag: while set, the communication manager does
  // not store values read from the PLC into this object, so a datum the
  // runtime is composing is not overwritten under it. Returns whether the
  // stored state changed.
  bool SetRestrictedAccess(bool restricted);
  bool IsRestrictedAccess() const { return (m_Restricted.load() & RestrictedBit) != 0; }

  // A value read from the PLC is older than the runtime's datum when the
  // read began before the datum was last stored or before a write of it
  // ended, or while a write of it is under way: storing it would undo what
  // the runtime wrote (and a write still queued would send the old value).
  // The communication brackets each write of the object with BeginWrite
  // and EndWrite (also when it fails), takes GetReadStamp when a read
  // begins and, holding the lock, stores the value it read only while
  // IsReadCurrent of that stamp.
  void BeginWrite() { m_Restricted.fetch_add(WriteUnit + StampUnit); }
  void EndWrite() {
    const std::uint32_t before = m_Restricted.fetch_add(StampUnit - WriteUnit);
    if ((before & DeferredBit) != 0 && (before & (WriteMask | RestrictedBit)) == WriteUnit) TakeDeferred();
  }
  std::uint32_t GetReadStamp() const { return m_Restricted.load() & StampBits; }
  bool IsReadCurrent(std::uint32_t stamp) const {
    const std::uint32_t now = m_Restricted.load() & StampBits;
    return now == stamp && (now & WriteMask) == 0;
  }

  // A value that comes from another copy of the datum (a web process takes
  // its shared tags from the runtime that serves it) must neither replace
  // a datum that is being written or restricted here nor be lost: the
  // other side sends a value only when it changes. With the lock held, the
  // receiver asks DeferWhileBusy: true means "do not store now"; the
  // object is then marked, and when its last write ends and it is not
  // restricted, the deferred-value handler (SetDeferredValueHandler) is
  // told once, on the thread that freed it, so that it asks the other side
  // for the current value.
  bool DeferWhileBusy();

  // Watched: a store of the runtime (not one a communication delivers)
  // goes into the StoreWatch journal, so that the communication whose
  // subscription watches the object reads the PLC's value again.
  void SetWatched(bool watched) {
    if (watched)
      m_Restricted.fetch_or(WatchedBit);
    else
      m_Restricted.fetch_and(~WatchedBit);
  }

  // The lock that guards the datum and the observer list; recursive, so
  // an observer may read the datum from inside a notification.
  DataLock& GetLock() const { return m_Lock; }

 protected:
  // Calls the value-changed operation of every observer; the caller holds
  // the lock.
  void NotifyValueChangedLocked();
  // Every store of the datum, changed or not, makes reads begun before it
  // stale, and under a store hold of the storing thread it counts as being
  // written until the hold ends; the caller holds the lock.
  void MarkStored() {
    const std::uint32_t before = m_Restricted.fetch_add(StampUnit);
    if (detail::t_openStoreHolds != 0) HoldStore();
    if ((before & WatchedBit) != 0 && !detail::t_delivering) Journal();
  }

 private:
  // The calling thread's hold takes this object (once per hold).
  void HoldStore();
  // Clears the deferred mark and tells the handler, if the mark was set.
  void TakeDeferred();
  // The calling thread's hold lets go of this object without ending a
  // write: it is being destroyed.
  void ForgetHold();
  // Puts the object into the StoreWatch journal unless it is there.
  void Journal();
  // Tells the StoreWatch listeners that a watched object is free again.
  void Released();
  friend class StoreWatch;

  struct Entry {
    ObserverAbs* observer;
    bool owned;
  };
  void Notify(void (ObserverAbs::*operation)(DataAbs*));
  // The observer list, made on first use; the caller holds the lock.
  std::vector<Entry>& Observers();

  // Made with the first observer: most data objects never get one.
  std::unique_ptr<std::vector<Entry>> m_Observers;
  mutable DataLock m_Lock;
  // One word, so that data objects keep their size: bit 0 is the "being
  // written" flag, bits 1..14 count the writes under way, bit 15 marks a
  // deferred value (DeferWhileBusy), bit 16 a watched object (SetWatched),
  // bit 17 one in the StoreWatch journal, bits 18..31 count stores and
  // write ends. The counts only ever change together with an atomic add,
  // so each read sees a consistent pair.
  static constexpr std::uint32_t RestrictedBit = 0x1u;
  static constexpr std::uint32_t WriteUnit = 0x2u;
  static constexpr std::uint32_t WriteMask = 0x7FFEu;
  static constexpr std::uint32_t DeferredBit = 0x8000u;
  static constexpr std::uint32_t WatchedBit = 0x10000u;
  static constexpr std::uint32_t JournaledBit = 0x20000u;
  static constexpr std::uint32_t StampUnit = 0x40000u;
  static constexpr std::uint32_t StampBits = ~(RestrictedBit | DeferredBit | WatchedBit | JournaledBit);
  // Last, so that a small datum of a derived class fills the padding
  // behind it.
  std::atomic<std::uint32_t> m_Restricted;
};

// Told when a data object that deferred a value (DataAbs::DeferWhileBusy) is
// free again; called on the thread that freed it, which may hold other
// locks: the handler only queues the request for the value. One handler per
// process; an empty one (the default) drops the notice.
void SetDeferredValueHandler(std::function<void(DataAbs&)> handler);

}  // namespace DataModel
