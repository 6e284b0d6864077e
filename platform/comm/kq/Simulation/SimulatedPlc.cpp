#include "platform/comm/kq/Simulation/SimulatedPlc.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>

namespace kq {
namespace Simulation {

namespace {

const std::size_t TextBlockSize = 64 * 1024;
const std::size_t MinTextBlockSize = 256;

std::uint64_t WordAt(const char* text) {
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  return word;
}

std::uint32_t QuarterAt(const char* text) {
  std::uint32_t quarter;
  std::memcpy(&quarter, text, sizeof quarter);
  return quarter;
}

std::uint32_t HashOf(const char* text, std::size_t length) {
  // Eight bytes at a time: an address of a project is a word or two.
  // Each word is folded in by an odd multiplier (so that two words that
  // differ never meet in the state they leave); the last bytes come as
  // one word of two overlapping halves, or of the first, middle and last
  // byte, which with the length taken in first tells every text of a
  // length apart. The end mix (MurmurHash3's) spreads every bit over
  // both the low bits that place an entry in the index and the top byte
  // kept per cell: a lighter one leaves texts such as "Tag12345" and
  // "Tag12346", which differ in the top bits of their word, in long runs
  // of one place.
  constexpr std::uint64_t Odd = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = (length + 1) * Odd;
  for (; length >= 8; text += 8, length -= 8) {
    hash = (hash ^ WordAt(text)) * Odd;
    hash ^= hash >> 32;
  }
  if (length >= 4) {
    hash = (hash ^ (QuarterAt(text) | std::uint64_t(QuarterAt(text + length - 4)) << 32)) * Odd;
  } else if (length != 0) {
    const auto byte = [text](std::size_t at) { return std::uint64_t(static_cast<unsigned char>(text[at])); };
    hash = (hash ^ (byte(0) | byte(length / 2) << 8 | byte(length - 1) << 16)) * Odd;
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

// The index masks the low bits of a hash; the top byte tells entries apart.
std::uint8_t HashByte(std::uint32_t hash) { return static_cast<std::uint8_t>(hash >> 24); }

void SetCell(std::unique_ptr<PlcValue>& cell, const PlcValue& value) {
  if (cell)
    *cell = value;
  else
    cell.reset(new PlcValue(value));
}

}  // namespace

SimulatedPlc::SimulatedPlc(const Settings& settings) : m_Settings(settings) {
  // Nothing is journaled yet: the first cycle reads everything.
  for (const auto& entry : settings.initial) SetCell(m_Cells[ResolveLocked(entry.first)].value, entry.second);
}

void SimulatedPlc::NewTextBlock(std::size_t size) {
  m_TextBlocks.emplace_back(new char[size]);
  m_TextNext = m_TextBlocks.back().get();
  m_TextFree = size;
  m_TextHeld += size;
}

void SimulatedPlc::ReserveText(std::size_t bytes) {
  // One block that holds a registration's addresses: a small project's
  // PLC keeps no mostly empty block of the standard size.
  if (m_TextFree < bytes) NewTextBlock(bytes);
}

const char* SimulatedPlc::AddText(std::string_view text) {
  const std::size_t size = text.size() + 1;
  char* at;
  if (size > TextBlockSize) {
    // A long text has a block of its own; the current block stays.
    m_TextBlocks.emplace_back(new char[size]);
    at = m_TextBlocks.back().get();
    m_TextHeld += size;
  } else {
    if (m_TextFree < size) {
      // The blocks grow with what the PLC holds, up to the standard
      // size: a few addresses take a few hundred bytes, not a block.
      NewTextBlock(std::max(size, std::min(TextBlockSize, std::max(MinTextBlockSize, m_TextHeld))));
    }
    at = m_TextNext;
    m_TextNext += size;
    m_TextFree -= size;
  }
  // An empty address may come as a view of no bytes at all (null).
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at[text.size()] = 0;
  return at;
}

const SimulatedPlc::Cell* SimulatedPlc::FindLocked(const std::string& address) const {
  const std::uint32_t hash = HashOf(address.data(), address.size());
  const std::uint32_t* found = m_Slots.Find(hash, [&](std::uint32_t position) {
    return m_CellHashes[position - 1] == HashByte(hash) && address == m_Cells[position - 1].address;
  });
  return found ? &m_Cells[*found - 1] : nullptr;
}

SimulatedPlc::Slot SimulatedPlc::ResolveLocked(std::string_view address) {
  return ResolveLocked(address, HashOf(address.data(), address.size()));
}

SimulatedPlc::Slot SimulatedPlc::ResolveLocked(std::string_view address, std::uint32_t hash) {
  std::uint32_t& place = m_Slots.Probe(hash, [&](std::uint32_t position) {
    return m_CellHashes[position - 1] == HashByte(hash) && address == m_Cells[position - 1].address;
  });
  if (!Utility::PositionTraits::IsEmpty(place)) return place - 1;
  AddCellLocked(AddText(address), HashByte(hash));
  place = static_cast<std::uint32_t>(m_Cells.size());
  m_Slots.Added([this](std::uint32_t position) {
    const char* text = m_Cells[position - 1].address;
    return HashOf(text, std::strlen(text));
  });
  return m_Cells.size() - 1;
}

void SimulatedPlc::AddCellLocked(const char* address, std::uint8_t hashByte) {
  m_Cells.push_back(Cell{address, nullptr});
  m_CellHashes.push_back(hashByte);
  m_Journaled.push_back(0);
}

void SimulatedPlc::Reserve(std::size_t count) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  const std::size_t total = m_Cells.size() + count;
  m_CellHashes.reserve(total);
  m_Journaled.reserve(total);
  m_Cells.reserve(total);
  m_Slots.Reserve(total, [this](std::uint32_t position) {
    const char* text = m_Cells[position - 1].address;
    return HashOf(text, std::strlen(text));
  });
}

void SimulatedPlc::ResolveAll(const std::vector<std::string_view>& addresses, std::vector<Slot>& slots) {
  std::vector<std::uint32_t> hashes;
  hashes.reserve(addresses.size());
  std::size_t textBytes = 0;
  for (std::string_view address : addresses) {
    hashes.push_back(HashOf(address.data(), address.size()));
    textBytes += address.size() + 1;
  }
  slots.resize(addresses.size());
  std::lock_guard<std::mutex> lock(m_Mutex);
  ReserveText(textBytes);
  for (std::uint32_t hash : hashes) m_Slots.Prefetch(hash);
  for (std::size_t i = 0; i < addresses.size(); ++i) slots[i] = ResolveLocked(addresses[i], hashes[i]);
}

SimulatedPlc::Slot SimulatedPlc::Resolve(const std::string& address) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return ResolveLocked(address);
}

std::string SimulatedPlc::GetAddress(Slot slot) const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Cells.at(slot).address;
}

template <class Change>
void SimulatedPlc::ChangeThen(Change change, std::function<void()> SimulatedPlc::*hook) {
  std::function<void()> call;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    change();
    call = this->*hook;
  }
  if (call) call();
}

