/*
 * Runs the web process's end of the daemon link: drawing objects collect in m_pending and leave as
 * packets, while incoming messages become window input, redraws or answers. Connect creates the
 * link, WaitUntilReady services it until the browser's ready text arrives, and after that Service
 * has to be called repeatedly, since incoming messages are handled inside it. The renderer fills
 * the list through SetFont and AddDrawingObject, and Flush sends it. The last sent font and clip
 * are remembered to leave out repeats, so whatever discards pending objects for a redraw must also
 * forget both.
 */
#include "web/visu/KavenoWebServerKVB.h"

#include "utility/ClockTime.h"
#include "utility/Log.h"
#include "web/links/LinkConnection.h"
#include "web/links/WsMessage.h"
#include "web/visu/WebRequests.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace WebInterface {

namespace {

constexpr std::uint32_t kReadyState = TransportHandler::kConnected;

// Rounds a 16.16 fixed-point value to the nearest whole number, halves upwards: 0x18000 (1.5)
// gives 2 and -0x18000 (-1.5) gives -1. The 64-bit sum keeps the added half from overflowing near
// the top of the range.
std::int32_t Round(std::int32_t v) { return std::int32_t((std::int64_t(v) + 0x8000) >> 16); }

}  // namespace

KavenoWebServerKVB::KavenoWebServerKVB() : m_requests(new WebRequests) {}

// Defined here because the header only forward-declares LinkConnection and WebRequests, and
// unique_ptr needs the complete types to delete them.
KavenoWebServerKVB::~KavenoWebServerKVB() = default;

bool KavenoWebServerKVB::SetUpClient(const std::string& visuName, ProjectAbs&, std::uint16_t clientPort) {
  return Connect("/" + visuName, clientPort);
}

void KavenoWebServerKVB::SetConnectionCallback(const boost::function<void(const std::string&)>& callback) {
  m_nameCallback = callback;
  if (m_link) m_link->SetNameCallback(callback);
}

void KavenoWebServerKVB::SetSessionSettings(std::uint32_t idleSeconds, std::uint16_t silenceSeconds) {
  SetIdleTimeout(idleSeconds);
  SetSilenceTimeout(silenceSeconds);
}

bool KavenoWebServerKVB::Connect(const std::string& requestPath, std::uint16_t port) {
  std::unique_ptr<LinkConnection> link = LinkConnection::CreateDaemonLink(port, requestPath);
  // A failed attempt returns before any member changes, so an earlier link stays in place.
  if (!link) return false;
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Daemon Connected!\n";
  m_link = std::move(link);
  m_ready = false;
  m_linkClosed = false;
  // Both handlers capture this, which works because m_link is owned by this object. They run
  // within the link's Service call.
  m_link->SetOnMessage([this](WsMessage& m, LinkConnection& l) { OnMessage(m, l); });
  m_link->SetOnClose([this](LinkConnection& l) { OnDisconnect(l); });
  if (m_nameCallback) m_link->SetNameCallback(m_nameCallback);
  return true;
}

bool KavenoWebServerKVB::IsConnected() const {
  return m_link && !m_linkClosed && m_ready && m_link->GetHandler() && m_link->GetHandler()->GetState() == kReadyState;
}

void KavenoWebServerKVB::Send(std::unique_ptr<WsMessage> message) {
  if (message && IsConnected()) m_link->Send(std::move(message));
}

