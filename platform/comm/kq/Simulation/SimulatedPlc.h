// The in-memory PLC behind one simulated communication: its address space,
// the faults injected into it, and a record of what the runtime did to it.
// Tests reach it through kq::detail::Manager::GetSimulatedPlc.
#pragma once

#include "platform/comm/kq/Simulation/Settings.h"
#include "platform/comm/kq/Utility/OpenHashTable.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kq {
namespace Simulation {

class SimulatedPlc {
 public:
  enum Outcome { Ok, Missing, WriteOnly, Failed, Disconnected };

  // The slot of an address: its place in the address space, fixed for
  // the PLC's life, so that transfers need no lookup by text.
  typedef std::size_t Slot;

  explicit SimulatedPlc(const Settings& settings);

  // --- the PLC side, for tests and the demo ---
  // Sets a value as if the PLC program wrote it; subscriptions pick it up.
  void SetValue(const std::string& address, const PlcValue& value);
  // Sets a value from within the communication's own cycle, which brings
  // its subscribers up to date anyway: nothing is woken for it (a cycle
  // that rests is told to go on, and reads it at its next time).
  void SetValueInCycle(const std::string& address, const PlcValue& value);
  // The same by slot (see Resolve), as a PLC program writes its memory:
  // no look-up by text. An unknown slot throws std::out_of_range.
  void SetValueAt(Slot slot, const PlcValue& value);
  void SetValueAtInCycle(Slot slot, const PlcValue& value);
  // Empty when the address holds nothing yet.
  PlcValue GetValue(const std::string& address) const;
  // The writes ("write <address>=<value>") and commands ("command <kind>")
  // the communication received, in order: the latest kRecordKept of them,
  // so that a runtime on the simulated PLC does not grow for ever. The
  // record file, when the settings name one, keeps every entry.
  static constexpr std::size_t kRecordKept = 10000;
  std::vector<std::string> GetRecord() const;
  void ClearRecord();
  // Whether the record is kept in memory for GetRecord (the default). A
  // program turns it off, having no reader of it: kept, it grew by an
  // entry with every write a serving runtime or a browser made, up to
  // kRecordKept of them (about 0.8 MB). The record file is written either
  // way.
  static void KeepRecordInMemory(bool keep);
  void SetConnectionLost(bool lost);
  bool IsConnectionLost() const;
  void SetMissing(const std::string& address, bool missing);
  void SetReadFailure(const std::string& address, bool fails);
  void SetReadBlock(const std::string& address, unsigned milliseconds);

  // --- the driver side ---
  const Settings& GetSettings() const { return m_Settings; }
  // The slot of an address (see Slot).
  Slot Resolve(const std::string& address);
  // Resolve of each address in turn, under one lock; the index places of
  // all are fetched from memory together first.
  void ResolveAll(const std::vector<std::string_view>& addresses, std::vector<Slot>& slots);
  // Room for `count` more addresses, so that resolving them grows no
  // index on the way.
  void Reserve(std::size_t count);
  std::string GetAddress(Slot slot) const;
  // Reads slots under one lock; `blockMs` is the longest wait of them.
  // `values[i]` is set where `outcomes[i]` is Ok.
  void ReadAll(const std::vector<Slot>& slots, std::vector<Outcome>& outcomes, std::vector<PlcValue>& values,
               unsigned& blockMs) const;
  Outcome Write(Slot slot, const PlcValue& value);
  void Record(const std::string& entry);
  // Called (without the PLC's lock) after every PLC-side change that
  // brings the subscriptions up to date at once.
  void SetChangeHook(const std::function<void()>& hook);
  // Called (without the PLC's lock) after a change that the next cycle
  // picks up in its time: a value set "in cycle", a fault setting.
  void SetCycleHook(const std::function<void()>& hook);
  // Whether the journal holds changes the next cycle has to read.
  bool HasChanges() const;
  // How many subscription cycles looked at the journal (TakeChanges): a
  // communication at rest adds none.
  std::uint64_t GetCycleCount() const;
  // The journal of changes, which lets the subscription cycle read only
  // what changed: the slots set or written since the last call, each
  // once, into `slots`. True when any slot may read differently now (a
  // fault setting or the connection changed): `slots` is then empty and
  // every slot of interest must be read.
  bool TakeChanges(std::vector<Slot>& slots);
  // Puts slots back into the journal without waking anyone: their
  // readings could not be taken this time.
  void Rejournal(const std::vector<Slot>& slots);

