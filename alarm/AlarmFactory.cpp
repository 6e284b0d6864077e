/*
 * Assembles the alarm service of a process from settings. The runtime path opens the flash history
 * first and gives up with an empty result if that fails; the web path puts a null flash history in
 * its place. Both then build the common pieces, connect an RPC object and its handler to the same
 * back-end, and attach the user log last, since the default log needs the text service from those
 * pieces.
 */
#include "alarm/AlarmFactory.h"

#include "alarm/AlarmTextService.h"
#include "alarm/Exception.h"
#include "alarm/FlashHistory.h"
#include "alarm/KdxFlash.h"
#include "alarm/RpcKDX.h"
#include "alarm/RpcKVB.h"
#include "alarm/RpcServiceHandlerKDX.h"
#include "alarm/RpcServiceHandlerKVB.h"
#include "alarm/ServiceKDX.h"
#include "alarm/ServiceKVB.h"
#include "alarm/UserLogAdapter.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"

#include <boost/make_shared.hpp>

namespace Alarm {

boost::shared_ptr<ValueStoreAbs> FactoryAbs::ValuesOf(const FactorySettings& settings) {
  if (settings.values) return settings.values;
  // Sharing ownership this way needs a value manager that is already held by a shared pointer.
  return ValueManager::Instance()->shared_from_this();
}

FactoryAbs::Pieces FactoryAbs::CreateCommonPieces(const FactorySettings& settings,
                                                  const boost::shared_ptr<FlashHistoryAbs>& flash) {
  // The order follows the dependencies: the file saver takes the texts, and the back-end takes the
  // history and the file saver. The history loads at once, so the flash history must be ready
  // before this call.
  Pieces pieces;
  pieces.texts =
      boost::make_shared<AlarmTextService>(settings.displayFormats, settings.conversionTable, settings.texts);
  pieces.history = boost::make_shared<History>(flash, settings.alarmCount, settings.historySize);
  pieces.fileSaver = boost::make_shared<FileSaver>(pieces.texts);
  pieces.backend =
      boost::make_shared<ServiceBackend>(pieces.history, pieces.fileSaver, settings.events, settings.alarmBaseId,
                                         settings.acknowledgeWhileActive, settings.pendingTag, settings.historyFullTag);
  return pieces;
}

void FactoryAbs::MakeFreshHistoryAreas() {
  try {
    // One existing area is enough to stop, so a device with an incomplete set is not touched here
    // either.
    if (KdxFlash::AnyJournalAreaPresent()) return;
    // The journal's areas are made with the first segment's opening.
    KdxFlash store;
    FlashHistory::MakeAreas(store);
  } catch (...) {
    // The service's own start meets the same problem and reports it.
  }
}

boost::shared_ptr<FlashHistoryAbs> FactoryAbs::CreateFlashHistory(const FactorySettings& settings) {
  const boost::shared_ptr<KdxFlash> store = boost::make_shared<KdxFlash>();
  // The journal is reset before FlashHistory opens the store. A failed reset ends in an empty
  // result, which CreateRuntimeService passes on as no service.
  if (settings.resetHistory && store->ResetJournal() != HWAPI_Success) return boost::shared_ptr<FlashHistoryAbs>();
  const boost::shared_ptr<ValueStoreAbs> values = ValuesOf(settings);
  boost::shared_ptr<FlashHistory> flash;
  try {
    // An alarm Exception from opening is reported with the exit action and becomes an empty
    // result; other exception types go on to the caller.
    flash = boost::make_shared<FlashHistory>(store, values, static_cast<std::int32_t>(settings.alarmBaseId));
  } catch (const Exception& e) {
    SystemMessage::Error(e.what(), SystemMessage::ActionExit);
    return boost::shared_ptr<FlashHistoryAbs>();
  }
  if (settings.resetHistory) flash->EraseAll();
  return flash;
}

boost::shared_ptr<UserLogAbs> FactoryAbs::UserLogOf(const FactorySettings& settings, const Pieces& pieces) {
  if (settings.userLog) return settings.userLog;
  UserLogAdapter::TagNameOf tagName;
  // Without a name function tagName stays empty, and alarms are logged without a name.
  if (settings.tagName) {
    // An alarm's tag is the alarm tag of its number.
    const boost::shared_ptr<ValueStoreAbs> values = ValuesOf(settings);
    const std::uint32_t base = settings.alarmBaseId;
    const boost::function<std::string(const Value&)> nameOf = settings.tagName;
    // Captures copies, because the function lives on in the user log after the settings may be
    // gone; the copied pointer also keeps the value store alive. With base 1000, alarm 5 is looked
    // up as value 1005, and a missing value gives an empty name.
    tagName = [values, base, nameOf](const Alarm& alarm) {
      const Value* value = values ? values->GetValue(base + alarm.GetNumber()) : nullptr;
      return value ? nameOf(*value) : std::string();
    };
  }
  return boost::make_shared<UserLogAdapter>(pieces.texts, tagName);
}

boost::shared_ptr<ServiceAbs> FactoryAbs::CreateRuntimeService(const FactorySettings& settings,
                                                               const boost::shared_ptr<Q2Q::RpcClient>& client) {
  const boost::shared_ptr<FlashHistoryAbs> flash = CreateFlashHistory(settings);
  if (!flash) return boost::shared_ptr<ServiceAbs>();
  const Pieces pieces = CreateCommonPieces(settings, flash);
  const std::int32_t base = static_cast<std::int32_t>(settings.alarmBaseId);
  boost::shared_ptr<RpcKDXAbs> rpc;
  // The client alone decides whether web processes are served. Without one a null RPC object takes
  // its place, so ServiceKDX is handed an object in both cases.
  if (client) {
    rpc = boost::make_shared<RpcKDX>(client, base);
    rpc->Register(boost::make_shared<RpcServiceHandlerKDX>(pieces.backend, rpc, base, ValuesOf(settings)));
  } else {
    rpc = boost::make_shared<RpcKDXNull>();
  }
  const boost::shared_ptr<ServiceKDX> service = boost::make_shared<ServiceKDX>(pieces.backend, pieces.texts, rpc);
  service->SetUserLog(UserLogOf(settings, pieces));
  return service;
}

boost::shared_ptr<ServiceAbs> FactoryKDX::Create(const FactorySettings& settings) {
  return CreateRuntimeService(settings, boost::shared_ptr<Q2Q::RpcClient>());
}

// With an empty client this builds the same service as FactoryKDX.
boost::shared_ptr<ServiceAbs> FactoryKDXDaemon::Create(const FactorySettings& settings) {
  return CreateRuntimeService(settings, GetRpcClient());
}

boost::shared_ptr<ServiceAbs> FactoryKVB::Create(const FactorySettings& settings) {
  // Nothing is loaded from or kept in flash here, and resetHistory has no effect; the history size
  // and alarm count still apply.
  const Pieces pieces = CreateCommonPieces(settings, boost::make_shared<FlashHistoryNull>());
  const std::int32_t base = static_cast<std::int32_t>(settings.alarmBaseId);
  // Fetched once, so that the RPC object and its handler resolve alarm numbers in the same store.
  const boost::shared_ptr<ValueStoreAbs> values = ValuesOf(settings);
  const boost::shared_ptr<RpcKVB> rpc = boost::make_shared<RpcKVB>(GetRpcClient(), base, values);
  rpc->Register(boost::make_shared<RpcServiceHandlerKVB>(pieces.backend, base, values));
  const boost::shared_ptr<ServiceKVB> service = boost::make_shared<ServiceKVB>(pieces.backend, pieces.texts, rpc);
  service->SetUserLog(UserLogOf(settings, pieces));
  return service;
}

}  // namespace Alarm
