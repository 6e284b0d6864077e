#include "platform/comm/kq/detail/ModbusCommunication.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Error/MessageAbs.h"
#include "platform/comm/kq/detail/TagFlattener.h"
#include "platform/logger/Logger.h"

#include <modbus/modbus.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace kq {
namespace detail {

using Modbus::Point;
using Modbus::Table;
using Simulation::PlcValue;

namespace {

// The sub-command of the bus command that switches a Modbus station: the
// station's number comes first, its new state in the next one.
const std::uint8_t kStationSwitch = 4;

// Appends the key of an address: its symbol, or "<area>:<n1>.<n2>.<n3>.<n4>"
// and ":<text>", and "[i]" for an index (as the simulated PLC keys them).
std::string AddressKey(const TagAddressBag* bag) {
  std::string key;
  if (!bag) return key;
  const std::string* symbol = nullptr;
  const std::string* area = nullptr;
  const std::string* address = nullptr;
  const std::string* text = nullptr;
  const std::string* index = nullptr;
  std::string values[5];
  int k = 0;
  for (const TagAddressBag::Entry& entry : *bag) {
    const std::string name = entry.first;
    std::string* slot = k < 5 ? &values[k] : nullptr;
    if (!slot) break;
    if (name == "Symbol")
      symbol = slot;
    else if (name == "Area")
      area = slot;
    else if (name == "Address")
      address = slot;
    else if (name == "Text")
      text = slot;
    else if (name == "Index")
      index = slot;
    else
      continue;
    *slot = entry.second ? entry.second : "";
    ++k;
  }
  const bool named = symbol && !symbol->empty();
  const bool hasText = text && !text->empty();
  if (!named && area && *area == "0" && address && *address == "0.0.0.0" && !hasText) return key;
  if (named)
    key = *symbol;
  else if (area) {
    key = *area + ":" + (address ? *address : std::string());
    if (hasText) key += ":" + *text;
  }
  if (index) key += "[" + *index + "]";
  return key;
}

typedef Logger::Logger<Logger::OutputPolicy::Dynamic, Logger::TimeFormatPolicy::HighResTicks> LogLine;
const char* const kLogChannel = "Modbus";

// The values a read brings go to the log at Debug, for the one who points
// a project at a device and wants to see what it answered.
bool TracingReads() {
  return Logger::OutputPolicy::Dynamic::IsOpen() && LogLine::GetReportingLevel() >= Logger::Log::Debug &&
         Logger::Filter::HasWhiteListFilter(kLogChannel);
}

bool IsExceptionError(int error) { return error > MODBUS_ENOBASE && error < EMBXGTAR + 1; }

}  // namespace

class ModbusCommunication::Executor : public Core::Command::VisitorNull {
 public:
  explicit Executor(ModbusCommunication& c) : comm(c) {}
  ModbusCommunication& comm;
  using Core::Command::VisitorNull::Visit;

