// Feeds arbitrary bytes as hyp WebSocket messages to a session on the
// shared fuzz tag tree: logins, reads, type reads, writes and
// subscriptions, with the session's replies collected by its link. The
// first byte says whether the session logs in as "op" first.
#include "tests/fuzz/support/WebTagTree.h"
#include "web/api/ApiService.h"
#include "web/links/HypClient.h"
#include "web/links/LinkConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A link that keeps what it is given.
class Collector : public WebInterface::TransportHandler {
 public:
  Collector() : TransportHandler(0) {}
  bool Send(std::unique_ptr<WebInterface::WsMessage> message) override {
    Check(message->GetLength() >= 4 && message->GetLength() % 4 == 0);
    ++sent;
    return true;
  }
  bool Flush() override { return true; }
  std::uint32_t Receive(std::uint8_t*, std::uint32_t) override { return 0; }
  int sent = 0;
};

WebInterface::ApiService& Api() {
  static WebInterface::ApiService* api = [] {
    auto* service = new WebInterface::ApiService;
    service->Init(FuzzSupport::WebSettingsForFuzzing());
    return service;
  }();
  return *api;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  WebInterface::ProtocolDescriptor descriptor;
  std::vector<unsigned char> buffer(4096 + 16);
  WebInterface::HypClient session(Api(), descriptor, buffer.data(), std::uint32_t(buffer.size()));
  std::unique_ptr<WebInterface::LinkConnection> link(new WebInterface::LinkConnection);
  Collector* collector = new Collector;
  link->SetHandler(std::unique_ptr<WebInterface::TransportHandler>(collector));
  session.SetConnection(std::move(link));
  if (data[0] & 1) {
    const std::uint8_t login[] = {0, 1, 0, 2, 'o', 'p', 0, 2, 'k', '1'};
    session.OnMessage(WebInterface::WsMessage(WebInterface::WsMessage::Borrow(), login, sizeof login));
    Check(collector->sent == 1);
  }
  // The rest, split into messages at each 0xFF byte.
  std::size_t start = 1;
  for (std::size_t i = 1; i <= size; ++i) {
    if (i == size || data[i] == 0xFF) {
      session.OnMessage(
          WebInterface::WsMessage(WebInterface::WsMessage::Borrow(), data + start, std::uint32_t(i - start)));
      start = i + 1;
    }
  }
  session.Service();
  for (std::uint32_t id : std::vector<std::uint32_t>(session.GetSubscribed().begin(), session.GetSubscribed().end()))
    session.UnsubscribeTree(id);
  return 0;
}
