#include "platform/comm/kq/detail/SimulatedCommunication.h"

#include "platform/comm/DataModel/StoreWatch.h"
#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Error/MessageAbs.h"
#include "platform/comm/kq/detail/TagFlattener.h"

#include <algorithm>
#include <cstring>

namespace kq {
namespace detail {

using Simulation::PlcValue;
using Simulation::SimulatedPlc;

namespace {

// Whether a key of an address bag is `name`: compared inline, character
// by character up to the first difference, since every registered tag's
// bag is looked through.
template <std::size_t N>
bool KeyIs(const char* key, const char (&name)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (key[i] != name[i]) return false;
  }
  return true;
}

// Appends the key of an address to `key`.
void AppendAddressKey(const TagAddressBag* bag, std::string& key) {
  if (!bag) return;
  // One pass over the few entries picks every key the address is made of.
  const char* symbol = nullptr;
  const char* areaEntry = nullptr;
  const char* address = nullptr;
  const char* text = nullptr;
  const char* index = nullptr;
  for (const TagAddressBag::Entry& entry : *bag) {
    const char* k = entry.first;
    if (KeyIs(k, "Symbol"))
      symbol = entry.second;
    else if (KeyIs(k, "Area"))
      areaEntry = entry.second;
    else if (KeyIs(k, "Address"))
      address = entry.second;
    else if (KeyIs(k, "Text"))
      text = entry.second;
    else if (KeyIs(k, "Index"))
      index = entry.second;
  }
  const bool named = symbol && *symbol;
  const char* area = named ? nullptr : areaEntry;
  const bool hasText = text && *text;
  // The all-zero numeric address stands for "no name of its own".
  if (area && std::strcmp(area, "0") == 0 && address && std::strcmp(address, "0.0.0.0") == 0 && !hasText) return;
  if (named) key.append(symbol);
  if (area) {
    key.append(area).append(":").append(address ? address : "");
    if (hasText) key.append(":").append(text);
  }
  if (index) key.append("[").append(index).append("]");
}

// Whether the address is one non-empty symbol and nothing else; its key
// is then the symbol's text, which `key` is set to.
bool SymbolAlone(const TagAddressBag* bag, std::string_view& key) {
  if (!bag || bag->Size() != 1) return false;
  const TagAddressBag::Entry& entry = *bag->begin();
  if (!KeyIs(entry.first, "Symbol") || !*entry.second) return false;
  key = entry.second;
  return true;
}

std::string AddressKey(const TagAddressBag* bag) {
  std::string key;
  AppendAddressKey(bag, key);
  return key;
}

std::size_t HashOf(const DataModel::DataAbs* data) { return Utility::AddressHash(data); }

// Whether the PLC takes no tag of that data object and address: none
// without a data object, none at an address its settings reject.
bool RejectedAddress(const Simulation::Settings& s, std::string_view address) {
  return s.rejected.count(std::string(address)) != 0;
}

// Inline: every tag of a load asks, and almost no PLC rejects any address.
inline bool Refused(const Simulation::Settings& s, const DataModel::DataAbs* data, std::string_view address) {
  return !data || (!s.rejected.empty() && RejectedAddress(s, address));
}

// A byte of a mix of the whole address tells entries apart: the place's
// hash follows the address and says little beyond the place.
std::uint8_t HashByte(const DataModel::DataAbs* data) {
  return static_cast<std::uint8_t>((reinterpret_cast<std::uintptr_t>(data) * 0x9E3779B97F4A7C15ull) >> 56);
}

}  // namespace

class SimulatedCommunication::Executor : public Core::Command::VisitorNull {
 public:
  explicit Executor(SimulatedCommunication& c) : comm(c) {}
  SimulatedCommunication& comm;
  using Core::Command::VisitorNull::Visit;