  bool Switch(const Core::Command::SwitchAbs& command) {
    const bool wasOn = comm.m_Enabled.exchange(command.IsOn());
    const bool attempt = command.IsOn() && !wasOn;
    ModbusCommunication* c = &comm;
    const bool posted = comm.m_Worker.Post([c, attempt] {
      if (attempt) {
        // Switched on again: a connection attempt at once, whose
        // outcome the callbacks hear of.
        c->m_NextAttempt = std::chrono::steady_clock::time_point();
        c->m_Attempted = false;
        c->EnsureLink();
      }
      c->UpdateStateTags();
    });
    command.Complete(posted);
    return posted;
  }
  bool Visit(const Core::Command::CommunicationOff& c) override { return Switch(c); }
  bool Visit(const Core::Command::CommunicationOn& c) override { return Switch(c); }
  bool Visit(const Core::Command::FlagCommandA& c) override {
    c.flag = comm.m_Enabled ? 1 : 0;
    return true;
  }
  bool Visit(const Core::Command::FlagCommandB& c) override {
    std::lock_guard<std::mutex> lock(comm.m_Mutex);
    c.flag = comm.m_Connected ? 1 : 0;
    return true;
  }
  bool Visit(const Core::Command::PlainCommandA&) override {
    comm.m_ErrorsSuspended = true;
    return true;
  }
  bool Visit(const Core::Command::EnableErrorReporting&) override {
    comm.m_ErrorsSuspended = false;
    return true;
  }
  // Resets the counters: the error count starts again from 0.
  bool Visit(const Core::Command::PlainCommandB&) override {
    std::vector<DataModel::DataAbs*> counters;
    {
      std::lock_guard<std::mutex> lock(comm.m_Mutex);
      comm.m_ErrorCount = 0;
      counters = comm.m_ErrorCountTags;
    }
    for (DataModel::DataAbs* counter : counters) Simulation::Store(*counter, PlcValue::FromUInt(0));
    return true;
  }
  bool Visit(const Core::Command::PlainCommandC&) override { return true; }
  bool Visit(const Core::Command::EnableFileLogger&) override { return true; }
  bool Visit(const Core::Command::DisableFileLogger&) override { return true; }
  bool Visit(const Core::Command::SetFileLoggerLevel&) override { return true; }
  bool Visit(const Core::Command::EnableErrorLogInFileLogger&) override { return true; }
  bool Visit(const Core::Command::SuspendThread&) override { return true; }
  bool Visit(const Core::Command::ResumeThread&) override { return true; }
  bool Visit(const Core::Command::ValueCommand&) override { return true; }
  bool Visit(const Core::Command::CallbackCommand& c) override { return comm.PostCallback(c.completion); }
  bool Visit(const Core::Command::ScriptStart&) override { return true; }
  bool Visit(const Core::Command::ScriptEnd&) override { return true; }
  bool Visit(const Core::Command::WrittenTags&) override { return true; }
  bool Visit(const Core::Command::TagSwitch&) override { return true; }
  bool Visit(const Core::Command::ConnectionCallback& c) override { return comm.AddConnectionCallback(c.callback); }
  bool Visit(const Core::Command::TextQuery& c) override {
    if (!c.text) return false;
    *c.text = comm.m_Settings.name;
    return true;
  }
  bool Visit(const Core::Command::TagIOModeQuery& c) override {
    std::lock_guard<std::mutex> lock(comm.m_Mutex);
    if (c.tags) {
      c.modes.clear();
      c.modes.reserve(c.tags->size());
      for (DataModel::DataAbs* data : *c.tags) {
        const TagInfo* tag = comm.FindTag(data);
        c.modes.push_back(tag ? comm.IoMode(*tag) : Core::Command::TagIOModeQuery::UnknownTag);
      }
      return true;
    }
    const TagInfo* tag = comm.FindTag(c.data);
    if (!tag) return false;
    c.mode = comm.IoMode(*tag);
    return true;
  }
  bool Visit(const Core::Command::CommunicationKindQuery& c) override {
    c.kind = comm.m_Settings.kind;
    return true;
  }
  bool Visit(const Core::Command::DriverCommand& c) override {
    if (c.first != kStationSwitch) return true;
    // The switch comes as two commands: the station, then its state.
    int station = -1;
    {
      std::lock_guard<std::mutex> lock(comm.m_Mutex);
      if (comm.m_PendingStation < 0) {
        comm.m_PendingStation = c.second;
        return true;
      }
      station = comm.m_PendingStation;
      comm.m_PendingStation = -1;
    }
    const bool on = c.second != 0;
    ModbusCommunication* self = &comm;
    return comm.m_Worker.Post([self, station, on] { self->ApplyStation(static_cast<std::uint8_t>(station), on); });
  }
  bool Visit(const Core::Command::PrepareTestCommand&) override { return true; }
};

void ModbusCommunication::Plan(const std::vector<Point>& points, unsigned maxRegisters, unsigned maxBits,
                               std::vector<Request>& requests) {
  requests.clear();
  std::vector<std::size_t> order(points.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (points[a].table != points[b].table) return points[a].table < points[b].table;
    return points[a].number < points[b].number;
  });
  for (std::size_t i : order) {
    const Point& p = points[i];
    const unsigned limit = p.IsBitTable() ? maxBits : maxRegisters;
    const unsigned first = p.number;
    const unsigned end = first + p.Span();
    if (!requests.empty()) {
      Request& last = requests.back();
      const unsigned lastEnd = unsigned(last.first) + last.count;
      const unsigned newEnd = std::max(lastEnd, end);
      if (last.table == p.table && first <= lastEnd && newEnd - last.first <= limit) {
        last.count = static_cast<std::uint16_t>(newEnd - last.first);
        last.tags.push_back(i);
        continue;
      }
    }
    requests.push_back(Request{p.table, p.number, static_cast<std::uint16_t>(p.Span()), {i}});
  }
}

