// The web side's handler of the runtime's alarm pushes: decodes them on the
// Q2Q reader thread and applies them to the local copy on the GUI thread.
#pragma once

#include "alarm/AlarmContainer.h"
#include "rpc/ServiceHandlerAbs.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class ValueStoreAbs;

namespace Alarm {

class ServiceBackend;

class RpcServiceHandlerKVBExecuter {
 public:
  explicit RpcServiceHandlerKVBExecuter(const boost::shared_ptr<ServiceBackend>& backend);
  void AppendEntry(const Alarm& entry);
  void SetEntries(const AlarmContainer& entries);
  bool HandleAppendEntry(const Alarm& entry);

 private:
  boost::shared_ptr<ServiceBackend> m_backend;
};

class RpcServiceHandlerKVB : public Q2Q::ServiceHandlerAbs {
 public:
  RpcServiceHandlerKVB(const boost::shared_ptr<ServiceBackend>& backend, std::int32_t definitionBase,
                       const boost::shared_ptr<ValueStoreAbs>& definitions);
  bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer payload) override;

 private:
  void Dispatch(boost::asio::const_buffer payload);

  std::int32_t m_definitionBase;
  boost::shared_ptr<RpcServiceHandlerKVBExecuter> m_executer;
  boost::shared_ptr<ValueStoreAbs> m_definitions;
};

}  // namespace Alarm
