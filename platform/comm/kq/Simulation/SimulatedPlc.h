// The in-memory PLC behind one simulated communication: its address space,
// the faults injected into it, and a record of what the runtime did to it.
// Tests reach it through kq::detail::Manager::GetSimulatedPlc.
#pragma once

#include "platform/comm/kq/Simulation/Settings.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kq {
namespace Simulation {

class SimulatedPlc {
public:
    enum Outcome { Ok, Missing, WriteOnly, Failed, Disconnected };

    explicit SimulatedPlc(const Settings& settings);

    // --- the PLC side, for tests and the demo ---
    // Sets a value as if the PLC program wrote it; subscriptions pick it up.
    void SetValue(const std::string& address, const PlcValue& value);
    // Empty when the address holds nothing yet.
    PlcValue GetValue(const std::string& address) const;
    // Every write ("write <address>=<value>") and command ("command <kind>")
    // the communication received, in order.
    std::vector<std::string> GetRecord() const;
    void ClearRecord();
    void SetConnectionLost(bool lost);
    bool IsConnectionLost() const;
    void SetMissing(const std::string& address, bool missing);
    void SetReadFailure(const std::string& address, bool fails);
    void SetReadBlock(const std::string& address, unsigned milliseconds);

    // --- the driver side ---
    const Settings& GetSettings() const { return m_Settings; }
    // The slot of an address: its place in the address space, fixed for
    // the PLC's life, so that transfers need no lookup by text.
    typedef std::size_t Slot;
    Slot Resolve(const std::string& address);
    const std::string& GetAddress(Slot slot) const;
    // Reads slots under one lock; `blockMs` is the longest wait of them.
    // `values[i]` is set where `outcomes[i]` is Ok.
    void ReadAll(const std::vector<Slot>& slots, std::vector<Outcome>& outcomes, std::vector<PlcValue>& values,
                 unsigned& blockMs) const;
    Outcome Write(Slot slot, const PlcValue& value);
    void Record(const std::string& entry);
    // Called (without the PLC's lock) after every PLC-side change.
    void SetChangeHook(const std::function<void()>& hook);

private:
    struct Cell {
        std::string address;
        PlcValue value;
    };
    Slot ResolveLocked(const std::string& address);
    void RecordLocked(const std::string& entry);
    Outcome ReadLocked(const Cell& cell, PlcValue& value, unsigned& blockMs) const;

    Settings m_Settings;
    mutable std::mutex m_Mutex;
    std::unordered_map<std::string, Slot> m_Slots;
    std::deque<Cell> m_Cells;
    std::vector<std::string> m_Record;
    std::function<void()> m_ChangeHook;
};

} // namespace Simulation
} // namespace kq