ModbusCommunication::ModbusCommunication(int number, const Modbus::Settings& settings, ErrorSinkAbs& errors)
    : WorkerCommunication(number, settings.syncTimeoutMs, false, errors), m_Settings(settings), m_Unit(settings.unit) {
  m_BackoffMs = settings.reconnectMinMs;
  m_Worker.Start([this] { Tick(); }, std::min(settings.pollCycleMs, settings.reconnectMinMs));
  // Settings that did not parse are told once, so that the plant's
  // author sees why the device is not reached as meant; the first
  // connection attempt follows at once.
  std::vector<std::string> problems = settings.errors;
  m_Worker.Post([this, problems] {
    for (const std::string& problem : problems) Report(Prefix() + "Modbus setting " + problem, Error::KindGeneral);
    EnsureLink();
  });
}

ModbusCommunication::~ModbusCommunication() { Stop(); }

void ModbusCommunication::Stop() {
  m_Stopped = true;
  m_Worker.Stop();
  CloseLink();
  if (m_Context) {
    modbus_free(m_Context);
    m_Context = nullptr;
  }
}

std::string ModbusCommunication::Prefix() const {
  return "Communication '" + (m_Settings.name.empty() ? std::to_string(m_Number) : m_Settings.name) + "': ";
}

std::string ModbusCommunication::NoConnectionText() const { return Prefix() + "no connection to the PLC"; }

const ModbusCommunication::TagInfo* ModbusCommunication::FindTag(DataModel::DataAbs* data) const {
  auto it = m_TagIndex.find(data);
  return it == m_TagIndex.end() ? nullptr : &m_Tags[it->second];
}

void ModbusCommunication::SetTag(const TagInfo& tag) {
  auto it = m_TagIndex.find(tag.data);
  if (it != m_TagIndex.end()) {
    m_Tags[it->second] = tag;
  } else {
    m_TagIndex.emplace(tag.data, m_Tags.size());
    m_Tags.push_back(tag);
  }
  m_SubscribedChanged = true;
}

std::uint32_t ModbusCommunication::IoMode(const TagInfo& tag) const {
  // A discrete input or input register takes no write.
  return tag.point.IsReadOnly() ? (tag.mode & ~0x2u) : tag.mode;
}

bool ModbusCommunication::Registerable(DataModel::DataAbs* data, const std::string& address, std::uint32_t mode,
                                       Point& point, std::string& reason) const {
  if (!data) {
    reason = "no data object";
    return false;
  }
  auto mapped = m_Settings.mapping.find(address);
  bool ok = false;
  if (mapped != m_Settings.mapping.end()) {
    ok = Modbus::ParsePoint(mapped->second, point, reason);
  } else {
    // An array element without a mapping of its own follows its array's:
    // element i sits i spans after the first.
    const std::size_t open = address.rfind('[');
    auto base = open != std::string::npos && address.back() == ']' ? m_Settings.mapping.find(address.substr(0, open))
                                                                   : m_Settings.mapping.end();
    if (base != m_Settings.mapping.end()) {
      ok = Modbus::ParsePoint(base->second, point, reason);
      if (ok) {
        Point element = point;
        if (!Modbus::FitPoint(element, data->GetType(), m_Settings.maxRegisters, m_Settings.maxBits, reason))
          return false;
        const unsigned long index = std::strtoul(address.c_str() + open + 1, nullptr, 10);
        const unsigned long number = point.number + index * element.Span();
        if (number > 0xFFFF) {
          reason = "element " + std::to_string(index) + " lies beyond the table";
          return false;
        }
        point.number = static_cast<std::uint16_t>(number);
      }
    } else {
      ok = Modbus::PointFromNumeric(address, point, reason);
    }
  }
  if (!ok) return false;
  if (!Modbus::FitPoint(point, data->GetType(), m_Settings.maxRegisters, m_Settings.maxBits, reason)) return false;
  if (point.IsReadOnly() && (mode & 0x5u) == 0) {
    reason = std::string("the tag is write-only, but ") + (point.table == Table::InputRegister ? "an " : "a ") +
             Modbus::TableName(point.table) + " is read-only";
    return false;
  }
  return true;
}

