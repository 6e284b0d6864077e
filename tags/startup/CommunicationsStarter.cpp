#include "tags/startup/CommunicationsStarter.h"

#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "project/config/ConfigAbs.h"
#include "project/tags/CommunicationSet.h"
#include "project/tags/PlexbuildAbs.h"
#include "project/tags/RegistrationContext.h"
#include "project/tags/TagRuntimeData.h"
#include "project/tags/TagSets.h"
#include "project/values/ConnectionStatus.h"
#include "project/values/Value.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"
#include "utility/Log.h"
#include "utility/TimerRegistry.h"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace KPN {
namespace DeSer {
namespace Tag {

namespace {

// The start-up sync status of communication i is system value 0x71 + i.
constexpr std::uint32_t SyncStatusSystemValue = 0x71;

bool IsRegistered(const TagEntry& e) { return (e.flags & TagEntry::FlagRegistered) != 0; }
bool IsGatewaySlave(const TagEntry& e) {
  return (e.flags & TagEntry::FlagGateway) != 0 && (e.flags & TagEntry::FlagMaster) == 0;
}

}  // namespace

CommunicationStartState MakeCommunicationStartState(const RegistrationContext& context) {
  CommunicationSet& communications = context.communications;
  ProjectAbs& project = communications.GetProject();
  const ConfigAbs* config = project.GetConfiguration();
  CommunicationStartState state;
  state.allOff = project.IsCommunicationOff();
  state.canIndex = project.GetNodeCommunicationIndex();
  if (config) {
    state.offMask = config->GetCommunicationOff();
    state.turnOffOnConnectFail = config->GetTurnCommOffOnConnectFail();
    // The stored list is read once, not once for each of the CAN nodes.
    state.sdoNodeOff = [off = config->GetSdoNodesOff()](unsigned node) { return node < off.size() && off[node]; };
    state.pdoOff = config->GetPdoOff();
  }
  state.communications = communications.GetProxies();
  PlexbuildAbs* plexbuild = &communications.GetPlexbuild();
  state.startupErrorDisableText = [plexbuild](unsigned index) {
    return plexbuild->GetParameters(index).startupErrorDisableTime;
  };
  state.internalValue = [](std::uint32_t tagId) -> Value* {
    ValueManager* store = ValueManager::Instance();
    return store ? store->GetValue(tagId) : nullptr;
  };
  ProjectAbs* environment = &project;
  state.markConnectionState = [environment](unsigned index) {
    // The status value of a communication is kept with the tag services'
    // connection states where they hold one, else with the status tag
    // that the communication's creation registered.
    ::Tag::ConnectionStatus* status = environment->GetConnectionStatus();
    NumericValue<bool>* value = status ? status->GetValue(index) : nullptr;
    TagRuntimeData& data = environment->GetTagRuntimeData();
    if (!value && index < data.GetCommunicationStatusCount()) value = &data.GetCommunicationStatus(index);
    if (!value) throw std::out_of_range("'at()' out of bounds");
    value->Set(true);
  };
  state.raiseInfo = [](const std::string& text) { SystemMessage::Info(text); };
  state.reportError = [](unsigned index, const std::string& text, const std::string& detail) {
    ReportCommunicationError(std::uint8_t(index), text, detail.c_str());
  };
  state.startTimer = [](std::uint32_t delayMs, const boost::function<void()>& function) {
    return KPN::Utility::TimerRegistry::Instance().Start(delayMs, function);
  };
  return state;
}

boost::shared_ptr<CommunicationsStarterAbs> CreateCommunicationsStarter(const RegistrationContext& context,
                                                                        TagSets& sets) {
  return boost::make_shared<CommunicationsStarter>(context, sets);
}

CommunicationsStarter::CommunicationsStarter(const RegistrationContext& context, TagSets& sets)
    : m_context(&context), m_sets(&sets) {}

CommunicationsStarter::~CommunicationsStarter() { Stop(); }

void CommunicationsStarter::AddTagsOfSets() {
  auto add = [this](const TagEntry& e) {
    Value* value = e.definition->value;
    if (!value || !IsRegistered(e)) return;
    if ((e.flags & TagEntry::FlagRecordOption0) && !IsGatewaySlave(e)) {
      // The entry holds the value's data object and communication
      // index: the value itself is not visited.
      m_readOnce.push_back(ReadOnce{e.definition->data, e.CommIndex()});
      CountReadOnce(e.CommIndex());
    } else if ((e.flags & TagEntry::FlagOption1) && IsGatewaySlave(e))
      m_slaves.emplace_back(value, e.masterCommIndex);
  };
  // Room for every entry at once: a list grown by doubling copies itself
  // and touches twice the fresh pages of a list made at its size.
  std::size_t entries = m_sets->simple.size();
  for (const auto& item : m_sets->arrays) entries += item.second.elements.size();
  for (const auto& item : m_sets->structs) entries += item.second.members.size();
  m_readOnce.reserve(m_readOnce.size() + entries);
  for (const TagEntry& e : m_sets->simple) add(e);
  for (const auto& item : m_sets->arrays)
    for (const TagEntry& e : item.second.elements) add(e);
  for (const auto& item : m_sets->structs)
    for (const TagEntry& e : item.second.members)
      if (U32At(e.definition->record.data(), 0) != 0xFFFFFFFF) add(e);
}

void CommunicationsStarter::Start() {
  if (!m_context || !m_sets) return;
  AddTagsOfSets();
  ProjectAbs& project = m_context->communications.GetProject();
  // The status values are looked up here, on the loading thread; the
  // start-up thread only sets them.
  std::vector<Value*> status;
  for (std::uint32_t i = 0; i < MaxSyncStatusValues; ++i)
    status.push_back(project.FindSystemValue(SyncStatusSystemValue + i));
  Start(MakeCommunicationStartState(*m_context), project.IsCommunicationOff(), [status](unsigned i) {
    if (i < status.size() && status[i]) status[i]->Set(std::uint8_t(1));
    KPN_LOG(kq::Logger::Log::Info, "DeSer") << "Start-up synchronisation of communication " << i << " done\n";
  });
}

void CommunicationsStarter::AddReadOnce(Value& value) {
  m_readOnce.push_back(ReadOnce{value.GetData(), value.GetCommunicationIndex()});
  CountReadOnce(value.GetCommunicationIndex());
}

void CommunicationsStarter::CountReadOnce(unsigned index) {
  // Communication indexes are bytes; anything else is left to Start.
  if (index > 0xFF) return;
  if (index >= m_readOnceCounts.size()) m_readOnceCounts.resize(index + 1, 0);
  ++m_readOnceCounts[index];
}

void CommunicationsStarter::AddSlave(Value& slave, Value& master) {
  m_slaves.emplace_back(&slave, master.GetCommunicationIndex());
}

void CommunicationsStarter::Start(CommunicationStartState state, bool commandLineOff,
                                  std::function<void(unsigned)> markSynced,
                                  detail::StartupSynchronisation::Timing timing) {
  const std::vector<kq::CommunicationProxy> communications = state.communications;
  CommunicationsModifier(std::move(state)).ModifyAll();

  const std::size_t n = communications.size();
  std::vector<detail::ReadOnceEntry> reads(n);
  for (std::size_t i = 0; i < n; ++i) {
    reads[i].proxy = communications[i];
  }
  // Each communication's list is made at its size: the values lie all
  // over the heap, and a count that visited them would double the misses.
  for (std::size_t i = 0; i < n && i < m_readOnceCounts.size(); ++i) reads[i].tags.reserve(m_readOnceCounts[i]);
  for (const ReadOnce& tag : m_readOnce) {
    reads.at(tag.index).tags.push_back(tag.data);
  }
  ::Tag::CommunicationAccess::SyncSlot* slots = ::Tag::CommunicationAccess::Instance().GetSyncSlots();
  if (n > 1) {
    for (const auto& pair : m_slaves) {
      const unsigned own = pair.first->GetCommunicationIndex();
      const unsigned master = pair.second;
      if (own >= ::Tag::CommunicationAccess::SyncSlotCount || master >= ::Tag::CommunicationAccess::SyncSlotCount) {
        throw std::out_of_range("array<>: index out of range");
      }
      slots[own].communicationIndex = static_cast<std::int32_t>(own);
      slots[own].readers[master].data.push_back(pair.first->GetData());
    }
  }
  if (commandLineOff) {
    return;
  }
  m_sync.reset(new detail::StartupSynchronisation(std::move(reads), slots, std::move(markSynced), timing));
  m_sync->Start();
}

void CommunicationsStarter::Stop() {
  if (m_sync) {
    m_sync->Stop();
  }
}

}  // namespace Tag
}  // namespace DeSer
}  // namespace KPN
