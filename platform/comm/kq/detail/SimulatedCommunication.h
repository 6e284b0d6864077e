// A communication whose PLC is the in-memory simulated PLC. All transfers
// run on its one manager thread; synchronous calls wait for them, bounded
// by the SyncTimeout setting.
#pragma once

#include "platform/comm/kq/detail/WorkerCommunication.h"
#include "platform/comm/kq/Simulation/ControlFile.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "platform/comm/kq/Utility/OpenHashTable.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kq {
namespace detail {

class SimulatedCommunication : public WorkerCommunication {
 public:
  SimulatedCommunication(int number, const Simulation::Settings& settings, ErrorSinkAbs& errors);
  ~SimulatedCommunication() override;

  bool RegisterTag(const Core::Tag::Description& tag) override;
  bool RegisterTag(const Core::Tag::Special::Base& tag) override;
  void RegisterTags(const std::vector<const Core::Tag::Description*>& tags,
                    std::vector<std::uint8_t>& accepted) override;
  void RegisterNamedTags(const std::vector<Core::Tag::NamedTag>& tags, std::vector<std::uint8_t>& accepted) override;
  void ReserveTags(std::size_t count) override;
  void RegistrationFinished() override;
  void Stop() override;

  const std::shared_ptr<Simulation::SimulatedPlc>& GetPlc() const { return m_Plc; }

 private:
  class Executor;
  // A registered tag: its data object, its slot in the PLC (whose
  // address is the tag's) and its registration mode.
  struct TagInfo {
    DataModel::DataAbs* data;
    std::uint32_t slot;
    std::uint32_t mode;
  };

  // The transfer itself, on the worker: gathers from or writes to the PLC.
  Transfer Perform(const Core::DataList& data, bool write) override;
  bool RunCommand(const Core::Command::Abs& command) override;
  bool IsRegistered(DataModel::DataAbs* data) const override { return FindTag(data) != nullptr; }
  void Unsubscribed(DataModel::DataAbs* data) override { m_SubscriptionFailures.erase(data); }
  // Records why a tag's transfer failed; `disconnected` is set for a PLC
  // without a connection.
  void AddFailure(Simulation::SimulatedPlc::Outcome outcome, Simulation::SimulatedPlc::Slot slot, Transfer& t,
                  bool& disconnected) const;
  void Tick();
  void StepDynamics();
  void RefreshSubscriptions() override;
  std::string Prefix() const override;
  // Under m_Mutex. Null for a data object that is not registered.
  const TagInfo* FindTag(DataModel::DataAbs* data) const;
  // The same for the objects of a list, which mostly come in the order
  // their tags were registered: `next` starts at 0 and is kept between
  // the calls of one list; an object registered right after the one
  // before it is found there, without a lookup.
  const TagInfo* FindTag(DataModel::DataAbs* data, std::size_t& next) const;
  // Under m_Mutex: the tag's place in m_Tags counted from 1, 0 for none.
  std::uint32_t FindPosition(DataModel::DataAbs* data) const;
  // Simple tags whose address keys are their symbols, as RegisterTag
  // takes them one by one; `accepted` holds a 0 for each already.
  void RegisterKeyed(const std::vector<Core::Tag::NamedTag>& tags, std::vector<std::uint8_t>& accepted);
  // Registers or re-registers a data object (under m_Mutex).
  void SetTag(DataModel::DataAbs* data, const std::string& address, std::uint32_t mode);
  // The same with the address's slot resolved already.
  void SetTag(DataModel::DataAbs* data, Simulation::SimulatedPlc::Slot slot, std::uint32_t mode);
  std::uint32_t IoMode(const TagInfo& tag) const;

  std::shared_ptr<Simulation::SimulatedPlc> m_Plc;
  Simulation::ControlFile m_ControlFile;
  // The PLC program runs whether the runtime exchanges data or not; it is
  // stepped by the time between two cycles.
  Simulation::Dynamics m_Dynamics;
  std::chrono::steady_clock::time_point m_LastStep;
  bool m_DynamicsStarted = false;
  // Guarded by m_Mutex from here on.
  // The registered tags in the order they came, and the index from a
  // data object to its position there (counted from 1). The room for a
  // registration's tags is made at once (ReserveTags), not block by
  // block.
  std::vector<TagInfo> m_Tags;
  // A byte of each tag's hash: a probe looks at a tag only when it matches.
  std::vector<std::uint8_t> m_TagHashes;
  Utility::OpenHashTable<std::uint32_t, Utility::PositionTraits> m_TagIndex;
  // The subscribed tags' places in m_Tags (counted from 1), in the order
  // of registration: every cycle reads them without a lookup. A tag keeps
  // its place for good (registered again, it gets its new slot there), so
  // the places change only with the subscriptions; they are gathered anew
  // in the first cycle after a change.
  std::vector<std::uint32_t> m_SubscribedPlaces;
  // The same places by their PLC slots (slot, place), in the order of
  // the slots: a cycle finds the subscribed tags of the slots the PLC
  // changed without looking at the others.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_SubscribedSlots;
  // Set (on the worker) when the next cycle must read every subscribed
  // tag, not only those the PLC changed: the first one, and the first
  // after one that read nothing.
  bool m_ReadAll = true;
  // The subscription cycle's working lists, kept from cycle to cycle (on
  // the worker only): a cycle of thousands of tags allocates nothing.
  struct Cycle {
    std::vector<Simulation::SimulatedPlc::Slot> slots;
    std::vector<Simulation::SimulatedPlc::Slot> changed;
    // The slot of each reading, and the readings the runtime did not
    // take (read again in the next cycle).
    std::vector<Simulation::SimulatedPlc::Slot> readSlots;
    std::vector<std::size_t> dropped;
    // Subscribed tags whose reading the runtime did not take because it
    // holds them (restricted access, as the status words are for good):
    // read again once it lets them go, not in every cycle while held.
    std::vector<DataModel::DataAbs*> held;
    std::vector<DataModel::DataAbs*> stored;
    std::vector<DataModel::DataAbs*> targets;
    std::vector<std::uint32_t> stamps;
    std::vector<Simulation::SimulatedPlc::Outcome> outcomes;
    std::vector<Simulation::PlcValue> values;
    std::vector<std::size_t> failed;
    Transfer transfer;
  } m_Cycle;
  std::set<DataModel::DataAbs*> m_SubscriptionFailures;
  // The StoreWatch listener that ends the cycle's rest (0 once stopped).
  std::size_t m_StoreListener = 0;
  std::chrono::steady_clock::time_point m_LastConnectionError;
};

}  // namespace detail
}  // namespace kq