bool ModbusCommunication::RegisterTag(const Core::Tag::Description& tag) {
  if (m_Stopped) return false;
  TagFlattener flat(AddressKey);
  flat.Flatten(tag, AddressKey(tag.GetAddress()));
  std::vector<TagInfo> infos;
  infos.reserve(flat.entries.size());
  for (const auto& entry : flat.entries) {
    TagInfo info{entry.data, entry.address, Point(), entry.mode};
    std::string reason;
    if (!Registerable(entry.data, entry.address, entry.mode, info.point, reason)) {
      // Refused with its reason, so that the project's author sees why
      // the tag is not exchanged.
      Report(Prefix() + "tag '" + entry.address + "' is not registered: " + reason, Error::KindAddress);
      return false;
    }
    infos.push_back(std::move(info));
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const TagInfo& info : infos) SetTag(info);
  return true;
}

bool ModbusCommunication::RegisterTag(const Core::Tag::Special::Base& tag) {
  if (m_Stopped || !tag.GetData()) return false;
  struct Registrar : Core::Tag::Special::VisitorAbs {
    ModbusCommunication& comm;
    explicit Registrar(ModbusCommunication& c) : comm(c) {}
    bool Visit(const Core::Tag::Special::ErrorCountTag& t) override {
      std::lock_guard<std::mutex> lock(comm.m_Mutex);
      comm.m_ErrorCountTags.push_back(t.GetData());
      return true;
    }
    bool Visit(const Core::Tag::Special::ConnectionStateTag& t) override {
      std::lock_guard<std::mutex> lock(comm.m_Mutex);
      comm.m_StatusTags.push_back(t.GetData());
      return true;
    }
    bool Visit(const Core::Tag::Special::CommunicationStatusTag& t) override {
      std::lock_guard<std::mutex> lock(comm.m_Mutex);
      comm.m_StatusTags.push_back(t.GetData());
      return true;
    }
    bool Visit(const Core::Tag::Special::DateTimeTag& t) override {
      const std::string address = AddressKey(&t.GetAddress());
      TagInfo info{t.GetData(), address, Point(), 0x5};
      std::string reason;
      if (!comm.Registerable(t.GetData(), address, 0x5, info.point, reason)) {
        comm.Report(comm.Prefix() + "tag '" + address + "' is not registered: " + reason, Error::KindAddress);
        return false;
      }
      std::lock_guard<std::mutex> lock(comm.m_Mutex);
      comm.SetTag(info);
      return true;
    }
  } registrar(*this);
  const bool accepted = tag.Accept(registrar);
  if (accepted) m_Worker.Post([this] { UpdateStateTags(); });
  return accepted;
}

void ModbusCommunication::RegistrationFinished() {
  if (!m_Stopped) m_Worker.Post([this] { UpdateStateTags(); });
}

void ModbusCommunication::CloseLink() {
  if (m_Context && m_Link) modbus_close(m_Context);
  m_Link = false;
}

