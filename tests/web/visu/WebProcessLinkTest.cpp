// The web process's server object over a real daemon link on the loopback:
// the daemon's side says "READY" and "PING" when the link opens and records
// what the process sends.
#include "tests/fixtures/web/DaemonLinkStandIn.h"
#include "web/visu/DrawObject.h"
#include "web/visu/KavenoWebServerKVB.h"
#include "web/visu/RendererModelWebImpl.h"
#include "platform/guikit/CGfxWrap.h"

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

// The frame pacing waits out the rest of its interval only for a frame with
// something to draw: a pass with nothing invalid neither sleeps nor starts
// an interval, and a change is still drawn no sooner than the interval.
TEST(WebProcessLink, PacingWaitsOnlyForSomethingToDraw) {
  Fixtures::DaemonLinkStandIn daemon;
  KavenoWebServerKVB web;
  ASSERT_TRUE(web.Connect("/Main", daemon.Port()));
  ASSERT_TRUE(web.WaitUntilReady());
  RendererModelWebImpl model(web, 800, 480);
  std::uint32_t now = 1000;
  std::vector<std::uint32_t> slept;
  model.SetClock([&] { return now; },
                 [&](std::uint32_t ms) {
                   slept.push_back(ms);
                   now += ms;
                 });
  CGfxWrap* kit = CGfxWrap::Instance();
  ASSERT_NE(nullptr, kit);
  unsigned drawn = 0;
  const auto tree = [&](const CGUIRect&) { ++drawn; };
  kit->InvalidateRect(CGUIRect(0, 0, 10, 10));
  kit->Refresh(tree);
  EXPECT_EQ(1u, drawn);
  // 5 ms before the interval ends, nothing to draw: no wait.
  now += web.GetFrameInterval() - 5;
  kit->Refresh(tree);
  EXPECT_EQ(std::vector<std::uint32_t>{}, slept);
  EXPECT_EQ(1u, drawn);
  // A change at the same moment waits out the interval and is drawn.
  kit->InvalidateRect(CGUIRect(0, 0, 10, 10));
  kit->Refresh(tree);
  EXPECT_EQ(std::vector<std::uint32_t>{5}, slept);
  EXPECT_EQ(2u, drawn);
}

}  // namespace
