// The web side of the alarm RPC: each request goes to the runtime process and
// waits for its answer up to the client's response time-out.
#pragma once

#include "alarm/AlarmContainer.h"
#include "rpc/RpcClient.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

class ValueStoreAbs;

namespace Alarm {

class RpcKVB {
 public:
  RpcKVB(const boost::shared_ptr<Q2Q::RpcClient>& client, std::int32_t definitionBase,
         const boost::shared_ptr<ValueStoreAbs>& definitions);
  virtual ~RpcKVB() {}

  virtual void Register(const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& handler);
  virtual void Unregister();
  // The runtime's completion byte; 0 when the request failed.
  virtual std::uint8_t AppendEntry(const Alarm& entry);
  // 0 answered, 1 timed out, 2 transport gone.
  virtual int ClearAllHistory();
  virtual int ClearSysHistory();
  virtual std::uint8_t ClearHistory(const std::vector<std::uint8_t>& numberMask);
  virtual std::uint8_t LoadHistory(bool keepUnstored);
  virtual bool GetHistory(AlarmContainer& entries);
  virtual int UpdateIndicators();

 private:
  int CallForByte(std::uint8_t code, std::uint8_t argument, std::uint8_t& result);

  boost::shared_ptr<Q2Q::RpcClient> m_client;
  std::int32_t m_definitionBase;
  boost::shared_ptr<ValueStoreAbs> m_definitions;
};

}  // namespace Alarm