bool ModbusCommunication::EnsureLink() {
  if (m_Link) return true;
  if (m_Stopped || !m_Enabled) return false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_StationsOff.count(m_Unit)) return false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (m_Attempted && now < m_NextAttempt) return false;
  if (!m_Context) {
    m_Context = modbus_new_tcp_pi(m_Settings.host.c_str(), std::to_string(m_Settings.port).c_str());
    if (m_Context) modbus_set_error_recovery(m_Context, MODBUS_ERROR_RECOVERY_NONE);
  }
  bool ok = false;
  if (m_Context) {
    // libmodbus bounds the connection by the response time-out.
    modbus_set_response_timeout(m_Context, m_Settings.connectTimeoutMs / 1000,
                                (m_Settings.connectTimeoutMs % 1000) * 1000);
    ok = modbus_connect(m_Context) == 0;
    modbus_set_response_timeout(m_Context, m_Settings.responseTimeoutMs / 1000,
                                (m_Settings.responseTimeoutMs % 1000) * 1000);
    modbus_set_byte_timeout(m_Context, m_Settings.responseTimeoutMs / 1000,
                            (m_Settings.responseTimeoutMs % 1000) * 1000);
    int unit;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      unit = m_Unit;
    }
    modbus_set_slave(m_Context, unit);
  }
  const bool first = !m_Attempted;
  m_Attempted = true;
  if (ok) {
    m_Link = true;
    m_BackoffMs = m_Settings.reconnectMinMs;
    if (m_LossReported || first) {
      m_LossReported = false;
      SetConnected(true);
    }
    return true;
  }
  // The next attempt waits twice as long, up to the bound.
  m_NextAttempt = now + std::chrono::milliseconds(m_BackoffMs);
  m_BackoffMs = std::min(m_BackoffMs * 2, m_Settings.reconnectMaxMs);
  LinkLost();
  return false;
}

void ModbusCommunication::LinkLost() {
  CloseLink();
  const auto now = std::chrono::steady_clock::now();
  if (m_NextAttempt < now) m_NextAttempt = now + std::chrono::milliseconds(m_Settings.reconnectMinMs);
  // Told once, not on every poll or attempt while it lasts.
  if (m_LossReported) return;
  m_LossReported = true;
  m_LossTold = true;
  Report(NoConnectionText(), Error::KindConnection);
  SetConnected(false);
}

ModbusCommunication::Outcome ModbusCommunication::Failure(int error) {
  if (error == EMBXILADD) return Missing;
  if (error == ETIMEDOUT) {
    // A late answer would be taken for the next request's: the link
    // starts afresh (quietly; the device is still there).
    CloseLink();
    return TimedOut;
  }
  if (IsExceptionError(error)) return Failed;
  if (error == EMBBADDATA || error == EMBMDATA || error == EMBBADCRC || error == EMBBADEXC || error == EMBBADSLAVE ||
      error == EMBUNKEXC || error == EINVAL) {
    // An answer that does not fit its request: the stream cannot be
    // trusted any more.
    CloseLink();
    return Failed;
  }
  // Anything else is the socket's: the device went away.
  LinkLost();
  return NoLink;
}

bool ModbusCommunication::RunRequest(const Request& request, std::vector<std::uint16_t>& registers,
                                     std::vector<std::uint8_t>& bits, Outcome& failure) {
  int rc = -1;
  switch (request.table) {
    case Table::Coil:
      bits.resize(request.count);
      rc = modbus_read_bits(m_Context, request.first, request.count, bits.data());
      break;
    case Table::DiscreteInput:
      bits.resize(request.count);
      rc = modbus_read_input_bits(m_Context, request.first, request.count, bits.data());
      break;
    case Table::InputRegister:
      registers.resize(request.count);
      rc = modbus_read_input_registers(m_Context, request.first, request.count, registers.data());
      break;
    case Table::HoldingRegister:
      registers.resize(request.count);
      rc = modbus_read_registers(m_Context, request.first, request.count, registers.data());
      break;
  }
  if (rc == request.count) return true;
  failure = rc < 0 ? Failure(errno) : Failed;
  return false;
}