  bool Note(const char* kind) {
    comm.m_Plc->Record(std::string("command ") + kind);
    return true;
  }
  bool Switch(const Core::Command::SwitchAbs& command) {
    Note(command.IsOn() ? "CommunicationOn" : "CommunicationOff");
    bool wasOn = comm.m_Enabled.exchange(command.IsOn());
    // Switching on a communication that is off is a connection attempt;
    // its outcome goes to the connection callbacks. Switching on one
    // that is on changes nothing, so a callback that switches on does
    // not start a new attempt.
    bool attempt = command.IsOn() && !wasOn;
    bool posted = comm.m_Worker.Post([this_comm = &comm, attempt] {
      if (attempt)
        this_comm->SetConnected(!this_comm->m_Plc->IsConnectionLost());
      else
        this_comm->UpdateStateTags();
    });
    command.Complete(posted);
    return posted;
  }
  bool Visit(const Core::Command::CommunicationOff& c) override { return Switch(c); }
  bool Visit(const Core::Command::CommunicationOn& c) override { return Switch(c); }
  bool Visit(const Core::Command::FlagCommandA& c) override {
    Note("FlagCommandA");
    c.flag = comm.m_Enabled ? 1 : 0;
    return true;
  }
  bool Visit(const Core::Command::FlagCommandB& c) override {
    Note("FlagCommandB");
    c.flag = comm.m_Plc->IsConnectionLost() ? 0 : 1;
    return true;
  }
  bool Visit(const Core::Command::PlainCommandA&) override {
    comm.m_ErrorsSuspended = true;
    return Note("PlainCommandA");
  }
  bool Visit(const Core::Command::EnableErrorReporting&) override {
    comm.m_ErrorsSuspended = false;
    return Note("EnableErrorReporting");
  }
  bool Visit(const Core::Command::PlainCommandB&) override { return Note("PlainCommandB"); }
  bool Visit(const Core::Command::PlainCommandC&) override { return Note("PlainCommandC"); }
  bool Visit(const Core::Command::EnableFileLogger&) override { return Note("EnableFileLogger"); }
  bool Visit(const Core::Command::DisableFileLogger&) override { return Note("DisableFileLogger"); }
  bool Visit(const Core::Command::SetFileLoggerLevel&) override { return Note("SetFileLoggerLevel"); }
  bool Visit(const Core::Command::EnableErrorLogInFileLogger&) override { return Note("EnableErrorLogInFileLogger"); }
  bool Visit(const Core::Command::SuspendThread&) override { return Note("SuspendThread"); }
  bool Visit(const Core::Command::ResumeThread&) override { return Note("ResumeThread"); }
  bool Visit(const Core::Command::ValueCommand& c) override {
    comm.m_Plc->Record("command ValueCommand " + std::to_string(c.value));
    return true;
  }
  bool Visit(const Core::Command::CallbackCommand& c) override {
    Note("CallbackCommand");
    return comm.PostCallback(c.completion);
  }
  // What a script sets is held from being read over by the script's own
  // store hold (DataModel::StoreHold), not by the communication.
  bool Visit(const Core::Command::ScriptStart&) override { return Note("ScriptStart"); }
  bool Visit(const Core::Command::ScriptEnd&) override { return Note("ScriptEnd"); }
  bool Visit(const Core::Command::WrittenTags& c) override {
    comm.m_Plc->Record("command WrittenTags " + std::to_string(c.data.size()));
    return true;
  }
  bool Visit(const Core::Command::TagSwitch& c) override {
    comm.m_Plc->Record(std::string("command TagSwitch ") + (c.on ? "on" : "off"));
    return true;
  }
  bool Visit(const Core::Command::ConnectionCallback& c) override {
    Note("ConnectionCallback");
    return comm.AddConnectionCallback(c.callback);
  }
  bool Visit(const Core::Command::TextQuery& c) override {
    Note("TextQuery");
    if (!c.text) return false;
    *c.text = comm.m_Plc->GetSettings().name;
    return true;
  }
  bool Visit(const Core::Command::TagIOModeQuery& c) override {
    std::lock_guard<std::mutex> lock(comm.m_Mutex);
    if (c.tags) {
      c.modes.clear();
      c.modes.reserve(c.tags->size());
      // Without access settings a tag's IO mode is its registration's.
      const Simulation::Settings& s = comm.m_Plc->GetSettings();
      const bool registered = s.access.empty() && s.writeOnly.empty();
      std::size_t next = 0;
      for (DataModel::DataAbs* data : *c.tags) {
        const TagInfo* tag = comm.FindTag(data, next);
        c.modes.push_back(!tag         ? Core::Command::TagIOModeQuery::UnknownTag
                          : registered ? tag->mode
                                       : comm.IoMode(*tag));
      }
      return true;
    }
    const TagInfo* tag = comm.FindTag(c.data);
    if (!tag) return false;
    c.mode = comm.IoMode(*tag);
    return true;
  }
  bool Visit(const Core::Command::CommunicationKindQuery& c) override {
    c.kind = comm.m_Plc->GetSettings().kind;
    return true;
  }
  bool Visit(const Core::Command::DriverCommand& c) override {
    comm.m_Plc->Record("command DriverCommand " + std::to_string(c.first) + " " + std::to_string(c.second));
    return true;
  }
  bool Visit(const Core::Command::PrepareTestCommand&) override { return Note("PrepareTestCommand"); }
};

SimulatedCommunication::SimulatedCommunication(int number, const Simulation::Settings& settings, ErrorSinkAbs& errors)
    : WorkerCommunication(number, settings.syncTimeoutMs, true, errors),
      m_Plc(std::make_shared<SimulatedPlc>(settings)),
      m_ControlFile(settings.controlFile),
      m_Dynamics(settings.dynamics) {
  m_Connected = !settings.connectionLost;
  m_Worker.Start([this] { Tick(); }, std::min(settings.updateCycleMs, settings.errorIntervalMs));
  // A PLC-side change brings the subscriptions up to date at once; one
  // made "in cycle", a fault setting and a store of the runtime into a
  // subscribed tag are read in the cycle's time, which goes on for them
  // when it rests.
  Worker* worker = &m_Worker;
  m_Plc->SetChangeHook([worker] { worker->Wake(); });
  m_Plc->SetCycleHook([worker] { worker->Resume(); });
  m_StoreListener = DataModel::StoreWatch::AddListener([worker] { worker->Resume(); });
}

SimulatedCommunication::~SimulatedCommunication() { Stop(); }

void SimulatedCommunication::Stop() {
  m_Stopped = true;
  m_Plc->SetChangeHook(std::function<void()>());
  m_Plc->SetCycleHook(std::function<void()>());
  if (m_StoreListener) DataModel::StoreWatch::RemoveListener(m_StoreListener);
  m_StoreListener = 0;
  m_Worker.Stop();
}

std::string SimulatedCommunication::Prefix() const {
  const std::string& name = m_Plc->GetSettings().name;
  return "Communication '" + (name.empty() ? std::to_string(m_Number) : name) + "': ";
}

std::uint32_t SimulatedCommunication::FindPosition(DataModel::DataAbs* data) const {
  const std::size_t hash = HashOf(data);
  const std::uint32_t* found = m_TagIndex.Find(hash, [&](std::uint32_t position) {
    return m_TagHashes[position - 1] == HashByte(data) && m_Tags[position - 1].data == data;
  });
  return found ? *found : 0;
}

const SimulatedCommunication::TagInfo* SimulatedCommunication::FindTag(DataModel::DataAbs* data) const {
  const std::uint32_t position = FindPosition(data);
  return position ? &m_Tags[position - 1] : nullptr;
}

const SimulatedCommunication::TagInfo* SimulatedCommunication::FindTag(DataModel::DataAbs* data,
                                                                       std::size_t& next) const {
  // A data object is registered once: the entry that holds it is the
  // one the index would find.
  if (next < m_Tags.size() && m_Tags[next].data == data) return &m_Tags[next++];
  const std::uint32_t position = FindPosition(data);
  if (!position) return nullptr;
  next = position;
  return &m_Tags[position - 1];
}

void SimulatedCommunication::SetTag(DataModel::DataAbs* data, const std::string& address, std::uint32_t mode) {
  // The index's place comes from memory while the PLC resolves the address.
  m_TagIndex.Prefetch(HashOf(data));
  SetTag(data, m_Plc->Resolve(address), mode);
}

void SimulatedCommunication::SetTag(DataModel::DataAbs* data, Simulation::SimulatedPlc::Slot slot, std::uint32_t mode) {
  const TagInfo tag{data, static_cast<std::uint32_t>(slot), mode};
  const std::size_t hash = HashOf(data);
  std::uint32_t& place = m_TagIndex.Probe(hash, [&](std::uint32_t position) {
    return m_TagHashes[position - 1] == HashByte(data) && m_Tags[position - 1].data == data;
  });
  if (!Utility::PositionTraits::IsEmpty(place)) {
    // Registered again: the cycle finds it by its new slot, and reads
    // it there at once.
    if (m_Tags[place - 1].slot != tag.slot) m_SubscribedChanged = true;
    m_Tags[place - 1] = tag;
    return;
  }
  m_Tags.push_back(tag);
  m_TagHashes.push_back(HashByte(data));
  place = static_cast<std::uint32_t>(m_Tags.size());
  m_TagIndex.Added([this](std::uint32_t position) { return HashOf(m_Tags[position - 1].data); });
}

std::uint32_t SimulatedCommunication::IoMode(const TagInfo& tag) const {
  const Simulation::Settings& s = m_Plc->GetSettings();
  if (s.access.empty() && s.writeOnly.empty()) return tag.mode;
  const std::string address = m_Plc->GetAddress(tag.slot);
  auto access = s.access.find(address);
  if (access != s.access.end()) return access->second;
  if (s.writeOnly.count(address)) return 2;
  return tag.mode;
}

void SimulatedCommunication::AddFailure(Simulation::SimulatedPlc::Outcome outcome, Simulation::SimulatedPlc::Slot slot,
                                        Transfer& t, bool& disconnected) const {
  t.ok = false;
  switch (outcome) {
    case SimulatedPlc::Ok: t.ok = true; break;
    case SimulatedPlc::Missing:
      t.errors.emplace_back(Prefix() + "address '" + m_Plc->GetAddress(slot) + "' does not exist", Error::KindAddress);
      break;
    case SimulatedPlc::WriteOnly:
      t.errors.emplace_back(Prefix() + "tag '" + m_Plc->GetAddress(slot) + "' cannot be read", Error::KindAccess);
      break;
    case SimulatedPlc::Failed:
      t.errors.emplace_back(Prefix() + "reading '" + m_Plc->GetAddress(slot) + "' failed", Error::KindGeneral);
      break;
    case SimulatedPlc::Disconnected: disconnected = true; break;
  }
}

SimulatedCommunication::Transfer SimulatedCommunication::Perform(const Core::DataList& data, bool write) {
  Transfer t;
  if (!IsEnabled()) {
    t.ok = false;
    return t;
  }
  std::vector<SimulatedPlc::Slot> slots;
  std::vector<DataModel::DataAbs*> targets;
  slots.reserve(data.size());
  targets.reserve(data.size());
  std::size_t unknown = 0;
  bool disconnected = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::size_t next = 0;
    for (DataModel::DataAbs* d : data) {
      if (!d) continue;
      const TagInfo* tag = FindTag(d, next);
      if (!tag) {
        ++unknown;
        continue;
      }
      slots.push_back(tag->slot);
      targets.push_back(d);
    }
  }
  for (std::size_t i = 0; i < unknown; ++i) {
    t.ok = false;
    t.errors.emplace_back(Prefix() + "tag is not registered", Error::KindAddress);
  }
  std::vector<SimulatedPlc::Outcome> outcomes;
  std::vector<PlcValue> values;
  std::vector<std::uint32_t> stamps;
  unsigned blockMs = 0;
  if (write) {
    outcomes.resize(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) outcomes[k] = m_Plc->Write(slots[k], Simulation::Load(*targets[k]));
  } else {
    Stamps(targets, stamps);
    m_Plc->ReadAll(slots, outcomes, values, blockMs);
    t.values.reserve(slots.size());
  }
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (outcomes[k] != SimulatedPlc::Ok)
      AddFailure(outcomes[k], slots[k], t, disconnected);
    else if (!write)
      t.values.push_back(Reading{targets[k], std::move(values[k]), stamps[k]});
  }
  if (disconnected) {
    t.values.clear();
    const Simulation::Settings& s = m_Plc->GetSettings();
    t.errors.emplace_back(s.errorText.empty() ? Prefix() + "no connection to the PLC" : s.errorText, s.errorKind);
  }
  if (blockMs && !m_Worker.Sleep(blockMs)) {
    t.ok = false;
    t.values.clear();
  }
  return t;
}

