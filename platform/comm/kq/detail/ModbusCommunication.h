// A communication whose PLC is a Modbus TCP device, reached through
// libmodbus on the communication's one manager thread: reads and
// subscriptions are gathered into as few requests as the device takes,
// subscriptions are polled every poll cycle, a lost device is reconnected
// with a bounded back-off. Synchronous calls wait for the manager thread,
// bounded by the SyncTimeout setting, as for every communication.
#pragma once

#include "platform/comm/kq/Modbus/Mapping.h"
#include "platform/comm/kq/detail/WorkerCommunication.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

typedef struct _modbus modbus_t;

namespace kq {
namespace detail {

class ModbusCommunication : public WorkerCommunication {
 public:
  ModbusCommunication(int number, const Modbus::Settings& settings, ErrorSinkAbs& errors);
  ~ModbusCommunication() override;

  bool RegisterTag(const Core::Tag::Description& tag) override;
  bool RegisterTag(const Core::Tag::Special::Base& tag) override;
  void RegistrationFinished() override;
  void Stop() override;

  // One read request of a plan: a range of one table and the places (in
  // the tag list given to Plan) of the tags it answers. Public for tests.
  struct Request {
    Modbus::Table table;
    std::uint16_t first;
    std::uint16_t count;
    std::vector<std::size_t> tags;
  };
  // Gathers points into the fewest requests: points of one table that
  // touch or overlap share a request while it stays within the block
  // limits. Never bridges a gap, which the device may not hold.
  static void Plan(const std::vector<Modbus::Point>& points, unsigned maxRegisters, unsigned maxBits,
                   std::vector<Request>& requests);

 private:
  class Executor;
  struct TagInfo {
    DataModel::DataAbs* data;
    std::string address;
    Modbus::Point point;
    std::uint32_t mode;
  };
  // What became of one tag of a read.
  enum Outcome : std::uint8_t { Ok, Missing, Failed, TimedOut, NoLink };

  // On the worker: the whole transfer of a request.
  Transfer Perform(const Core::DataList& data, bool write) override;
  bool RunCommand(const Core::Command::Abs& command) override;
  bool IsRegistered(DataModel::DataAbs* data) const override { return FindTag(data) != nullptr; }
  // New subscriptions get their values at once.
  void RefreshSubscriptions() override { Poll(); }
  bool StateTagsValue() const override { return m_Connected && m_Enabled && !m_StationsOff.count(m_Unit); }
  // On the worker: reads the tags (copies), one outcome and value each.
  void ReadTags(const std::vector<TagInfo>& tags, std::vector<Outcome>& outcomes,
                std::vector<Simulation::PlcValue>& values);
  // The same with the points' requests planned already.
  void ReadPlanned(const std::vector<Modbus::Point>& points, const std::vector<Request>& requests,
                   std::vector<Outcome>& outcomes, std::vector<Simulation::PlcValue>& values);
  // Runs one request; false with errno's outcome when it failed.
  bool RunRequest(const Request& request, std::vector<std::uint16_t>& registers, std::vector<std::uint8_t>& bits,
                  Outcome& failure);
  // Classifies libmodbus's errno after a failed call; drops the link
  // where the stream can no longer be trusted.
  Outcome Failure(int error);
  // False when the device does not answer now.
  bool WriteTag(const TagInfo& tag, Transfer& t);
  void Tick();
  void Poll();
  // On the worker: a link to the device, connecting when none is open and
  // the back-off allows; false without one.
  bool EnsureLink();
  void CloseLink();
  // The device went away (or a connection attempt failed): told once.
  void LinkLost();
  std::string Prefix() const override;
  std::string NoConnectionText() const;
  bool Registerable(DataModel::DataAbs* data, const std::string& address, std::uint32_t mode, Modbus::Point& point,
                    std::string& reason) const;
  const TagInfo* FindTag(DataModel::DataAbs* data) const;
  void SetTag(const TagInfo& tag);
  std::uint32_t IoMode(const TagInfo& tag) const;
  void ApplyStation(std::uint8_t station, bool on);

  const Modbus::Settings m_Settings;

  // The worker's own: the libmodbus context, the open link and the
  // back-off of the next connection attempt.
  modbus_t* m_Context = nullptr;
  bool m_Link = false;
  bool m_Attempted = false;
  unsigned m_BackoffMs = 0;
  std::chrono::steady_clock::time_point m_NextAttempt;
  std::chrono::steady_clock::time_point m_LastPoll;
  // A timed-out poll is told once until a poll succeeds again; the same
  // for each subscribed tag that cannot be read.
  bool m_PollTimedOut = false;
  std::set<DataModel::DataAbs*> m_SubscriptionFailures;
  // The poll's points, its planned requests and its working lists, kept
  // from cycle to cycle: a cycle allocates next to nothing.
  std::vector<Modbus::Point> m_PollPoints;
  std::vector<Request> m_PollPlan;
  std::vector<std::uint32_t> m_PollStamps;
  std::vector<Outcome> m_PollOutcomes;
  std::vector<Simulation::PlcValue> m_PollValues;
  Transfer m_PollTransfer;
  // What the poll last handed up for each of its tags: the value and the
  // data object's stamp right after the store. A poll that reads the same
  // value of an object nobody stored into since hands nothing up: the
  // layers above work for changes only.
  struct Handed {
    Simulation::PlcValue value;
    std::uint32_t stamp = 0;
    bool valid = false;
  };
  std::vector<Handed> m_PollHanded;
  // The poll tag of each reading, and the stamps Deliver leaves.
  std::vector<std::size_t> m_PollReadTags;
  std::vector<std::uint32_t> m_PollStored;
  std::vector<std::uint16_t> m_Registers;
  std::vector<std::uint8_t> m_Bits;
  // Set while the manager's error text of the current request was told
  // by the link's loss already.
  bool m_LossTold = false;
  // The loss of the link was told and it has not come back since.
  bool m_LossReported = false;

  // Guarded by m_Mutex from here on.
  std::vector<TagInfo> m_Tags;
  std::unordered_map<DataModel::DataAbs*, std::size_t> m_TagIndex;
  // The subscription poll's tags and plan, made again after a change.
  std::vector<TagInfo> m_PollTags;
  int m_Unit;
  // Stations switched off (station number = unit id), and the station of
  // a switch whose state is still to come.
  std::set<int> m_StationsOff;
  int m_PendingStation = -1;
};

}  // namespace detail
}  // namespace kq