void ModbusCommunication::ReadTags(const std::vector<TagInfo>& tags, std::vector<Outcome>& outcomes,
                                   std::vector<PlcValue>& values) {
  std::vector<Point> points;
  points.reserve(tags.size());
  for (const TagInfo& tag : tags) points.push_back(tag.point);
  std::vector<Request> requests;
  Plan(points, m_Settings.maxRegisters, m_Settings.maxBits, requests);
  ReadPlanned(points, requests, outcomes, values);
}

void ModbusCommunication::ReadPlanned(const std::vector<Point>& points, const std::vector<Request>& requests,
                                      std::vector<Outcome>& outcomes, std::vector<PlcValue>& values) {
  outcomes.assign(points.size(), NoLink);
  values.resize(points.size());
  std::vector<std::uint16_t>& registers = m_Registers;
  std::vector<std::uint8_t>& bits = m_Bits;
  // A request whose range the device does not hold whole is asked again
  // tag by tag, so that only the tags it lacks fail.
  std::vector<Request> queue;
  queue.reserve(requests.size());
  for (auto it = requests.rbegin(); it != requests.rend(); ++it) queue.push_back(*it);
  while (!queue.empty()) {
    Request request = std::move(queue.back());
    queue.pop_back();
    if (!EnsureLink()) return;  // the rest has no link
    Outcome failure = Failed;
    if (!RunRequest(request, registers, bits, failure)) {
      if (failure == Missing && request.tags.size() > 1) {
        for (auto t = request.tags.rbegin(); t != request.tags.rend(); ++t) {
          const Point& p = points[*t];
          queue.push_back(Request{p.table, p.number, static_cast<std::uint16_t>(p.Span()), {*t}});
        }
        continue;
      }
      for (std::size_t t : request.tags) outcomes[t] = failure;
      if (failure == TimedOut || failure == NoLink) {
        // The device does not answer now: the rest is not asked.
        for (Request& rest : queue)
          for (std::size_t t : rest.tags) outcomes[t] = failure;
        return;
      }
      continue;
    }
    for (std::size_t t : request.tags) {
      const unsigned offset = points[t].number - request.first;
      values[t] = points[t].IsBitTable() ? Modbus::DecodeBit(bits[offset])
                                         : Modbus::DecodeRegisters(points[t], registers.data() + offset);
      outcomes[t] = Ok;
    }
  }
}

bool ModbusCommunication::WriteTag(const TagInfo& tag, Transfer& t) {
  if (tag.point.IsReadOnly()) {
    t.ok = false;
    t.errors.emplace_back(Prefix() + "tag '" + tag.address + "' cannot be written", Error::KindAccess);
    return true;
  }
  std::vector<std::uint16_t> registers;
  std::string reason;
  if (!Modbus::EncodeRegisters(tag.point, Simulation::Load(*tag.data), registers, reason)) {
    t.ok = false;
    t.errors.emplace_back(Prefix() + "writing '" + tag.address + "' failed: " + reason, Error::KindGeneral);
    return true;
  }
  if (!EnsureLink()) {
    t.ok = false;
    if (!m_LossTold) t.errors.emplace_back(NoConnectionText(), Error::KindConnection);
    return false;
  }
  int rc;
  const Point& p = tag.point;
  if (p.table == Table::Coil)
    rc = modbus_write_bit(m_Context, p.number, registers[0] ? 1 : 0);
  else if (p.type == Modbus::Type::Bit)
    // One bit of the register; the device keeps the others.
    rc = modbus_mask_write_register(m_Context, p.number, static_cast<std::uint16_t>(~(1u << p.bit)),
                                    static_cast<std::uint16_t>(registers[0] << p.bit));
  else if (registers.size() == 1)
    rc = modbus_write_register(m_Context, p.number, registers[0]);
  else
    rc = modbus_write_registers(m_Context, p.number, static_cast<int>(registers.size()), registers.data());
  if (rc >= 0) return true;
  t.ok = false;
  switch (Failure(errno)) {
    case Missing:
      t.errors.emplace_back(Prefix() + "address '" + tag.address + "' does not exist", Error::KindAddress);
      break;
    case TimedOut:
      t.errors.emplace_back(Prefix() + "write timed out after " + std::to_string(m_Settings.responseTimeoutMs) + " ms",
                            Error::KindTimeout);
      return false;
    case NoLink: return false;  // LinkLost told it
    default: t.errors.emplace_back(Prefix() + "writing '" + tag.address + "' failed", Error::KindGeneral); break;
  }
  return true;
}