void SimulatedPlc::SetValue(const std::string& address, const PlcValue& value) {
  ChangeAndWake([&] {
    const Slot slot = ResolveLocked(address);
    SetCell(m_Cells[slot].value, value);
    JournalLocked(slot);
  });
}

void SimulatedPlc::SetValueInCycle(const std::string& address, const PlcValue& value) {
  ChangeInCycle([&] {
    const Slot slot = ResolveLocked(address);
    SetCell(m_Cells[slot].value, value);
    JournalLocked(slot);
  });
}

void SimulatedPlc::SetValueAt(Slot slot, const PlcValue& value) {
  ChangeAndWake([&] {
    SetCell(m_Cells.at(slot).value, value);
    JournalLocked(slot);
  });
}

void SimulatedPlc::SetValueAtInCycle(Slot slot, const PlcValue& value) {
  ChangeInCycle([&] {
    SetCell(m_Cells.at(slot).value, value);
    JournalLocked(slot);
  });
}

PlcValue SimulatedPlc::GetValue(const std::string& address) const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  const Cell* cell = FindLocked(address);
  return cell && cell->value ? *cell->value : PlcValue();
}

std::vector<std::string> SimulatedPlc::GetRecord() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  std::vector<std::string> record;
  record.reserve(m_Record.size());
  for (const RecordEntry& entry : m_Record) record.push_back(TextLocked(entry));
  return record;
}

namespace {
std::atomic<bool> g_RecordKeptInMemory{true};
}

void SimulatedPlc::KeepRecordInMemory(bool keep) { g_RecordKeptInMemory = keep; }

void SimulatedPlc::ClearRecord() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Record.clear();
}

void SimulatedPlc::SetConnectionLost(bool lost) {
  ChangeAndWake([&] {
    m_Settings.connectionLost = lost;
    m_AllChanged = true;
  });
}

bool SimulatedPlc::IsConnectionLost() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Settings.connectionLost;
}

void SimulatedPlc::SetMissing(const std::string& address, bool missing) {
  ChangeInCycle([&] {
    m_AllChanged = true;
    if (missing)
      m_Settings.missing.insert(address);
    else
      m_Settings.missing.erase(address);
  });
}

void SimulatedPlc::SetReadFailure(const std::string& address, bool fails) {
  ChangeInCycle([&] {
    m_AllChanged = true;
    if (fails)
      m_Settings.failRead.insert(address);
    else
      m_Settings.failRead.erase(address);
  });
}