 private:
  // An address space holds an entry per tag of the project: its cells
  // are kept small. The address text lives in the text pool; a cell
  // holds a value only once one was set or written.
  struct Cell {
    const char* address;
    std::unique_ptr<PlcValue> value;
  };

  // One entry of the record. A write keeps its slot and value and is
  // told as text only when the record is asked for: every status word of
  // a handshake step is a write, and formatting its text under the lock
  // held the writer (and every reader of the PLC) for microseconds a
  // word. Any other entry is its text, in the value's text.
  struct RecordEntry {
    static constexpr Slot kText = Slot(-1);
    Slot slot = kText;
    PlcValue value;
  };

  // Runs `change` under the lock, then calls the hook (outside it).
  template <class Change>
  void ChangeThen(Change change, std::function<void()> SimulatedPlc::*hook);
  // Then wakes the communication.
  template <class Change>
  void ChangeAndWake(Change change) {
    ChangeThen(change, &SimulatedPlc::m_ChangeHook);
  }
  // Then tells the resting cycle.
  template <class Change>
  void ChangeInCycle(Change change) {
    ChangeThen(change, &SimulatedPlc::m_CycleHook);
  }
  Slot ResolveLocked(std::string_view address);
  Slot ResolveLocked(std::string_view address, std::uint32_t hash);
  void RecordLocked(const std::string& entry);
  void RecordWriteLocked(Slot slot, const PlcValue& value);
  void KeepLocked(RecordEntry entry);
  std::string TextLocked(const RecordEntry& entry) const;
  // Null when the address holds nothing.
  const Cell* FindLocked(const std::string& address) const;
  const char* AddText(std::string_view text);
  // Room for that many bytes of address texts in the current block.
  void ReserveText(std::size_t bytes);
  void NewTextBlock(std::size_t size);
  Outcome ReadLocked(const Cell& cell, PlcValue& value, unsigned& blockMs) const;
  void JournalLocked(Slot slot);
  // A cell and its entries beside it.
  void AddCellLocked(const char* address, std::uint8_t hashByte);

  Settings m_Settings;
  mutable std::mutex m_Mutex;
  // The index from an address to its slot (counted from 1).
  Utility::OpenHashTable<std::uint32_t, Utility::PositionTraits> m_Slots;
  // In the order of their slots; Reserve makes the room of a
  // registration's addresses at once.
  std::vector<Cell> m_Cells;
  // A byte of each cell's address hash: a probe of the index looks at a
  // cell only when its byte matches.
  std::vector<std::uint8_t> m_CellHashes;
  // The address texts, each ending in a zero byte, in blocks that never
  // move.
  std::vector<std::unique_ptr<char[]>> m_TextBlocks;
  char* m_TextNext = nullptr;
  std::size_t m_TextFree = 0;
  // The bytes of all blocks.
  std::size_t m_TextHeld = 0;
  std::deque<RecordEntry> m_Record;
  std::function<void()> m_ChangeHook;
  std::function<void()> m_CycleHook;
  // The journal: the slots changed since it was last taken, and per cell
  // whether it is in there. While m_AllChanged is set, nothing is kept:
  // everything is read anyway.
  std::vector<Slot> m_Changed;
  std::vector<std::uint8_t> m_Journaled;
  bool m_AllChanged = true;
  std::uint64_t m_Cycles = 0;
};

}  // namespace Simulation
}  // namespace kq
