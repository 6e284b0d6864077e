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

std::int32_t Round(std::int32_t v) { return std::int32_t((std::int64_t(v) + 0x8000) >> 16); }

} // namespace

KavenoWebServerKVB::KavenoWebServerKVB() : requests_(new WebRequests) {}

KavenoWebServerKVB::~KavenoWebServerKVB() = default;

bool KavenoWebServerKVB::SetUpClient(const std::string& visuName, ProjectAbs&, std::uint16_t clientPort) {
    return Connect("/" + visuName, clientPort);
}

void KavenoWebServerKVB::SetConnectionCallback(const boost::function<void(const std::string&)>& callback) {
    nameCallback_ = callback;
    if (link_) link_->SetNameCallback(callback);
}

void KavenoWebServerKVB::SetSessionSettings(std::uint32_t idleSeconds, std::uint16_t silenceSeconds) {
    SetIdleTimeout(idleSeconds);
    SetSilenceTimeout(silenceSeconds);
}

bool KavenoWebServerKVB::Connect(const std::string& requestPath, std::uint16_t port) {
    std::unique_ptr<LinkConnection> link = LinkConnection::CreateDaemonLink(port, requestPath);
    if (!link) return false;
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Daemon Connected!\n";
    link_ = std::move(link);
    ready_ = false;
    linkClosed_ = false;
    link_->SetOnMessage([this](WsMessage& m, LinkConnection& l) { OnMessage(m, l); });
    link_->SetOnClose([this](LinkConnection& l) { OnDisconnect(l); });
    if (nameCallback_) link_->SetNameCallback(nameCallback_);
    return true;
}

bool KavenoWebServerKVB::IsConnected() const {
    return link_ && !linkClosed_ && ready_ && link_->GetHandler() && link_->GetHandler()->GetState() == kReadyState;
}

void KavenoWebServerKVB::Send(std::unique_ptr<WsMessage> message) {
    if (message && IsConnected()) link_->Send(std::move(message));
}

bool KavenoWebServerKVB::Service(std::uint32_t timeoutMs) {
    if (!link_) return false;
    const std::uint32_t start = KPN::Utility::GetTickCount();
    const std::uint32_t before = received_;
    bool ok = true;
    for (;;) {
        ok = link_->Service();
        while (ok && !linkClosed_ && link_->HasPending()) ok = link_->Service();
        // A message that came in ends the wait: its caller looks at it.
        if (!ok || linkClosed_ || received_ != before || KPN::Utility::GetTickCount() - start >= timeoutMs) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!ok || linkClosed_) {
        DropLink();
        return false;
    }
    return true;
}

bool KavenoWebServerKVB::WaitUntilReady() {
    while (link_) {
        if (IsConnected()) return true;
        if (!Service(1000)) return false;
    }
    return false;
}

void KavenoWebServerKVB::SetIdleTimeout(std::uint32_t seconds) {
    idleTimeout_ = seconds;
    if (timeoutsApplied_ && link_) link_->SetIdleTimeout(seconds);
}

void KavenoWebServerKVB::SetSilenceTimeout(std::uint32_t seconds) {
    silenceTimeout_ = seconds;
    if (timeoutsApplied_ && link_) link_->RaiseSilenceTimeout(seconds);
}

void KavenoWebServerKVB::SetState(std::uint8_t value) {
    if (!link_ || value == stateValue_) return;
    // A language change goes out whenever a link exists, ready or not.
    link_->Send(MakeStateChanged());
    lastFontId_ = -1;
    stateValue_ = value;
}

void KavenoWebServerKVB::SetScreen(std::uint16_t width, std::uint16_t height,
                                   const std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t)>& invalidate) {
    screenWidth_ = width;
    screenHeight_ = height;
    invalidate_ = invalidate;
}

void KavenoWebServerKVB::TrackClip() {
    if (!clipSource_) return;
    std::int32_t c[4] = {0, 0, 0, 0};
    clipSource_(c[0], c[1], c[2], c[3]);
    if (std::memcmp(c, lastClip_, sizeof c) == 0) return;
    std::memcpy(lastClip_, c, sizeof c);
    std::unique_ptr<ClipRectObject> clip(new ClipRectObject);
    clip->x = std::uint16_t(Round(c[0]));
    clip->y = std::uint16_t(Round(c[1]));
    clip->width = std::uint16_t(Round(c[2]) - Round(c[0]));
    clip->height = std::uint16_t(Round(c[3]) - Round(c[1]));
    pending_.Add(std::move(clip));
}

void KavenoWebServerKVB::AddDrawingObject(std::unique_ptr<DrawObject> object) {
    if (!object) return;
    TrackClip();
    pending_.Add(std::move(object));
}

