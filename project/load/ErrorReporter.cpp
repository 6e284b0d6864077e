/*
 * Swaps the communication manager's error observer under a lock, so that concurrent loads cannot
 * interleave the exchange.
 */
#include "project/load/ErrorReporter.h"

#include "platform/comm/kq/Manager.h"

#include <boost/make_shared.hpp>

#include <mutex>

namespace KPN {
namespace DeSer {

void ErrorReporter::Install() {
  static std::mutex lock;
  static boost::shared_ptr<kq::Error::ObserverAbs> installed;
  std::lock_guard<std::mutex> guard(lock);
  kq::detail::Manager& manager = kq::Manager::Instance();
  // Empty on the first call, when there is no earlier reporter to take out.
  if (installed) manager.UnregisterErrorObserver(installed);
  installed = boost::make_shared<ErrorReporter>();
  manager.RegisterErrorObserver(installed);
}

}  // namespace DeSer
}  // namespace KPN