bool SimulatedCommunication::RunCommand(const Core::Command::Abs& command) {
  Executor executor(*this);
  return command.Accept(executor);
}

bool SimulatedCommunication::RegisterTag(const Core::Tag::Description& tag) {
  if (m_Stopped) return false;
  const Simulation::Settings& s = m_Plc->GetSettings();
  if (tag.IsSimple()) {
    // One address, nothing to flatten.
    const std::string address = AddressKey(tag.GetAddress());
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (Refused(s, tag.GetData(), address)) return false;
    SetTag(tag.GetData(), address, tag.GetRegistrationMode());
    return true;
  }
  TagFlattener flat(AddressKey);
  flat.Flatten(tag, AddressKey(tag.GetAddress()));
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const auto& entry : flat.entries) {
    if (Refused(s, entry.data, entry.address)) return false;
  }
  for (const auto& entry : flat.entries) SetTag(entry.data, entry.address, entry.mode);
  return true;
}

void SimulatedCommunication::RegisterTags(const std::vector<const Core::Tag::Description*>& tags,
                                          std::vector<std::uint8_t>& accepted) {
  accepted.assign(tags.size(), 0);
  if (m_Stopped) return;
  for (const Core::Tag::Description* tag : tags) {
    if (!tag->IsSimple()) {
      CommunicationAbs::RegisterTags(tags, accepted);
      return;
    }
  }
  // Simple tags, as RegisterTag takes them one by one: their address
  // keys first, one after the other in one text, then all as tags of
  // those keys.
  // An address of one symbol alone (the usual one) is its own key: the
  // bag's text is seen, not copied.
  std::string keys;
  std::vector<std::size_t> ends;
  ends.reserve(tags.size());
  std::vector<Core::Tag::NamedTag> keyed(tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (!SymbolAlone(tags[i]->GetAddress(), keyed[i].symbol)) AppendAddressKey(tags[i]->GetAddress(), keys);
    ends.push_back(keys.size());
  }
  for (std::size_t i = 0; i < tags.size(); ++i) {
    Core::Tag::NamedTag& tag = keyed[i];
    if (!tag.symbol.data()) {
      const std::size_t begin = i == 0 ? 0 : ends[i - 1];
      tag.symbol = std::string_view(keys.data() + begin, ends[i] - begin);
    }
    tag.data = tags[i]->GetData();
    tag.mode = tags[i]->GetRegistrationMode();
  }
  RegisterKeyed(keyed, accepted);
}

