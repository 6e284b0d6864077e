// Interface of every Q2Q service handler: called on the runner thread with
// each frame of its service id. The payload view is valid only during the call.
#pragma once

#include "rpc/Token.h"

#include <boost/asio/buffer.hpp>

namespace Q2Q {

class ServiceHandlerAbs {
 public:
  virtual ~ServiceHandlerAbs() {}
  virtual bool Handle(int connection, Token token, boost::asio::const_buffer payload) = 0;
};

}  // namespace Q2Q
