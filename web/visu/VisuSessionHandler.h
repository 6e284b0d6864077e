// The daemon's side of the web visualisation: it admits browsers on
// "control-protocol" (with a login for protected visualisations), serves the
// web client's pages, starts one web visualisation process per browser,
// pairs it with its browser when it connects back on the daemon link and
// relays the WebSocket frames between the two, unchanged, both ways.
#pragma once

#include "web/WebServerParts.h"
#include "web/server/CloseReason.h"
#include "web/server/LwsHandlerAbs.h"
#include "web/visu/BrowserAccess.h"
#include "web/visu/KDXStarterWindows.h"
#include "web/visu/VisuConfig.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WebInterface {

class LwsServer;
class ServiceWaker;

// One frame on its way from one side to the other.
struct RelayMessage {
  std::vector<std::uint8_t> data;
  std::size_t offset = 0;
  bool final = true;
  bool binary = true;
};

// One side of a browser's session.
struct RelayEndpoint {
  lws* wsi = nullptr;
  std::deque<RelayMessage> queue;
  bool inFragment = false;
  bool closed = false;
};

struct VisuConnection {
  std::string peerAddress;
  const VisuConfigEntry* visu = nullptr;
  RelayEndpoint browserSide;
  RelayEndpoint processSide;
  bool closing = false;
  SessionId sessionId{};
  std::uint8_t clientNumber = 0;
  KDXStarterWindows starter;
  std::unique_ptr<CloseReason> closeReason;
  std::uint16_t browserCloseCode = 0;
};

class VisuSessionHandler : public LwsHandlerAbs, public VisuServiceAbs {
 public:
  static constexpr int kLimitReached = 4000;
  static constexpr int kCannotStart = 4001;
  static constexpr int kShutdown = 4006;
  static constexpr int kForgetLogin = 4005;

  VisuSessionHandler();
  ~VisuSessionHandler() override;

  // VisuServiceAbs
  void DisconnectAll() override;
  void Configure(const Settings& settings) override;
  uint16_t GetDaemonLinkPort() const override { return m_daemonLinkPort; }
  void SetDaemonLinkPort(uint16_t port) override { m_daemonLinkPort = port; }
  bool Start(const std::string& configurationPath) override { return LoadVisuConfig(configurationPath); }

  bool LoadVisuConfig(const std::string& path);
  void SetVisus(const VisuConfigMap& visus) { m_visus = visus; }
  void SetWebRoot(const std::string& root) { m_webRoot = root; }
  void SetFontRoot(const std::string& root) { m_fontRoot = root; }
  // The file served for a font the project does not have: the panel's
  // default font (replaceable in tests).
  void SetDefaultFont(const std::function<std::string()>& file) { m_defaultFont = file; }
  void SetLimits(std::uint32_t maxActive, std::uint32_t memoryThresholdMb) {
    m_maxActive = maxActive;
    m_memoryThresholdMb = memoryThresholdMb;
  }
  void SetRpcPort(std::uint16_t port) { m_rpcPort = port; }
  void SetPerClientLogPort(bool on) { m_perClientLogPort = on; }
  // The daemon's own arguments that every web process starts with.
  void SetDaemonArguments(const std::vector<std::string>& args) { m_daemonArguments = args; }
  std::uint32_t GetActiveCount() const { return m_activeCount; }
  std::size_t GetConnectionCount() const { return m_connections.size(); }
  std::size_t GetLoginCount() const { return m_logins.Size(); }

  // LwsHandlerAbs
  bool OnFilterProtocolConnection(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnNewClientInstantiated(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnEstablished(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnClosed(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnWriteable(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnReceive(int id, bool binary, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnPeerInitiatedClose(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnHttp(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnHttpBody(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnHttpBodyCompletion(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  bool OnHttpFileCompletion(int id, lws* wsi, void* user, void* in, std::size_t len, bool& handled) override;
  void OnService() override;

 private:
  bool AdmitBrowser(lws* wsi, void* user);
  bool BrowserConnected(lws* wsi, void* user);
  bool ProcessConnected(lws* wsi, void* user);
  bool Flush(RelayEndpoint& side);
  void EndSession(VisuConnection* connection);
  void CloseTowardBrowser(VisuConnection& connection, std::unique_ptr<CloseReason> reason);
  std::uint8_t FreeClientNumber() const;
  bool Redirect(lws* wsi, const std::string& location, const std::string& cookie);
  bool IsTls(lws* wsi) const;
  // The file to serve for a font page; empty when there is none.
  std::string FontFile(const std::string& rel) const;

  VisuConfigMap m_visus;
  std::string m_webRoot;
  std::string m_fontRoot;
  std::function<std::string()> m_defaultFont;
  std::uint32_t m_memoryThresholdMb = 0;
  std::uint32_t m_activeCount = 0;
  std::uint32_t m_maxActive = 0;
  std::uint16_t m_rpcPort = 0;
  std::uint16_t m_daemonLinkPort = 0;
  std::uint32_t m_lastServiceMs = 0;
  bool m_perClientLogPort = false;
  LoginList m_logins;
  std::vector<std::string> m_daemonArguments;
  std::atomic<bool> m_disconnectAll{false};
  boost::shared_ptr<ServiceWaker> m_waker;
  std::deque<VisuConnection*> m_waiting;
  std::deque<VisuConnection*> m_connections;
};

// The free memory of the system in bytes (what new processes can get).
std::uint64_t AvailableMemoryBytes();

}  // namespace WebInterface
