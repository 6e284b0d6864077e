#pragma once
// The project load's communication error observer: every error that the
// communication manager reports becomes the process's communication error
// message (an update request or "Communication disturbed: '%1' !"), raised
// on the GUI thread through the work queue like any other reaction of a
// worker thread. One reporter is registered per process; a new load
// replaces the one of the load before.

#include "sysmsg/CommunicationErrorObserver.h"

namespace KPN {
namespace DeSer {

class ErrorReporter : public CommunicationErrorObserver {
 public:
  static void Install();
};

}  // namespace DeSer
}  // namespace KPN