void SimulatedCommunication::RegisterNamedTags(const std::vector<Core::Tag::NamedTag>& tags,
                                               std::vector<std::uint8_t>& accepted) {
  accepted.assign(tags.size(), 0);
  if (m_Stopped) return;
  // A symbol alone is its address's key.
  RegisterKeyed(tags, accepted);
}

void SimulatedCommunication::RegisterKeyed(const std::vector<Core::Tag::NamedTag>& tags,
                                           std::vector<std::uint8_t>& accepted) {
  // All under one lock, the PLC resolving the accepted addresses in one
  // pass while the tag index places come from memory.
  const Simulation::Settings& s = m_Plc->GetSettings();
  std::lock_guard<std::mutex> lock(m_Mutex);
  std::vector<std::string_view> addresses;
  addresses.reserve(tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    DataModel::DataAbs* data = tags[i].data;
    if (Refused(s, data, tags[i].symbol)) continue;
    accepted[i] = 1;
    m_TagIndex.Prefetch(HashOf(data));
    addresses.push_back(tags[i].symbol);
  }
  std::vector<Simulation::SimulatedPlc::Slot> slots;
  m_Plc->ResolveAll(addresses, slots);
  std::size_t next = 0;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (accepted[i]) SetTag(tags[i].data, slots[next++], tags[i].mode);
  }
}

