#include "web/WebServerInstance.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace WebInterface {

namespace {

std::atomic<WebServerInstance*> g_record{nullptr};
std::atomic<uint32_t> g_stopWaitMs{30000};

// A server whose service thread outlived the stop wait. The thread may still
// read the server, so it is never destroyed; the process ends around it.
std::mutex& RetainedLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
std::vector<boost::shared_ptr<HttpServerAbs> >& Retained() {
  static auto* servers = new std::vector<boost::shared_ptr<HttpServerAbs> >;
  return *servers;
}

// A record that still exists at exit is stopped once, as Stop does.
void StopAtExit() { WebServerInstance::Stop(); }

}  // namespace

WebServerInstance* WebServerInstance::Create() {
  static bool atExitInstalled = (std::atexit(StopAtExit), true);
  (void)atExitInstalled;
  WebServerInstance* record = new WebServerInstance;
  WebServerInstance* earlier = g_record.exchange(record);
  if (earlier) StopAndDestroy(earlier);
  return record;
}

WebServerInstance* WebServerInstance::Get() { return g_record.load(); }

void WebServerInstance::Stop() {
  WebServerInstance* record = g_record.exchange(nullptr);
  if (record) StopAndDestroy(record);
}

void WebServerInstance::StopAndDestroy(WebServerInstance* record) {
  if (record->apiMqttService) record->apiMqttService->Stop();
  if (record->visuService) record->visuService->DisconnectAll();
  if (record->httpServer && !record->httpServer->Stop(g_stopWaitMs.load())) {
    std::lock_guard<std::mutex> lock(RetainedLock());
    Retained().push_back(record->httpServer);
  }
  record->apiMqttService.reset();
  record->visuService.reset();
  record->httpServer.reset();
  delete record;
}

uint32_t WebServerInstance::GetStopWaitMs() { return g_stopWaitMs.load(); }

void WebServerInstance::SetStopWaitMs(uint32_t ms) { g_stopWaitMs.store(ms); }

unsigned WebServerInstance::GetRetainedServerCount() {
  std::lock_guard<std::mutex> lock(RetainedLock());
  return unsigned(Retained().size());
}

}  // namespace WebInterface
