// The web server object of a web visualisation process: its link to the
// daemon, over which it sends the drawing objects of every frame to its
// browser as draw-data packets (paced by a frame interval) and receives the
// browser's input, redraw, image and font requests, the stream's stop and
// resume, its identity and the application state.
#pragma once

#include "platform/wince/WinTypes.h"
#include "web/KavenoWebServer.h"
#include "web/visu/DrawObject.h"
#include "web/visu/LinkMessages.h"

#include <boost/function.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace WebInterface {

class LinkConnection;
class WebRequests;

class KavenoWebServerKVB : public KavenoWebServerAbs {
public:
    static constexpr std::uint32_t kFrameIntervalMs = 60;
    static constexpr std::uint32_t kStoppedFrameIntervalMs = 500;

    KavenoWebServerKVB();
    ~KavenoWebServerKVB() override;

    // KavenoWebServerAbs, the boot steps of a web visualisation process.
    // The request path is the visualisation's name; the port the daemon
    // link's.
    bool SetUpClient(const std::string& visuName, ProjectAbs& project, std::uint16_t clientPort) override;
    void SetConnectionCallback(const boost::function<void(const std::string&)>& callback) override;
    bool StartClient() override { return WaitUntilReady(); }
    void SetWindow(HWND window) override { window_ = window; }
    bool Initialize() override { return IsConnected(); }
    // The link's idle and silence time-outs in seconds.
    void SetSessionSettings(std::uint32_t idleSeconds, std::uint16_t silenceSeconds) override;

    bool Connect(const std::string& requestPath, std::uint16_t port);
    bool WaitUntilReady();
    // The link exists and the browser said "READY".
    bool IsConnected() const;
    // Sends on a ready link; otherwise the message is dropped.
    void Send(std::unique_ptr<WsMessage> message);
    // Services the link for up to the time-out; false when there is no link
    // (any more).
    bool Service(std::uint32_t timeoutMs);
    void SetIdleTimeout(std::uint32_t seconds);
    void SetSilenceTimeout(std::uint32_t seconds);
    void SetAppStateCallback(const std::function<void(const std::string&)>& callback) { appStateCallback_ = callback; }
    // The runtime's language: a change tells the browser (StateChanged).
    void SetState(std::uint8_t value);

    // What the web renderer calls. The clip of the renderer, read before
    // every object and font, goes out when it changed.
    void SetClipSource(const std::function<void(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2)>& source) {
        clipSource_ = source;
    }
    void AddDrawingObject(std::unique_ptr<DrawObject> object);
    void SetFont(std::int32_t fontId, bool italic, bool bold, std::uint16_t size);
    // Sends the pending objects as one draw-data packet; answers its size in
    // bytes (0 when nothing went out).
    std::size_t Flush();
    void FullRedraw();
    // The screen size the packets carry, and how the renderer invalidates.
    void SetScreen(std::uint16_t width, std::uint16_t height,
                   const std::function<void(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)>& invalidate);
    // Called on the GUI thread when the link is gone; the process ends.
    void SetLinkLostHandler(const std::function<void()>& handler) { linkLost_ = handler; }

    std::uint32_t GetFrameInterval() const { return frameInterval_; }
    bool IsStreaming() const { return streaming_; }
    std::uint8_t GetProcessNumber() const { return processNumber_; }
    std::uint8_t GetClientNumber() const override { return processNumber_; }
    const SessionId& GetProcessId() const { return processId_; }
    const DrawObjectList& Pending() const { return pending_; }
    WebRequests& Requests() { return *requests_; }
    // The input handlers, for tests without a link.
    void OnMessage(WsMessage& message, LinkConnection& link);

private:
    void OnDisconnect(LinkConnection& link);
    void TrackClip();
    void HandleBinary(const std::uint8_t* data, std::size_t length, LinkConnection& link);
    void DropLink();

    DrawObjectList pending_;
    std::unique_ptr<LinkConnection> link_;
    std::unique_ptr<WebRequests> requests_;
    boost::function<void(const std::string&)> nameCallback_;
    std::function<void(const std::string&)> appStateCallback_;
    std::function<void(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&)> clipSource_;
    std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t)> invalidate_;
    std::function<void()> linkLost_;
    std::int32_t lastClip_[4] = {0, 0, 0, 0};
    std::uint16_t stateValue_ = 0xFFFF;
    std::int32_t lastFontId_ = -1;
    bool lastItalic_ = false, lastBold_ = false;
    std::uint16_t lastFontSize_ = 12;
    std::uint32_t frameInterval_ = kFrameIntervalMs;
    std::uint32_t savedFrameInterval_ = kFrameIntervalMs;
    bool streaming_ = true;
    bool ready_ = false;
    bool timeoutsApplied_ = false;
    bool linkClosed_ = false;
    std::uint32_t received_ = 0;
    std::uint32_t idleTimeout_ = 0;
    std::uint32_t silenceTimeout_ = 0;
    SessionId processId_{};
    std::uint8_t processNumber_ = 0;
    HWND window_ = nullptr;
    std::uint16_t screenWidth_ = 0, screenHeight_ = 0;
};

} // namespace WebInterface
