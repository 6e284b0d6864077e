// A tag's datum as the communication manager sees it: typed through the
// visitor, watched by observers, guarded by its own recursive lock.
#pragma once

#include "platform/comm/DataModel/DataLock.h"
#include "platform/comm/DataModel/ObserverAbs.h"
#include "platform/comm/DataModel/VisitorAbs.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace DataModel {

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
    bool IsRestrictedAccess() const { return m_Restricted.load() != 0; }

    // The lock that guards the datum and the observer list; recursive, so
    // an observer may read the datum from inside a notification.
    DataLock& GetLock() const { return m_Lock; }

protected:
    // Calls the value-changed operation of every observer; the caller holds
    // the lock.
    void NotifyValueChangedLocked();

private:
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
    // Last, so that a small datum of a derived class fills the padding
    // behind it.
    std::atomic<std::uint32_t> m_Restricted;
};

} // namespace DataModel