ModbusCommunication::Transfer ModbusCommunication::Perform(const Core::DataList& data, bool write) {
  Transfer t;
  if (!IsEnabled()) {
    t.ok = false;
    return t;
  }
  std::vector<TagInfo> tags;
  tags.reserve(data.size());
  std::size_t unknown = 0;
  bool stationOff;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (DataModel::DataAbs* d : data) {
      if (!d) continue;
      if (const TagInfo* tag = FindTag(d))
        tags.push_back(*tag);
      else
        ++unknown;
    }
    stationOff = m_StationsOff.count(m_Unit) != 0;
  }
  for (std::size_t i = 0; i < unknown; ++i) {
    t.ok = false;
    t.errors.emplace_back(Prefix() + "tag is not registered", Error::KindAddress);
  }
  if (tags.empty()) return t;
  if (stationOff) {
    t.ok = false;
    t.errors.emplace_back(Prefix() + "station " + std::to_string(m_Unit) + " is switched off", Error::KindConnection);
    return t;
  }
  m_LossTold = false;
  if (write) {
    // A device that does not answer now is not asked for the rest.
    for (const TagInfo& tag : tags)
      if (!WriteTag(tag, t)) break;
    return t;
  }
  std::vector<std::uint32_t> stamps;
  stamps.reserve(tags.size());
  for (const TagInfo& tag : tags) stamps.push_back(tag.data->GetReadStamp());
  std::vector<Outcome> outcomes;
  std::vector<PlcValue> values;
  ReadTags(tags, outcomes, values);
  bool timedOut = false, noLink = false;
  const bool trace = TracingReads();
  for (std::size_t k = 0; k < tags.size(); ++k) {
    switch (outcomes[k]) {
      case Ok:
        if (trace)
          LogLine().Get(Logger::Log::Debug, kLogChannel)
              << Prefix() << "read '" << tags[k].address << "' = " << values[k].ToString() << "\n";
        t.values.push_back(Reading{tags[k].data, std::move(values[k]), stamps[k]});
        break;
      case Missing:
        t.ok = false;
        t.errors.emplace_back(Prefix() + "address '" + tags[k].address + "' does not exist", Error::KindAddress);
        break;
      case Failed:
        t.ok = false;
        t.errors.emplace_back(Prefix() + "reading '" + tags[k].address + "' failed", Error::KindGeneral);
        break;
      case TimedOut:
        t.ok = false;
        timedOut = true;
        break;
      case NoLink:
        t.ok = false;
        noLink = true;
        break;
    }
  }
  if (timedOut)
    t.errors.emplace_back(Prefix() + "read timed out after " + std::to_string(m_Settings.responseTimeoutMs) + " ms",
                          Error::KindTimeout);
  // One report of the missing link per request, unless its loss was
  // just told.
  if (noLink && !m_LossTold) t.errors.emplace_back(NoConnectionText(), Error::KindConnection);
  return t;
}

bool ModbusCommunication::RunCommand(const Core::Command::Abs& command) {
  Executor executor(*this);
  return command.Accept(executor);
}

void ModbusCommunication::ApplyStation(std::uint8_t station, bool on) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (on) {
      m_StationsOff.erase(station);
      // The station switched on is the device the communication talks to.
      changed = m_Unit != station;
      m_Unit = station;
    } else {
      m_StationsOff.insert(station);
    }
  }
  if (changed && m_Context) modbus_set_slave(m_Context, station);
  if (on) {
    m_NextAttempt = std::chrono::steady_clock::time_point();
    EnsureLink();
  }
  UpdateStateTags();
}