void SimulatedCommunication::ReserveTags(std::size_t count) {
  if (m_Stopped) return;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::size_t total = m_Tags.size() + count;
    m_TagHashes.reserve(total);
    m_Tags.reserve(total);
    m_TagIndex.Reserve(total, [this](std::uint32_t position) { return HashOf(m_Tags[position - 1].data); });
  }
  m_Plc->Reserve(count);
}

bool SimulatedCommunication::RegisterTag(const Core::Tag::Special::Base& tag) {
  if (m_Stopped || !tag.GetData()) return false;
  struct Registrar : Core::Tag::Special::VisitorAbs {
    SimulatedCommunication& comm;
    explicit Registrar(SimulatedCommunication& c) : comm(c) {}
    bool Visit(const Core::Tag::Special::ErrorCountTag& t) override {
      comm.m_ErrorCountTags.push_back(t.GetData());
      return true;
    }
    bool Visit(const Core::Tag::Special::ConnectionStateTag& t) override {
      comm.m_StatusTags.push_back(t.GetData());
      return true;
    }
    bool Visit(const Core::Tag::Special::CommunicationStatusTag& t) override {
      comm.m_StatusTags.push_back(t.GetData());
      return true;
    }
    bool Visit(const Core::Tag::Special::DateTimeTag& t) override {
      std::string address = AddressKey(&t.GetAddress());
      if (comm.m_Plc->GetSettings().rejected.count(address)) return false;
      comm.SetTag(t.GetData(), address, 0x5);
      return true;
    }
  } registrar(*this);
  bool accepted;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    accepted = tag.Accept(registrar);
  }
  if (accepted) m_Worker.Post([this] { UpdateStateTags(); });
  return accepted;
}

