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
  void SetWindow(HWND window) override { m_window = window; }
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
  void SetAppStateCallback(const std::function<void(const std::string&)>& callback) { m_appStateCallback = callback; }
  // The runtime's language: a change tells the browser (StateChanged).
  void SetState(std::uint8_t value);

  // What the web renderer calls. The clip of the renderer, read before
  // every object and font, goes out when it changed.
  void SetClipSource(
      const std::function<void(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2)>& source) {
    m_clipSource = source;
  }
  void AddDrawingObject(std::unique_ptr<DrawObject> object);
  void SetFont(std::int32_t fontId, bool italic, bool bold, std::uint16_t size);
  // Sends the pending objects as one draw-data packet; answers its size in
  // bytes (0 when nothing went out).
  std::size_t Flush();
  void FullRedraw();
  // The screen size the packets carry, and how the renderer invalidates.
  void SetScreen(
      std::uint16_t width, std::uint16_t height,
      const std::function<void(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)>& invalidate);
  // Called on the GUI thread when the link is gone; the process ends.
  void SetLinkLostHandler(const std::function<void()>& handler) { m_linkLost = handler; }

  std::uint32_t GetFrameInterval() const { return m_frameInterval; }
  bool IsStreaming() const { return m_streaming; }
  std::uint8_t GetProcessNumber() const { return m_processNumber; }
  std::uint8_t GetClientNumber() const override { return m_processNumber; }
  const SessionId& GetProcessId() const { return m_processId; }
  const DrawObjectList& Pending() const { return m_pending; }
  WebRequests& Requests() { return *m_requests; }
  // The input handlers, for tests without a link.
  void OnMessage(WsMessage& message, LinkConnection& link);

 private:
  void OnDisconnect(LinkConnection& link);
  void TrackClip();
  void HandleBinary(const std::uint8_t* data, std::size_t length, LinkConnection& link);
  void DropLink();

  DrawObjectList m_pending;
  std::unique_ptr<LinkConnection> m_link;
  std::unique_ptr<WebRequests> m_requests;
  boost::function<void(const std::string&)> m_nameCallback;
  std::function<void(const std::string&)> m_appStateCallback;
  std::function<void(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&)> m_clipSource;
  std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t)> m_invalidate;
  std::function<void()> m_linkLost;
  std::int32_t m_lastClip[4] = {0, 0, 0, 0};
  std::uint16_t m_stateValue = 0xFFFF;
  std::int32_t m_lastFontId = -1;
  bool m_lastItalic = false, m_lastBold = false;
  std::uint16_t m_lastFontSize = 12;
  std::uint32_t m_frameInterval = kFrameIntervalMs;
  std::uint32_t m_savedFrameInterval = kFrameIntervalMs;
  bool m_streaming = true;
  bool m_ready = false;
  bool m_timeoutsApplied = false;
  bool m_linkClosed = false;
  std::uint32_t m_received = 0;
  std::uint32_t m_idleTimeout = 0;
  std::uint32_t m_silenceTimeout = 0;
  SessionId m_processId{};
  std::uint8_t m_processNumber = 0;
  HWND m_window = nullptr;
  std::uint16_t m_screenWidth = 0, m_screenHeight = 0;
};

}  // namespace WebInterface
