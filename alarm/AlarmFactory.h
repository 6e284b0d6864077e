// The alarm factories of the runtime modes: each builds the alarm service of
// its process from the same pieces in its own combination. The runtime
// process keeps its history in non-volatile memory; a web process keeps a
// copy that the runtime process fills over the alarm RPC.
#pragma once

#include "alarm/ServiceAbs.h"
#include "alarm/ServiceBackend.h"
#include "alarm/TextSourceAbs.h"
#include "alarm/UserLogAbs.h"
#include "rpc/RpcClient.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

class ConversionTable;
class TagDisplayFormatMap;
class Value;
class ValueStoreAbs;

namespace Alarm {

class BlockStoreAbs;
class FlashHistoryAbs;

// What the factories take from the runtime environment.
struct FactorySettings {
  std::uint32_t alarmCount = 0;
  std::uint32_t alarmBaseId = 0;
  std::uint32_t historySize = 1000;
  bool resetHistory = false;
  const TagDisplayFormatMap* displayFormats = nullptr;
  const ConversionTable* conversionTable = nullptr;
  ServiceBackend::EventNotifier events;
  bool acknowledgeWhileActive = false;
  Value* pendingTag = nullptr;
  Value* historyFullTag = nullptr;
  // The tag value store; the process's value manager when empty.
  boost::shared_ptr<ValueStoreAbs> values;
  boost::shared_ptr<TextSourceAbs> texts;
  // The process's user action log when empty.
  boost::shared_ptr<UserLogAbs> userLog;
  // The display name of a tag's value, for the alarms the user log records;
  // alarms are logged without a name when empty.
  boost::function<std::string(const Value&)> tagName;
};

class FactoryAbs {
 public:
  virtual ~FactoryAbs() {}
  // An empty result means the process cannot have an alarm service.
  virtual boost::shared_ptr<ServiceAbs> Create(const FactorySettings& settings) = 0;
  // Create with the settings stored by SetSettings (the defaults before).
  boost::shared_ptr<ServiceAbs> CreateService() { return Create(m_settings); }
  void SetSettings(const FactorySettings& settings) { m_settings = settings; }
  // On a device that holds no area of the runtime's flash history yet,
  // makes them all as the history's first start does (each made whole and
  // on storage before it takes its name, the journal's cleared), so that
  // this slow part of a first start can run beside other work before the
  // service is created. Leaves a device with any journal area as it is;
  // whatever fails here is met again, and reported, by the service.
  static void MakeFreshHistoryAreas();

 protected:
  // The pieces every process builds on its flash history, in order: text
  // service, history (loaded at once), file saver, back-end.
  struct Pieces {
    boost::shared_ptr<AlarmTextService> texts;
    boost::shared_ptr<History> history;
    boost::shared_ptr<FileSaver> fileSaver;
    boost::shared_ptr<ServiceBackend> backend;
  };
  static Pieces CreateCommonPieces(const FactorySettings& settings, const boost::shared_ptr<FlashHistoryAbs>& flash);
  // The runtime's flash history; empty when there is no usable store.
  static boost::shared_ptr<FlashHistoryAbs> CreateFlashHistory(const FactorySettings& settings);
  static boost::shared_ptr<ValueStoreAbs> ValuesOf(const FactorySettings& settings);
  // The given user log, else the process's user action log.
  static boost::shared_ptr<UserLogAbs> UserLogOf(const FactorySettings& settings, const Pieces& pieces);
  // The runtime's service; with a client it also serves web processes.
  static boost::shared_ptr<ServiceAbs> CreateRuntimeService(const FactorySettings& settings,
                                                            const boost::shared_ptr<Q2Q::RpcClient>& client);

 private:
  FactorySettings m_settings;
};

class FactoryKDX : public FactoryAbs {
 public:
  boost::shared_ptr<ServiceAbs> Create(const FactorySettings& settings) override;
};

class FactoryRemote : public FactoryAbs {
 public:
  explicit FactoryRemote(const boost::shared_ptr<Q2Q::RpcClient>& client) : m_rpcClient(client) {}
  const boost::shared_ptr<Q2Q::RpcClient>& GetRpcClient() const { return m_rpcClient; }

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_rpcClient;
};

class FactoryKDXDaemon : public FactoryRemote {
 public:
  using FactoryRemote::FactoryRemote;
  boost::shared_ptr<ServiceAbs> Create(const FactorySettings& settings) override;
};

class FactoryKVB : public FactoryRemote {
 public:
  using FactoryRemote::FactoryRemote;
  boost::shared_ptr<ServiceAbs> Create(const FactorySettings& settings) override;
};

}  // namespace Alarm
