// Turns the communication manager's error reports into system messages of
// this process and forwards them to the peer processes. It never raises on
// the reporting thread: both reactions go through the work queue and run on
// the GUI thread, the local raise first.
#pragma once

#include "platform/comm/kq/Error/ObserverAbs.h"

namespace KPN {
namespace Utility {
class WorkQueueInterface;
}
}  // namespace KPN

class CommunicationErrorObserver : public kq::Error::ObserverAbs {
 public:
  // Kind 7 asks for an update (message 67); every other kind is a
  // disturbed communication (message 20).
  static constexpr unsigned kUpdateRequiredKind = 7;

  // Posts to the process-wide work queue.
  CommunicationErrorObserver();
  explicit CommunicationErrorObserver(KPN::Utility::WorkQueueInterface& queue);

  void Notify(const boost::shared_ptr<kq::Error::MessageAbs>& message) override;

 private:
  KPN::Utility::WorkQueueInterface* m_queue;
};

// Makes the observer and registers it with the communication manager; the
// manager keeps it until it unregisters all its error observers.
void RegisterCommunicationErrorObserver();
