#pragma once
// The engine of one communication's control/status handshake: watches the
// control words (through the tag change observers, on the GUI thread) and
// runs one evaluation pass per change.

#include "platform/comm/kq/CommunicationProxy.h"
#include "tags/store/UpdateObserver.h"

namespace Tag {
namespace CS {
namespace detail {

class ControlModifierAbs : public UpdateObserver {
 public:
  virtual bool ReadDateTime() = 0;
  virtual bool WriteDateTime() = 0;
  virtual void SetRecipeLoadedBySpecFunc(bool on) = 0;
  virtual void Evaluate() = 0;
  virtual void SetCommunication(const kq::CommunicationProxy& proxy) = 0;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
