// A stand-in for the web visualisation process in the daemon's tests: it
// takes the web process's options (-web PORT -visu GROUP@NAME), connects to
// the daemon's link as the real one does and sends every message back with
// its text or binary kind, except the daemon's identity, whose client
// number it answers as the text "ID:<number>". "EXIT <code>" ends it with
// that code.
#include "web/links/LinkConnection.h"
#include "web/links/WsMessage.h"
#include "web/visu/LinkMessages.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

int main(int argc, char** argv) {
  int port = 0;
  std::string name;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-web") == 0) port = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "-visu") == 0) {
      const std::string value = argv[i + 1];
      name = value.substr(value.find('@') + 1);
    }
  }
  std::unique_ptr<WebInterface::LinkConnection> link =
      WebInterface::LinkConnection::CreateDaemonLink(std::uint16_t(port), "/" + name);
  if (!link) return 2;
  bool closed = false;
  int exitCode = -1;
  link->SetOnClose([&](WebInterface::LinkConnection&) { closed = true; });
  link->SetOnMessage([&](WebInterface::WsMessage& m, WebInterface::LinkConnection& l) {
    WebInterface::BrowserInput in;
    if (m.IsBinary() && WebInterface::ReadBrowserInput(m.GetData(), m.GetLength(), in) &&
        in.code == WebInterface::kProcessIdentity) {
      const std::string text = "ID:" + std::to_string(in.clientNumber) + " PID:" + std::to_string(getpid());
      l.Send(WebInterface::WsMessage::Copy(std::uint32_t(text.size()), text.data(), WebInterface::WsMessage::kText));
      return;
    }
    const std::string text(reinterpret_cast<const char*>(m.GetData()), m.GetLength());
    if (!m.IsBinary() && text.compare(0, 5, "EXIT ") == 0) {
      exitCode = std::atoi(text.c_str() + 5);
      return;
    }
    l.Send(WebInterface::WsMessage::Copy(m.GetLength(), m.GetData(), m.GetOpcode()));
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!closed && exitCode < 0 && std::chrono::steady_clock::now() < until) {
    if (!link->Service()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return exitCode >= 0 ? exitCode : 0;
}