void ModbusCommunication::Tick() {
  if (m_Stopped || !m_Enabled) return;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_StationsOff.count(m_Unit)) return;
  }
  const auto now = std::chrono::steady_clock::now();
  // Ticks come at the poll cycle or faster (for the reconnection): the
  // device is polled once a cycle.
  if (now - m_LastPoll < std::chrono::milliseconds(m_Settings.pollCycleMs) - std::chrono::milliseconds(5)) {
    if (!m_Link) EnsureLink();
    return;
  }
  Poll();
}

void ModbusCommunication::Poll() {
  if (!IsEnabled()) return;
  m_LastPoll = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_StationsOff.count(m_Unit)) return;
    if (m_SubscribedChanged) {
      m_SubscribedChanged = false;
      m_PollTags.clear();
      m_PollTags.reserve(m_Subscribed.size());
      for (DataModel::DataAbs* data : m_Subscribed)
        if (const TagInfo* tag = FindTag(data)) m_PollTags.push_back(*tag);
      // The poll's requests are planned once for its tags.
      m_PollPoints.clear();
      m_PollPoints.reserve(m_PollTags.size());
      for (const TagInfo& tag : m_PollTags) m_PollPoints.push_back(tag.point);
      Plan(m_PollPoints, m_Settings.maxRegisters, m_Settings.maxBits, m_PollPlan);
      m_PollHanded.assign(m_PollTags.size(), Handed());
    }
  }
  if (m_PollTags.empty()) {
    EnsureLink();
    return;
  }
  std::vector<std::uint32_t>& stamps = m_PollStamps;
  stamps.clear();
  for (const TagInfo& tag : m_PollTags) stamps.push_back(tag.data->GetReadStamp());
  std::vector<Outcome>& outcomes = m_PollOutcomes;
  std::vector<PlcValue>& values = m_PollValues;
  m_LossTold = false;
  ReadPlanned(m_PollPoints, m_PollPlan, outcomes, values);
  Transfer& t = m_PollTransfer;
  t.values.clear();
  t.errors.clear();
  t.ok = true;
  bool timedOut = false;
  m_PollReadTags.clear();
  for (std::size_t k = 0; k < m_PollTags.size(); ++k) {
    DataModel::DataAbs* data = m_PollTags[k].data;
    Handed& handed = m_PollHanded[k];
    if (outcomes[k] != Ok) handed.valid = false;
    switch (outcomes[k]) {
      case Ok:
        if (!m_SubscriptionFailures.empty()) m_SubscriptionFailures.erase(data);
        // The device still holds what the object shows.
        if (handed.valid && stamps[k] == handed.stamp && values[k] == handed.value) break;
        t.values.push_back(Reading{data, std::move(values[k]), stamps[k]});
        m_PollReadTags.push_back(k);
        break;
      case Missing:
      case Failed:
        // Told once, not on every cycle.
        if (m_SubscriptionFailures.insert(data).second)
          t.errors.emplace_back(Prefix() + "subscribed tag '" + m_PollTags[k].address + "' cannot be read",
                                Error::KindAddress);
        break;
      case TimedOut: timedOut = true; break;
      case NoLink: break;  // its loss is told by LinkLost
    }
  }
  if (timedOut && !m_PollTimedOut)
    t.errors.emplace_back(Prefix() + "read timed out after " + std::to_string(m_Settings.responseTimeoutMs) + " ms",
                          Error::KindTimeout);
  m_PollTimedOut = timedOut;
  m_PollStored.clear();
  Deliver(t, nullptr, &m_PollStored);
  for (std::size_t i = 0; i < m_PollReadTags.size(); ++i) {
    Handed& handed = m_PollHanded[m_PollReadTags[i]];
    handed.valid = m_PollStored[i] != kNotStored;
    if (handed.valid) {
      handed.value = std::move(t.values[i].value);
      handed.stamp = m_PollStored[i];
    }
  }
}

}  // namespace detail
}  // namespace kq