void KavenoWebServerKVB::SetFont(std::int32_t fontId, bool italic, bool bold, std::uint16_t size) {
    if (fontId == lastFontId_ && italic == lastItalic_ && bold == lastBold_ && size == lastFontSize_) return;
    lastFontId_ = fontId;
    lastItalic_ = italic;
    lastBold_ = bold;
    lastFontSize_ = size;
    TrackClip();
    std::unique_ptr<FontObject> font(new FontObject);
    font->fontId = fontId;
    font->italic = italic;
    font->bold = bold;
    font->size = size;
    pending_.Add(std::move(font));
}

std::size_t KavenoWebServerKVB::Flush() {
    if (!streaming_) {
        pending_.Clear();
        return 0;
    }
    if (pending_.Empty() || !IsConnected()) return 0;
    std::unique_ptr<WsMessage> packet = pending_.BuildPacket(screenWidth_, screenHeight_);
    pending_.Clear();
    if (!packet) {
        link_->Close(nullptr);
        return 0;
    }
    const std::size_t bytes = packet->GetLength();
    Send(std::move(packet));
    if (!timeoutsApplied_ && link_) {
        timeoutsApplied_ = true;
        link_->SetIdleTimeout(idleTimeout_);
        link_->RaiseSilenceTimeout(silenceTimeout_);
    }
    return bytes;
}

void KavenoWebServerKVB::FullRedraw() {
    lastFontId_ = -1;
    std::memset(lastClip_, 0, sizeof lastClip_);
    pending_.Clear();
    if (invalidate_) invalidate_(0, 0, std::int32_t(screenWidth_) << 16, std::int32_t(screenHeight_) << 16);
}

void KavenoWebServerKVB::OnMessage(WsMessage& message, LinkConnection& link) {
    ++received_;
    if (message.GetLength() == 0 || !message.GetData()) return;
    if (!message.IsBinary()) {
        const std::string text(reinterpret_cast<const char*>(message.GetData()), message.GetLength());
        KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Received text message: " << text << "\n";
        if (text == kPingText) {
            link.SendKeepAlive();
        } else if (text == kReadyText) {
            ready_ = true;
            if (TransportHandler* h = link.GetHandler()) h->SetState(kReadyState);
        } else if (text.compare(0, std::strlen(kAppStatePrefix), kAppStatePrefix) == 0) {
            if (appStateCallback_) appStateCallback_(text.substr(std::strlen(kAppStatePrefix)));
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
        if (IsConnected() && link.GetHandler()) link.GetHandler()->RestartIdleTimer();
        PostInput(window_, in.code, in.a, in.b);
        break;
    case kGestureInput:
        if (IsConnected() && link.GetHandler()) link.GetHandler()->RestartIdleTimer();
        PostGesture(window_, in.a, in.b, in.value1, in.value2);
        break;
    case kRedrawRect:
        lastFontId_ = -1;
        std::memset(lastClip_, 0, sizeof lastClip_);
        pending_.Clear();
        if (invalidate_)
            invalidate_(std::int32_t(in.a) << 16, std::int32_t(in.b) << 16, std::int32_t(in.a + in.c) << 16,
                        std::int32_t(in.b + in.d) << 16);
        break;
    case kImageRequest:
        KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Received image request: " << in.id << "\n";
        link.Send(requests_->AnswerImage(in.id));
        break;
    case kFontRequest: link.Send(requests_->AnswerFont(in.id)); break;
    case kStopDrawStream:
        KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Draw data stream stopped.\n";
        savedFrameInterval_ = frameInterval_;
        if (frameInterval_ < kStoppedFrameIntervalMs) frameInterval_ = kStoppedFrameIntervalMs;
        streaming_ = false;
        break;
    case kResumeDrawStream:
        KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "Draw data stream resumed.\n";
        frameInterval_ = savedFrameInterval_;
        streaming_ = true;
        FullRedraw();
        break;
    case kProcessIdentity:
        processId_ = in.session;
        processNumber_ = in.clientNumber;
        KPN_LOG(kq::Logger::Log::Test, "RodAziz") << "KDX_KVB_ID:" << unsigned(processNumber_) << "\n";
        link.SetName(in.address);
        break;
    default: break;
    }
}

void KavenoWebServerKVB::OnDisconnect(LinkConnection&) {
    KPN_LOG(kq::Logger::Log::Info, "RodAziz") << "!!ClientDISConnected!\n";
    // The link goes once its own service call has returned.
    linkClosed_ = true;
    ready_ = false;
}

void KavenoWebServerKVB::DropLink() {
    const bool had = link_ != nullptr;
    link_.reset();
    ready_ = false;
    if (had && linkLost_) linkLost_();
}

} // namespace WebInterface