void SimulatedCommunication::RegistrationFinished() {
  if (m_Stopped) return;
  m_Worker.Post([this] { UpdateStateTags(); });
}

void SimulatedCommunication::Tick() {
  if (m_Stopped) return;
  m_ControlFile.Apply(*m_Plc);
  StepDynamics();
  bool lost = m_Plc->IsConnectionLost();
  bool wasConnected;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    wasConnected = m_Connected;
  }
  if (lost) {
    // While switched on, every cycle of ErrorInterval is a failed
    // connection attempt: one report, and the callbacks hear of it.
    auto now = std::chrono::steady_clock::now();
    const Simulation::Settings& s = m_Plc->GetSettings();
    if (m_Enabled && (wasConnected || now - m_LastConnectionError >= std::chrono::milliseconds(s.errorIntervalMs))) {
      m_LastConnectionError = now;
      Report(s.errorText.empty() ? Prefix() + "no connection to the PLC" : s.errorText, s.errorKind);
      SetConnected(false);
    } else if (wasConnected) {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Connected = false;
    }
    return;
  }
  // The connection is back (also for a switched-off communication, whose
  // callbacks may switch it on again).
  if (!wasConnected) SetConnected(true);
  RefreshSubscriptions();
  // Nothing the next cycle would read can change without telling the
  // worker: a PLC-side change wakes it, a change "in cycle", a job (a
  // write, a subscription, a switch) and a store of the runtime make it go
  // on. A PLC program of its own (dynamics), a control file looked at in
  // every cycle, or readings put back for the next cycle keep it cycling.
  if (m_Dynamics.IsEmpty() && !m_ControlFile.IsSet() && !m_Plc->HasChanges()) m_Worker.Rest();
}

void SimulatedCommunication::StepDynamics() {
  const auto now = std::chrono::steady_clock::now();
  if (!m_DynamicsStarted) {
    m_DynamicsStarted = true;
    // A rule that did not parse is told once, so that the plant's
    // author sees why a value stands still.
    for (const std::string& error : m_Plc->GetSettings().dynamicsErrors)
      Report(Prefix() + "simulated dynamics: " + error, Error::KindGeneral);
  } else if (!m_Dynamics.IsEmpty()) {
    m_Dynamics.Step(*m_Plc, std::chrono::duration<double>(now - m_LastStep).count());
  }
  m_LastStep = now;
}

