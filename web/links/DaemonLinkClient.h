// The web visualisation process's link to its daemon: a WebSocket client
// with a libwebsockets context of its own, on "daemon-kvb-protocol" to
// 127.0.0.1, the path being the visualisation's name. Its owner's loop
// services it; a link that closed destroys its context on the next pass.
#pragma once

#include "web/links/WsProtocolHandler.h"

#include <chrono>
#include <string>
#include <vector>

struct lws_context;

namespace WebInterface {

class DaemonLinkClient : public WsProtocolHandler {
 public:
  static constexpr std::uint32_t kMinKeepAliveTimeoutMs = 30000;

  DaemonLinkClient(std::uint16_t port, const std::string& path);
  ~DaemonLinkClient() override;

  // Opens the link; the outcome arrives in the callback.
  bool Attach(LinkConnection& owner) override;
  // One service pass; false once the link has closed.
  bool Service() override;

  bool HasContext() const { return m_context != nullptr; }
  // The client protocol's callback.
  static int Callback(lws* wsi, int reason, void* user, void* in, std::size_t len);

 private:
  int OnEvent(lws* wsi, int reason, void* in, std::size_t len);
  void DestroyContext();
  // Whether a pass has work for libwebsockets: a link not yet up, bytes to
  // send or buffered, bytes to read or read but not handed over, or its
  // once-a-second timeouts due.
  bool NeedsService() const;

  std::string m_path;
  lws_context* m_context = nullptr;
  std::vector<unsigned char> m_ownBuffer;
  std::unique_ptr<MessageAssembler> m_assembler;
  std::chrono::steady_clock::time_point m_lastService{};
};

}  // namespace WebInterface