// Services the link at least once, even with a time-out of 0, and handles everything already
// pending before it looks at the clock. The link is destroyed only after the loop, when none of
// its own calls is still running.
bool KavenoWebServerKVB::Service(std::uint32_t timeoutMs) {
  if (!m_link) return false;
  const std::uint32_t start = KPN::Utility::GetTickCount();
  const std::uint32_t before = m_received;
  bool ok = true;
  for (;;) {
    ok = m_link->Service();
    while (ok && !m_linkClosed && m_link->HasPending()) ok = m_link->Service();
    // A message that came in ends the wait: its caller looks at it.
    if (!ok || m_linkClosed || m_received != before || KPN::Utility::GetTickCount() - start >= timeoutMs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!ok || m_linkClosed) {
    DropLink();
    return false;
  }
  return true;
}

// Has no time limit of its own: it goes on as long as the link lives. Service returns early on
// each message, so the ready text is noticed at once and not after the full 1000 ms.
bool KavenoWebServerKVB::WaitUntilReady() {
  while (m_link) {
    if (IsConnected()) return true;
    if (!Service(1000)) return false;
  }
  return false;
}

void KavenoWebServerKVB::SetIdleTimeout(std::uint32_t seconds) {
  // The value is only stored until Flush has sent its first packet; from then on a change goes
  // straight to the link.
  m_idleTimeout = seconds;
  if (m_timeoutsApplied && m_link) m_link->SetIdleTimeout(seconds);
}

void KavenoWebServerKVB::SetSilenceTimeout(std::uint32_t seconds) {
  m_silenceTimeout = seconds;
  if (m_timeoutsApplied && m_link) m_link->RaiseSilenceTimeout(seconds);
}

void KavenoWebServerKVB::SetState(std::uint8_t value) {
  // m_stateValue starts at 0xFFFF, which no 8-bit value equals, so the first call with a link
  // sends. Without a link the value is not recorded, and the same call made later still goes out.
  if (!m_link || value == m_stateValue) return;
  // A language change goes out whenever a link exists, ready or not.
  m_link->Send(MakeStateChanged());
  m_lastFontId = -1;
  m_stateValue = value;
}

void KavenoWebServerKVB::SetScreen(
    std::uint16_t width, std::uint16_t height,
    const std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t)>& invalidate) {
  m_screenWidth = width;
  m_screenHeight = height;
  m_invalidate = invalidate;
}

void KavenoWebServerKVB::TrackClip() {
  if (!m_clipSource) return;
  std::int32_t c[4] = {0, 0, 0, 0};
  m_clipSource(c[0], c[1], c[2], c[3]);
  if (std::memcmp(c, m_lastClip, sizeof c) == 0) return;
  std::memcpy(m_lastClip, c, sizeof c);
  std::unique_ptr<ClipRectObject> clip(new ClipRectObject);
  // Width and height are differences of rounded edges, so that clips sharing an edge meet without
  // gap or overlap. Edges 1.5 and 3.25 give x 2 and width 1, although the unrounded width is 1.75.
  clip->x = std::uint16_t(Round(c[0]));
  clip->y = std::uint16_t(Round(c[1]));
  clip->width = std::uint16_t(Round(c[2]) - Round(c[0]));
  clip->height = std::uint16_t(Round(c[3]) - Round(c[1]));
  m_pending.Add(std::move(clip));
}

void KavenoWebServerKVB::AddDrawingObject(std::unique_ptr<DrawObject> object) {
  if (!object) return;
  TrackClip();
  m_pending.Add(std::move(object));
}

void KavenoWebServerKVB::SetFont(std::int32_t fontId, bool italic, bool bold, std::uint16_t size) {
  // An unchanged font adds nothing, not even a changed clip; that follows with the next object.
  if (fontId == m_lastFontId && italic == m_lastItalic && bold == m_lastBold && size == m_lastFontSize) return;
  m_lastFontId = fontId;
  m_lastItalic = italic;
  m_lastBold = bold;
  m_lastFontSize = size;
  // The clip goes into the list before the font, in the order the renderer set them up for the
  // objects that follow.
  TrackClip();
  std::unique_ptr<FontObject> font(new FontObject);
  font->fontId = fontId;
  font->italic = italic;
  font->bold = bold;
  font->size = size;
  m_pending.Add(std::move(font));
}

std::size_t KavenoWebServerKVB::Flush() {
  // While the stream is stopped, objects are thrown away so that the list can't grow; resuming
  // repaints the whole screen to make up for them.
  if (!m_streaming) {
    m_pending.Clear();
    return 0;
  }
  // Before the link is ready the objects stay in the list and go out with a later call.
  if (m_pending.Empty() || !IsConnected()) return 0;
  std::unique_ptr<WsMessage> packet = m_pending.BuildPacket(m_screenWidth, m_screenHeight);
  m_pending.Clear();
  if (!packet) {
    m_link->Close(nullptr);
    return 0;
  }
  // The length is read before the move, which leaves packet null.
  const std::size_t bytes = packet->GetLength();
  Send(std::move(packet));
  if (!m_timeoutsApplied && m_link) {
    m_timeoutsApplied = true;
    m_link->SetIdleTimeout(m_idleTimeout);
    m_link->RaiseSilenceTimeout(m_silenceTimeout);
  }
  return bytes;
}

