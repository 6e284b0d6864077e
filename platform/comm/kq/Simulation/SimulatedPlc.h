// The in-memory PLC behind one simulated communication: its address space,
// the faults injected into it, and a record of what the runtime did to it.
// Tests reach it through kq::detail::Manager::GetSimulatedPlc.
#pragma once

#include "platform/comm/kq/Simulation/Settings.h"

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
    // Reads one address; `blockMs` tells how long the answer takes.
    Outcome Read(const std::string& address, PlcValue& value, unsigned& blockMs) const;
    // Reads many addresses under one lock; `blockMs` is the longest wait.
    void ReadAll(const std::vector<const std::string*>& addresses, std::vector<Outcome>& outcomes,
                 std::vector<PlcValue>& values, unsigned& blockMs) const;
    Outcome Write(const std::string& address, const PlcValue& value);
    void Record(const std::string& entry);
    // Called (without the PLC's lock) after every PLC-side change.
    void SetChangeHook(const std::function<void()>& hook);

private:
    Outcome ReadLocked(const std::string& address, PlcValue& value, unsigned& blockMs) const;

    Settings m_Settings;
    mutable std::mutex m_Mutex;
    std::unordered_map<std::string, PlcValue> m_Values;
    std::vector<std::string> m_Record;
    std::function<void()> m_ChangeHook;
};

} // namespace Simulation
} // namespace kq
