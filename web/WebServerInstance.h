// The process-wide record of the web server: its up to three parts, created
// by the project load when the project asks for a web server, started at
// boot, and stopped and destroyed in order at shutdown (or at exit).
#pragma once

#include "web/WebServerParts.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace WebInterface {

class WebServerInstance {
 public:
  boost::shared_ptr<HttpServerAbs> httpServer;
  boost::shared_ptr<ApiMqttServiceAbs> apiMqttService;
  boost::shared_ptr<VisuServiceAbs> visuService;

  // A new empty record, installed as the process's; an earlier record is
  // stopped and destroyed.
  static WebServerInstance* Create();
  // The installed record, null when there is none.
  static WebServerInstance* Get();
  // Stops the parts and destroys the record; nothing when there is none.
  static void Stop();

  // How long Stop waits for the HTTP server's service thread.
  static uint32_t GetStopWaitMs();
  static void SetStopWaitMs(uint32_t ms);
  // HTTP servers whose service thread did not end within the wait; they
  // are kept alive so the thread never meets a destroyed server.
  static unsigned GetRetainedServerCount();

 private:
  WebServerInstance() = default;
  static void StopAndDestroy(WebServerInstance* record);
};

}  // namespace WebInterface