void KavenoWebServerKVB::FullRedraw() {
  // Font id -1 and a zeroed clip make the next font and the next non-zero clip go out again, as
  // those in the cleared list never reached the browser.
  m_lastFontId = -1;
  std::memset(m_lastClip, 0, sizeof m_lastClip);
  m_pending.Clear();
  if (m_invalidate) m_invalidate(0, 0, std::int32_t(m_screenWidth) << 16, std::int32_t(m_screenHeight) << 16);
}

void KavenoWebServerKVB::OnMessage(WsMessage& message, LinkConnection& link) {
  // Counted before any check, so even an empty message ends the wait in Service.
  ++m_received;
  if (message.GetLength() == 0 || !message.GetData()) return;
  if (!message.IsBinary()) {
    const std::string text(reinterpret_cast<const char*>(message.GetData()), message.GetLength());
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Received text message: " << text << "\n";
    if (text == kPingText) {
      link.SendKeepAlive();
    } else if (text == kReadyText) {
      m_ready = true;
      if (TransportHandler* h = link.GetHandler()) h->SetState(kReadyState);
    } else if (text.compare(0, std::strlen(kAppStatePrefix), kAppStatePrefix) == 0) {
      if (m_appStateCallback) m_appStateCallback(text.substr(std::strlen(kAppStatePrefix)));
    }
    return;
  }
  HandleBinary(message.GetData(), message.GetLength(), link);
}

void KavenoWebServerKVB::HandleBinary(const std::uint8_t* data, std::size_t length, LinkConnection& link) {
  BrowserInput in;
  if (!ReadBrowserInput(data, length, in)) return;
  switch (in.code) {
    case kPointerMove:
    case kPointerDown:
    case kPointerUp:
    case kKeyDown:
    case kCharInput:
      // Only user input restarts the idle timer here; pings, redraws and image or font requests
      // don't.
      if (IsConnected() && link.GetHandler()) link.GetHandler()->RestartIdleTimer();
      PostInput(m_window, in.code, in.a, in.b);
      break;
    case kGestureInput:
      if (IsConnected() && link.GetHandler()) link.GetHandler()->RestartIdleTimer();
      PostGesture(m_window, in.a, in.b, in.value1, in.value2);
      break;
    case kRedrawRect:
      m_lastFontId = -1;
      std::memset(m_lastClip, 0, sizeof m_lastClip);
      m_pending.Clear();
      // The browser sends whole pixels as position and size, the renderer takes 16.16 edges: 10,
      // 20, 30, 40 invalidates x 10 to 40 and y 20 to 60.
      if (m_invalidate)
        m_invalidate(std::int32_t(in.a) << 16, std::int32_t(in.b) << 16, std::int32_t(in.a + in.c) << 16,
                     std::int32_t(in.b + in.d) << 16);
      break;
    case kImageRequest:
      KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Received image request: " << in.id << "\n";
      link.Send(m_requests->AnswerImage(in.id));
      break;
    case kFontRequest: link.Send(m_requests->AnswerFont(in.id)); break;
    case kStopDrawStream:
      KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Draw data stream stopped.\n";
      m_savedFrameInterval = m_frameInterval;
      if (m_frameInterval < kStoppedFrameIntervalMs) m_frameInterval = kStoppedFrameIntervalMs;
      m_streaming = false;
      break;
    case kResumeDrawStream:
      KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Draw data stream resumed.\n";
      m_frameInterval = m_savedFrameInterval;
      // Streaming has to be on before the redraw, or a Flush of the redrawn objects would discard
      // them.
      m_streaming = true;
      FullRedraw();
      break;
    case kProcessIdentity:
      m_processId = in.session;
      m_processNumber = in.clientNumber;
      KPN_LOG(kq::Logger::Log::Test, "RodAziz") << "KDX_KVB_ID:" << unsigned(m_processNumber) << "\n";
      link.SetName(in.address);
      break;
    default: break;
  }
}

void KavenoWebServerKVB::OnDisconnect(LinkConnection&) {
  KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "!!ClientDISConnected!\n";
  // The link goes once its own service call has returned.
  m_linkClosed = true;
  m_ready = false;
}

void KavenoWebServerKVB::DropLink() {
  const bool had = m_link != nullptr;
  m_link.reset();
  m_ready = false;
  // The handler runs last, when the link is already gone and IsConnected answers false; it is
  // called only if there was a link to lose.
  if (had && m_linkLost) m_linkLost();
}

}  // namespace WebInterface