void SimulatedPlc::SetReadBlock(const std::string& address, unsigned milliseconds) {
  ChangeInCycle([&] {
    m_AllChanged = true;
    if (milliseconds)
      m_Settings.blockReadMs[address] = milliseconds;
    else
      m_Settings.blockReadMs.erase(address);
  });
}

void SimulatedPlc::ReadAll(const std::vector<Slot>& slots, std::vector<Outcome>& outcomes,
                           std::vector<PlcValue>& values, unsigned& blockMs) const {
  outcomes.resize(slots.size());
  values.resize(slots.size());
  blockMs = 0;
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    unsigned block = 0;
    outcomes[i] = ReadLocked(m_Cells.at(slots[i]), values[i], block);
    if (block > blockMs) blockMs = block;
  }
}

SimulatedPlc::Outcome SimulatedPlc::ReadLocked(const Cell& cell, PlcValue& value, unsigned& blockMs) const {
  blockMs = 0;
  if (m_Settings.connectionLost) return Disconnected;
  if (!m_Settings.missing.empty() && m_Settings.missing.count(cell.address)) return Missing;
  if (!m_Settings.writeOnly.empty() && m_Settings.writeOnly.count(cell.address)) return WriteOnly;
  if (!m_Settings.blockReadMs.empty()) {
    auto block = m_Settings.blockReadMs.find(cell.address);
    if (block != m_Settings.blockReadMs.end()) blockMs = block->second;
  }
  if (!m_Settings.failRead.empty() && m_Settings.failRead.count(cell.address)) return Failed;
  if (cell.value)
    value = *cell.value;
  else
    value = PlcValue();
  return Ok;
}

SimulatedPlc::Outcome SimulatedPlc::Write(Slot slot, const PlcValue& value) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  Cell& cell = m_Cells.at(slot);
  // Read again after any write, also one that failed: the subscribers
  // then show what the PLC holds, not what the runtime asked for.
  JournalLocked(slot);
  if (m_Settings.connectionLost) return Disconnected;
  if (!m_Settings.missing.empty() && m_Settings.missing.count(cell.address)) return Missing;
  SetCell(cell.value, value);
  RecordWriteLocked(slot, value);
  return Ok;
}

void SimulatedPlc::Record(const std::string& entry) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  RecordLocked(entry);
}

void SimulatedPlc::RecordLocked(const std::string& entry) {
  RecordEntry kept;
  kept.value.text = entry;
  KeepLocked(std::move(kept));
}

void SimulatedPlc::RecordWriteLocked(Slot slot, const PlcValue& value) {
  RecordEntry kept;
  kept.slot = slot;
  kept.value = value;
  KeepLocked(std::move(kept));
}

void SimulatedPlc::KeepLocked(RecordEntry entry) {
  if (!m_Settings.recordFile.empty()) std::ofstream(m_Settings.recordFile, std::ios::app) << TextLocked(entry) << '\n';
  if (!g_RecordKeptInMemory) return;
  if (m_Record.size() == kRecordKept) m_Record.pop_front();
  m_Record.push_back(std::move(entry));
}

std::string SimulatedPlc::TextLocked(const RecordEntry& entry) const {
  if (entry.slot == RecordEntry::kText) return entry.value.text;
  // A slot's address never changes, so the text is the one the write
  // would have had when it was made.
  return "write " + std::string(m_Cells[entry.slot].address) + "=" + entry.value.ToString();
}

void SimulatedPlc::JournalLocked(Slot slot) {
  if (m_AllChanged || m_Journaled[slot]) return;
  m_Journaled[slot] = 1;
  m_Changed.push_back(slot);
}

bool SimulatedPlc::TakeChanges(std::vector<Slot>& slots) {
  slots.clear();
  std::lock_guard<std::mutex> lock(m_Mutex);
  ++m_Cycles;
  slots.swap(m_Changed);
  for (Slot slot : slots) m_Journaled[slot] = 0;
  if (!m_AllChanged) return false;
  m_AllChanged = false;
  slots.clear();
  return true;
}

void SimulatedPlc::Rejournal(const std::vector<Slot>& slots) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (Slot slot : slots) {
    if (slot < m_Journaled.size()) JournalLocked(slot);
  }
}

void SimulatedPlc::SetChangeHook(const std::function<void()>& hook) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_ChangeHook = hook;
}

void SimulatedPlc::SetCycleHook(const std::function<void()>& hook) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_CycleHook = hook;
}

std::uint64_t SimulatedPlc::GetCycleCount() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Cycles;
}

bool SimulatedPlc::HasChanges() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_AllChanged || !m_Changed.empty();
}

}  // namespace Simulation
}  // namespace kq
