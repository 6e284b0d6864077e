// Receives every reported communication error on a manager thread.
#pragma once

#include "platform/comm/kq/Error/MessageAbs.h"

namespace kq {
namespace Error {

class ObserverAbs {
 public:
  virtual ~ObserverAbs() = default;
  virtual void Notify(const boost::shared_ptr<MessageAbs>& message) = 0;
};

}  // namespace Error
}  // namespace kq
