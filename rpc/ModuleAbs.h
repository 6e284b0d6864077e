// The Q2Q module of a runtime process: its transport and RPC client.
#pragma once

#include "rpc/RpcClient.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace Q2Q {

class ModuleAbs {
 public:
  virtual ~ModuleAbs() {}
  virtual void SetResponseTimeout(uint32_t ms) = 0;
  virtual uint16_t GetPort() = 0;
  virtual boost::shared_ptr<RpcClient>& GetRpcClient() = 0;
};

}  // namespace Q2Q
