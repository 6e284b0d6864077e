// The web process's server object over a real daemon link on the loopback:
// the daemon's side says "READY" and "PING" when the link opens and records
// what the process sends.
#include "tests/fixtures/web/DaemonLinkStandIn.h"
#include "web/visu/DrawObject.h"
#include "web/visu/KavenoWebServerKVB.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WebInterface;

bool ServiceUntil(KavenoWebServerKVB& web, const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    web.Service(5);
  }
  return true;
}

TEST(WebProcessLink, ReadyPingLanguageAndFrames) {
  Fixtures::DaemonLinkStandIn daemon;
  ASSERT_NE(0, daemon.Port());
  {
    KavenoWebServerKVB web;
    EXPECT_FALSE(web.WaitUntilReady());
    ASSERT_TRUE(web.Connect("/Main", daemon.Port()));
    ASSERT_TRUE(web.WaitUntilReady());
    EXPECT_TRUE(web.IsConnected());
    const std::vector<std::uint8_t> pong{'P', 'O', 'N', 'G'};
    EXPECT_TRUE(ServiceUntil(web, [&] { return daemon.Count(false, pong) == 1; }));

    web.SetState(1);
    web.SetState(1);
    web.SetState(2);
    EXPECT_TRUE(ServiceUntil(web, [&] { return daemon.Count(true, {16, 0, 0, 0}) == 2; }));

    web.SetScreen(800, 480, nullptr);
    web.AddDrawingObject(ColorObject::FromArgb(0xFF112233));
    web.Flush();
    EXPECT_TRUE(web.Pending().Empty());
    EXPECT_TRUE(ServiceUntil(web, [&] { return daemon.Count(true, {3, 0, 0, 0, 0x20, 0x03, 0xE0, 0x01}) == 1; }));
    // Nothing pending, nothing sent.
    web.Flush();
    web.Service(20);
    EXPECT_EQ(1u, daemon.Count(true, {3, 0, 0, 0}));
    EXPECT_EQ(std::vector<std::string>{"/Main"}, daemon.Paths());
    EXPECT_EQ(1u, daemon.OpenLinks());
  }
  // The server object's end closes its link.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (daemon.OpenLinks() != 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(0u, daemon.OpenLinks());
}

}  // namespace
