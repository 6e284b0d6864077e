// The web process's server object over a real daemon link on the loopback:
// the daemon's side says "READY" and "PING" when the link opens and records
// what the process sends.
#include "web/links/LinkConnection.h"
#include "web/links/WsMessage.h"
#include "web/links/WsProtocolHandler.h"
#include "web/server/LwsHandlerAbs.h"
#include "web/server/LwsServer.h"
#include "web/visu/DrawObject.h"
#include "web/visu/KavenoWebServerKVB.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <libwebsockets.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace WebInterface;

class DaemonSide : public LwsHandlerAbs, public VisuServiceAbs {
public:
    explicit DaemonSide(LwsServer& server) : server_(server), assembler_(1 << 20) { protocolIds = {kDaemonLinkProtocolId}; }
    bool OnEstablished(int, lws* wsi, void*, void*, std::size_t, bool& handled) override {
        handled = true;
        link_ = LinkConnection::CreateWsServerSide(wsi, 0, server_.GetWriteBuffer(), 4096);
        for (const char* text : {"READY", "PING"})
            link_->Send(WsMessage::Copy(std::uint32_t(std::strlen(text)), text, WsMessage::kText));
        RequestWritable(wsi);
        return true;
    }
    bool OnReceive(int, bool binary, lws* wsi, void*, void* in, std::size_t len, bool& handled) override {
        handled = true;
        const bool last = lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0;
        if (assembler_.Add(static_cast<const std::uint8_t*>(in), len, last) == MessageAssembler::kComplete) {
            std::lock_guard<std::mutex> guard(lock);
            messages.emplace_back(binary, std::vector<std::uint8_t>(assembler_.Data(), assembler_.Data() + assembler_.Length()));
        }
        return true;
    }
    bool OnWriteable(int, lws* wsi, void*, void*, std::size_t, bool& handled) override {
        handled = true;
        if (link_ && !link_->Flush()) RequestWritable(wsi);
        return true;
    }
    bool OnClosed(int, lws*, void*, void*, std::size_t, bool& handled) override {
        handled = true;
        if (link_) static_cast<WsProtocolHandler*>(link_->GetHandler())->DetachWsi();
        return false;
    }
    // VisuServiceAbs: only the daemon link port.
    void DisconnectAll() override {}
    void Configure(const Settings&) override {}
    bool Start(const std::string&) override { return true; }
    uint16_t GetDaemonLinkPort() const override { return port; }
    void SetDaemonLinkPort(uint16_t p) override { port = p; }

    std::size_t Count(bool binary, const std::vector<std::uint8_t>& prefix) {
        std::lock_guard<std::mutex> guard(lock);
        std::size_t n = 0;
        for (const auto& m : messages)
            if (m.first == binary && m.second.size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), m.second.begin()))
                ++n;
        return n;
    }

    std::mutex lock;
    std::vector<std::pair<bool, std::vector<std::uint8_t>>> messages;
    uint16_t port = 0;

private:
    LwsServer& server_;
    MessageAssembler assembler_;
    std::unique_ptr<LinkConnection> link_;
};

bool ServiceUntil(KavenoWebServerKVB& web, const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        web.Service(5);
    }
    return true;
}

TEST(WebProcessLink, ReadyPingLanguageAndFrames) {
    const boost::shared_ptr<LwsServer> server = boost::make_shared<LwsServer>();
    const boost::shared_ptr<DaemonSide> daemon = boost::make_shared<DaemonSide>(*server);
    server->AddHandler(daemon);
    ASSERT_TRUE(server->Start(daemon.get(), 0, "", "", ""));
    {
        KavenoWebServerKVB web;
        EXPECT_FALSE(web.WaitUntilReady());
        ASSERT_TRUE(web.Connect("/Main", daemon->port));
        ASSERT_TRUE(web.WaitUntilReady());
        EXPECT_TRUE(web.IsConnected());
        const std::vector<std::uint8_t> pong{'P', 'O', 'N', 'G'};
        EXPECT_TRUE(ServiceUntil(web, [&] { return daemon->Count(false, pong) == 1; }));

        web.SetState(1);
        web.SetState(1);
        web.SetState(2);
        EXPECT_TRUE(ServiceUntil(web, [&] { return daemon->Count(true, {16, 0, 0, 0}) == 2; }));

        web.SetScreen(800, 480, nullptr);
        web.AddDrawingObject(ColorObject::FromArgb(0xFF112233));
        web.Flush();
        EXPECT_TRUE(web.Pending().Empty());
        EXPECT_TRUE(ServiceUntil(web, [&] { return daemon->Count(true, {3, 0, 0, 0, 0x20, 0x03, 0xE0, 0x01}) == 1; }));
        // Nothing pending, nothing sent.
        web.Flush();
        web.Service(20);
        EXPECT_EQ(1u, daemon->Count(true, {3, 0, 0, 0}));
    }
    EXPECT_TRUE(server->Stop(5000));
}

} // namespace
