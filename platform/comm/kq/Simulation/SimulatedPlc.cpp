#include "platform/comm/kq/Simulation/SimulatedPlc.h"

#include <fstream>

namespace kq {
namespace Simulation {

SimulatedPlc::SimulatedPlc(const Settings& settings) : m_Settings(settings)
{
    for (const auto& entry : settings.initial)
        m_Cells[ResolveLocked(entry.first)].value = entry.second;
}

SimulatedPlc::Slot SimulatedPlc::ResolveLocked(const std::string& address)
{
    auto it = m_Slots.find(address);
    if (it != m_Slots.end())
        return it->second;
    m_Cells.push_back(Cell{address, PlcValue()});
    m_Slots[address] = m_Cells.size() - 1;
    return m_Cells.size() - 1;
}

SimulatedPlc::Slot SimulatedPlc::Resolve(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return ResolveLocked(address);
}

const std::string& SimulatedPlc::GetAddress(Slot slot) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Cells.at(slot).address;
}

void SimulatedPlc::SetValue(const std::string& address, const PlcValue& value)
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Cells[ResolveLocked(address)].value = value;
        hook = m_ChangeHook;
    }
    if (hook)
        hook();
}

PlcValue SimulatedPlc::GetValue(const std::string& address) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Slots.find(address);
    return it == m_Slots.end() ? PlcValue() : m_Cells[it->second].value;
}

std::vector<std::string> SimulatedPlc::GetRecord() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Record;
}

void SimulatedPlc::ClearRecord()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Record.clear();
}

void SimulatedPlc::SetConnectionLost(bool lost)
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Settings.connectionLost = lost;
        hook = m_ChangeHook;
    }
    if (hook)
        hook();
}

bool SimulatedPlc::IsConnectionLost() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Settings.connectionLost;
}

void SimulatedPlc::SetMissing(const std::string& address, bool missing)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (missing)
        m_Settings.missing.insert(address);
    else
        m_Settings.missing.erase(address);
}

void SimulatedPlc::SetReadFailure(const std::string& address, bool fails)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (fails)
        m_Settings.failRead.insert(address);
    else
        m_Settings.failRead.erase(address);
}

void SimulatedPlc::SetReadBlock(const std::string& address, unsigned milliseconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (milliseconds)
        m_Settings.blockReadMs[address] = milliseconds;
    else
        m_Settings.blockReadMs.erase(address);
}

void SimulatedPlc::ReadAll(const std::vector<Slot>& slots, std::vector<Outcome>& outcomes,
                           std::vector<PlcValue>& values, unsigned& blockMs) const
{
    outcomes.resize(slots.size());
    values.resize(slots.size());
    blockMs = 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        unsigned block = 0;
        outcomes[i] = ReadLocked(m_Cells.at(slots[i]), values[i], block);
        if (block > blockMs)
            blockMs = block;
    }
}

SimulatedPlc::Outcome SimulatedPlc::ReadLocked(const Cell& cell, PlcValue& value, unsigned& blockMs) const
{
    const std::string& address = cell.address;
    blockMs = 0;
    if (m_Settings.connectionLost)
        return Disconnected;
    if (!m_Settings.missing.empty() && m_Settings.missing.count(address))
        return Missing;
    if (!m_Settings.writeOnly.empty() && m_Settings.writeOnly.count(address))
        return WriteOnly;
    if (!m_Settings.blockReadMs.empty()) {
        auto block = m_Settings.blockReadMs.find(address);
        if (block != m_Settings.blockReadMs.end())
            blockMs = block->second;
    }
    if (!m_Settings.failRead.empty() && m_Settings.failRead.count(address))
        return Failed;
    value = cell.value;
    return Ok;
}

SimulatedPlc::Outcome SimulatedPlc::Write(Slot slot, const PlcValue& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Cell& cell = m_Cells.at(slot);
    if (m_Settings.connectionLost)
        return Disconnected;
    if (m_Settings.missing.count(cell.address))
        return Missing;
    cell.value = value;
    RecordLocked("write " + cell.address + "=" + value.ToString());
    return Ok;
}

void SimulatedPlc::Record(const std::string& entry)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    RecordLocked(entry);
}

void SimulatedPlc::RecordLocked(const std::string& entry)
{
    m_Record.push_back(entry);
    if (!m_Settings.recordFile.empty())
        std::ofstream(m_Settings.recordFile, std::ios::app) << entry << '\n';
}

void SimulatedPlc::SetChangeHook(const std::function<void()>& hook)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ChangeHook = hook;
}

} // namespace Simulation
} // namespace kq
