/*
 * Builds a value for a function id, with one method per datum type, and connects it to what feeds
 * it or listens to it: a first read, an observer on its datum, or a special tag registered with a
 * communication. In the bool, 32-bit and string methods an id without a case of its own still
 * gives a value, just with nothing attached. The observers of the synchronised flags share the one
 * status object made in the constructor, so completion is judged over all of them together.
 */
#include "tags/sysvalue/Factory.h"

#include "project/ProjectAbs.h"
#include "project/tags/SystemValueIds.h"
#include "platform/comm/DataModel/Data.h"
#include "platform/comm/kq/Core/Tag/Special/Base.h"
#include "platform/comm/kq/Manager.h"
#include "tags/cs/ServiceAbs.h"
#include "tags/sysvalue/BoolValue.h"
#include "tags/sysvalue/CommunicationSyncObserver.h"
#include "tags/sysvalue/NumberValue.h"
#include "tags/sysvalue/ValueToMethodObserver.h"

namespace Tag {
namespace SystemValue {

namespace {

// Gives false when there is no reader or the read fails. The output is then 0 even if the reader
// had written to it, which is why the callers can ignore the result and use the output directly.
bool ReadFlag(const std::function<bool(unsigned, std::uint8_t&)>& read, unsigned index, std::uint8_t& out) {
  out = 0;
  if (!read || !read(index, out)) {
    out = 0;
    return false;
  }
  return true;
}

// Registers a special tag over the value's datum with communication n,
// when it exists; the result is not needed.
template <class SpecialTag>
void RegisterSpecial(unsigned n, Value& value) {
  const kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(static_cast<int>(n));
  if (proxy) {
    proxy.RegisterTag(SpecialTag(value.GetData()));
  }
}

// Whether the id is one of the per-communication range that starts at first.
bool InRange(std::uint8_t functionId, std::uint8_t first) {
  // Both operands of the addition are promoted to at least int, so the upper bound does not wrap
  // at 256 for a range near the top of the byte.
  return functionId >= first && functionId < first + SystemValueId::CommunicationCount;
}

}  // namespace

// The status is built from m_sources, not from the parameter, which has been moved from by then;
// m_sources must therefore stay declared before m_syncStatus. Without a project the count is 0,
// and the status counts as complete from the start.
Factory::Factory(Sources sources)
    : m_sources(std::move(sources)),
      m_syncStatus(new detail::CommunicationSyncStatus(
          m_sources.project != nullptr ? m_sources.project->GetCommunicationCount() : 0)) {}

Factory::~Factory() = default;

// The operation selects which status bit follows the value. Without a service the value is left
// unobserved.
void Factory::AddStatusBitObserver(Value& value, void (CS::ServiceAbs::*operation)(bool)) {
  CS::ServiceAbs* service = m_sources.controlStatus;
  if (service == nullptr) {
    return;
  }
  // The lambda copies the service pointer and the operation and does not refer to the factory, so
  // the observer works on after the factory is gone. The service has to live as long as the value
  // can still change.
  value.GetData()->AddObserver(std::unique_ptr<DataModel::ObserverAbs>(
      new ValueToMethodObserver([service, operation](bool on) { (service->*operation)(on); }, value)));
}

std::unique_ptr<Value> Factory::CreateBool(std::uint8_t functionId) {
  ProjectAbs* project = m_sources.project;
  // Handled before the switch because these values may show a datum they do not own. The offset in
  // the range is the position in the list: with a first id of 0x60, id 0x62 takes entry 2. A
  // position past the end, or a null entry, gives a value with its own datum, starting at false.
  if (InRange(functionId, SystemValueId::ConnectedFirst)) {
    const std::size_t n = functionId - SystemValueId::ConnectedFirst;
    DataModel::Data<bool>* shown = n < m_sources.connectionStates.size() ? m_sources.connectionStates[n] : nullptr;
    return std::unique_ptr<Value>(new BoolValue(functionId, project, shown));
  }
  std::unique_ptr<Value> value(new BoolValue(functionId, project));
  std::uint8_t flag = 0;
  switch (functionId) {
    case SystemValueId::RemoteControlFlag:
      ReadFlag(m_sources.readRemoteControlFlag, 0, flag);
      value->Set(flag != 0);
      break;
    case SystemValueId::RemoteControlEnabled:
    case SystemValueId::RemoteControlEnable:
      // Both ids start from flag 1, but only the Enable one gets a watcher. The watcher is added
      // after Set, so this first write is made before anything watches the value.
      ReadFlag(m_sources.readRemoteControlFlag, 1, flag);
      value->Set(flag != 0);
      if (functionId == SystemValueId::RemoteControlEnable && m_sources.addEnableObserver) {
        m_sources.addEnableObserver(*value);
      }
      break;
    case SystemValueId::RemoteInputEnabled:
    case SystemValueId::RemoteInputEnable:
      ReadFlag(m_sources.readRemoteControlFlag, 2, flag);
      value->Set(flag != 0);
      if (functionId == SystemValueId::RemoteInputEnable && m_sources.addInputEnableObserver) {
        m_sources.addInputEnableObserver(*value);
      }
      break;
    case SystemValueId::Printing: AddStatusBitObserver(*value, &CS::ServiceAbs::SetStatusWord2Bit2); break;
    case SystemValueId::UserLogActive: AddStatusBitObserver(*value, &CS::ServiceAbs::SetStatusWord2Bit4); break;
    case SystemValueId::AlarmHistoryFull: AddStatusBitObserver(*value, &CS::ServiceAbs::SetStatusWord2Bit5); break;
    case SystemValueId::BacklightStatus: AddStatusBitObserver(*value, &CS::ServiceAbs::SetStatusWord2Bit1); break;
    case SystemValueId::WebProcess: InitWebProcessValue(*value); break;
    default:
      if (InRange(functionId, SystemValueId::SynchronisedFirst)) {
        // The reference is to the object on the heap, so it stays valid when the unique_ptr is
        // handed to the caller.
        Value& watched = *value;
        value->GetData()->AddObserver(std::unique_ptr<DataModel::ObserverAbs>(new CommunicationSyncObserver(
            m_sources.controlStatus, m_syncStatus,
            [project]() {
              return project != nullptr ? project->FindSystemValue(SystemValueId::AllSynchronised) : nullptr;
            },
            std::uint8_t(functionId - SystemValueId::SynchronisedFirst), watched)));
      }
      break;
  }
  return value;
}

std::unique_ptr<Value> Factory::CreateUInt32(std::uint8_t functionId) {
  std::unique_ptr<UInt32Value> value(new UInt32Value(functionId, m_sources.project, m_sources.numbers));
  std::uint8_t part = 0;
  switch (functionId) {
    case SystemValueId::BoardRegisterHighByte:
      // A failed read leaves the part at 0, so the value is then set to 0 as well.
      ReadFlag(m_sources.readBoardRegisterPart, 3, part);
      value->Set(static_cast<unsigned int>(part));
      break;
    case SystemValueId::BoardRegisterBit0:
      ReadFlag(m_sources.readBoardRegisterPart, 0, part);
      // The other bits of the part are masked out: 0x05 gives 1, 0x04 gives 0.
      value->Set(static_cast<unsigned int>(part & 0x01));
      break;
    case SystemValueId::Brightness:
      value->SetLowerLimit(0);
      value->SetUpperLimit(100);
      break;
    case SystemValueId::WebUserCount: PostCreation_WebUserCount(*value); break;
    default:
      // The offset in the range is the number of the communication whose state or error count the
      // tag is registered for.
      if (InRange(functionId, SystemValueId::DriverConnectionStateFirst)) {
        RegisterSpecial<kq::Core::Tag::Special::ConnectionStateTag>(
            functionId - SystemValueId::DriverConnectionStateFirst, *value);
      } else if (InRange(functionId, SystemValueId::DriverErrorCountFirst)) {
        RegisterSpecial<kq::Core::Tag::Special::ErrorCountTag>(functionId - SystemValueId::DriverErrorCountFirst,
                                                               *value);
      }
      break;
  }
  return std::unique_ptr<Value>(std::move(value));
}

std::unique_ptr<Value> Factory::CreateString(std::uint8_t functionId) {
  std::unique_ptr<Value> value(new TextValue(functionId, m_sources.project, m_sources.texts));
  if (InRange(functionId, SystemValueId::CommunicationStatusFirst)) {
    RegisterSpecial<kq::Core::Tag::Special::CommunicationStatusTag>(
        functionId - SystemValueId::CommunicationStatusFirst, *value);
  }
  return value;
}

std::unique_ptr<Value> Factory::CreateUInt16(std::uint8_t functionId) {
  // The result of the check is not used, so only an exception from it keeps an id from getting a
  // value. It runs before the value is made.
  KPN::DeSer::Tag::CheckUInt16SystemValueId(functionId);
  return std::unique_ptr<Value>(new UInt16Value(functionId, m_sources.project, m_sources.numbers));
}

// The same id gives false here and true in FactoryKVB, so its content tells which of the two
// factories made the value.
void FactoryKDX::InitWebProcessValue(Value& value) { value.Set(false); }

void FactoryKVB::InitWebProcessValue(Value& value) { value.Set(true); }

}  // namespace SystemValue
}  // namespace Tag
