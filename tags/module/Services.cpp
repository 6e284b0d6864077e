#include "tags/module/Services.h"

#include "platform/comm/kq/Manager.h"
#include "project/file/StringMap.h"
#include "project/values/ConnectionStatus.h"
#include "tags/comm/AssignAndSyncWriteKDX.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/module/Installation.h"
#include "tags/store/InternalTags.h"
#include "tags/store/ValueManager.h"

#include <boost/make_shared.hpp>

namespace Tag {

ServicesCore::ServicesCore(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                           const boost::function<void()>& shutdownCallbacks)
    : controlStatus(controlStatus), m_shutdownCallbacks(shutdownCallbacks) {
  if (controlStatus) {
    std::unique_ptr<StatusAggregateAbs> aggregate = controlStatus->CreateStatusAggregate();
    if (aggregate) connectionStatus = boost::make_shared<ConnectionStatus>(controlStatus.get(), std::move(aggregate));
  }
  InternalTags::Register();
}

void ServicesCore::Teardown() {
  if (m_tornDown) return;
  m_tornDown = true;
  if (m_shutdownCallbacks) m_shutdownCallbacks();
  CommunicationAccess::SyncSlot* slots = CommunicationAccess::Instance().GetSyncSlots();
  if (slots) {
    for (unsigned i = 0; i < CommunicationAccess::SyncSlotCount; ++i) {
      for (auto& reader : slots[i].readers) {
        reader.reader.reset();
        kq::Core::DataList().swap(reader.data);
      }
      slots[i].state.reset();
    }
  }
  if (controlStatus) controlStatus->ResetModifierReferences();
  kq::Manager::Instance().FreeLibrariesOnDestruction(false);
  kq::Manager::Destroy();
  controlStatus.reset();
  ValueManager::Destroy();
  connectionStatus.reset();
  stringMap.reset();
}

ServicesKDX::ServicesKDX(const boost::shared_ptr<ControlStatusAbs>& controlStatus,
                         const boost::function<void()>& shutdownCallbacks)
    : ServicesBase(controlStatus, shutdownCallbacks) {
  InstallTagSubscriberKDX();
  CreateAssignAndSyncWriteKDX();
}

}  // namespace Tag