void SimulatedCommunication::RefreshSubscriptions() {
  if (!IsEnabled() || m_Plc->IsConnectionLost()) {
    m_ReadAll = true;
    return;
  }
  // A cycle reads what the PLC changed since the last one; with nothing
  // changed it costs nothing per subscribed tag. Everything is read
  // after a change of the subscriptions, of the PLC's fault settings or
  // of its connection, and after a pause of the cycle.
  Cycle& c = m_Cycle;
  c.slots.clear();
  c.targets.clear();
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    bool all = m_Plc->TakeChanges(c.changed) || m_ReadAll;
    m_ReadAll = false;
    // What the runtime stored into a subscribed tag is replaced by the
    // PLC's value, as a change of the PLC would be. The journal's other
    // entries of ours (tags no longer subscribed) go with them.
    c.stored.clear();
    const auto ours = [this](const DataModel::DataAbs* data) {
      return FindPosition(const_cast<DataModel::DataAbs*>(data)) != 0;
    };
    DataModel::StoreWatch::Take(ours, c.stored);
    for (DataModel::DataAbs* data : c.stored) {
      if (m_Subscribed.count(data)) c.changed.push_back(m_Tags[FindPosition(data) - 1].slot);
    }
    // A held tag is read once the runtime has let it go; one no longer
    // subscribed is forgotten.
    std::size_t stillHeld = 0;
    for (DataModel::DataAbs* data : c.held) {
      if (!m_Subscribed.count(data)) continue;
      if (data->IsRestrictedAccess())
        c.held[stillHeld++] = data;
      else
        c.changed.push_back(m_Tags[FindPosition(data) - 1].slot);
    }
    c.held.resize(stillHeld);
    if (m_SubscribedChanged) {
      m_SubscribedChanged = false;
      all = true;
      m_SubscribedPlaces.clear();
      m_SubscribedPlaces.reserve(m_Subscribed.size());
      for (DataModel::DataAbs* subscribed : m_Subscribed)
        if (const std::uint32_t position = FindPosition(subscribed)) m_SubscribedPlaces.push_back(position);
      std::sort(m_SubscribedPlaces.begin(), m_SubscribedPlaces.end());
      m_SubscribedSlots.clear();
      m_SubscribedSlots.reserve(m_SubscribedPlaces.size());
      for (std::uint32_t position : m_SubscribedPlaces)
        m_SubscribedSlots.emplace_back(m_Tags[position - 1].slot, position);
      std::sort(m_SubscribedSlots.begin(), m_SubscribedSlots.end());
    }
    if (all) {
      c.slots.reserve(m_SubscribedPlaces.size());
      c.targets.reserve(m_SubscribedPlaces.size());
      for (std::uint32_t position : m_SubscribedPlaces) {
        const TagInfo& tag = m_Tags[position - 1];
        c.slots.push_back(tag.slot);
        c.targets.push_back(tag.data);
      }
    } else {
      // In the order of the slots, each once.
      std::sort(c.changed.begin(), c.changed.end());
      c.changed.erase(std::unique(c.changed.begin(), c.changed.end()), c.changed.end());
      for (SimulatedPlc::Slot slot : c.changed) {
        auto at = std::lower_bound(m_SubscribedSlots.begin(), m_SubscribedSlots.end(),
                                   std::make_pair(static_cast<std::uint32_t>(slot), std::uint32_t(0)));
        for (; at != m_SubscribedSlots.end() && at->first == slot; ++at) {
          const TagInfo& tag = m_Tags[at->second - 1];
          c.slots.push_back(tag.slot);
          c.targets.push_back(tag.data);
        }
      }
    }
  }
  if (c.slots.empty()) return;
  unsigned blockMs = 0;
  Stamps(c.targets, c.stamps);
  m_Plc->ReadAll(c.slots, c.outcomes, c.values, blockMs);
  Transfer& t = c.transfer;
  t.values.clear();
  t.errors.clear();
  t.values.reserve(c.slots.size());
  c.readSlots.clear();
  c.failed.clear();
  for (std::size_t k = 0; k < c.slots.size(); ++k) {
    if (c.outcomes[k] == SimulatedPlc::Ok) {
      t.values.push_back(Reading{c.targets[k], std::move(c.values[k]), c.stamps[k]});
      c.readSlots.push_back(c.slots[k]);
    } else {
      c.failed.push_back(k);
    }
  }
  {
    // A subscribed tag that cannot be read is reported once, not on
    // every cycle.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_SubscriptionFailures.empty())
      for (const Reading& reading : t.values) m_SubscriptionFailures.erase(reading.data);
    for (std::size_t k : c.failed) {
      if (m_Subscribed.count(c.targets[k]) && m_SubscriptionFailures.insert(c.targets[k]).second)
        t.errors.emplace_back(Prefix() + "subscribed tag '" + m_Plc->GetAddress(c.slots[k]) + "' cannot be read",
                              Error::KindAddress);
    }
  }
  c.dropped.clear();
  Deliver(t, &c.dropped);
  if (!c.dropped.empty()) {
    // A value the runtime was writing or had just stored is read again
    // in the next cycle, so that it shows once the runtime is done; one it
    // holds waits until it lets it go.
    std::vector<SimulatedPlc::Slot> again;
    again.reserve(c.dropped.size());
    for (std::size_t k : c.dropped) {
      DataModel::DataAbs* data = t.values[k].data;
      if (!data->IsRestrictedAccess())
        again.push_back(c.readSlots[k]);
      else if (std::find(c.held.begin(), c.held.end(), data) == c.held.end())
        c.held.push_back(data);
    }
    if (!again.empty()) m_Plc->Rejournal(again);
  }
  t.values.clear();
}

}  // namespace detail
}  // namespace kq
