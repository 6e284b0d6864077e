/*
 * Shows a network camera's pictures in a screen control while a detached worker thread does the
 * connecting and fetching. The GUI side posts messages into a locked queue; the worker runs them
 * one at a time and, while streaming, fetches when the queue has stayed empty for the wait time.
 * Results come back as work items for the GUI thread, where OnAccessNotified() updates the picture
 * and works off starts and stops that had to wait. Drawing a new picture posts the request for the
 * next one. An InitMessage must precede a StartMessage, which does nothing without an access
 * object.
 */
#include "controls/media/Webcam.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/FrameProperties.h"
#include "controls/foundation/ImageLayer.h"
#include "controls/foundation/Layer.h"
#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "project/values/StringValue.h"
#include "project/values/Value.h"
#include "project/values/ValueText.h"
#include "render/DrawRenderer.h"
#include "render/RunnerGUIImpl.h"
#include "sysmsg/SystemMessage.h"
#include "controls/foundation/ImageServices.h"
#include "utility/FileFunctions.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

namespace KPN {
namespace Controls {
namespace Webcam {

namespace {

const char kChannel[] = "Webcam";
// One pixel in the 16.16 coordinates used for drawing, so 18 * kPixel is 18 pixels.
const eC_Value kPixel = 0x10000;
// How long the destructor gives the worker to end after its network
// operation was cancelled.
const std::chrono::milliseconds kJoinLimit(2000);

// The client's reports, carried to the GUI thread; a report for a control
// that went is dropped there.
class PostedReports : public WebcamReportsAbs {
 public:
  explicit PostedReports(std::weak_ptr<WebcamObserverHandle> handle) : m_handle(std::move(handle)) {}
  void OnFrameFile(const std::string& path) override {
    Deliver([path](Webcam& c) { c.OnFrameFile(path); });
  }
  void OnFetchResult(bool hasImage, bool failed, const std::string& path) override {
    Deliver([hasImage, failed, path](Webcam& c) { c.OnAccessNotified(hasImage, failed, false, path); });
  }
  void OnDisconnected() override {
    Deliver([](Webcam& c) { c.OnAccessNotified(false, false, true, std::string()); });
  }
  void OnStopAfterFailure() override {
    Deliver([](Webcam& c) { c.Stop(Webcam::Failure); });
  }

 private:
  template <class F>
  void Deliver(F f) {
    // A local copy, so that the lambda does not capture `this`: the access object holding these
    // reports may be reset before the GUI thread gets to the posted work.
    std::weak_ptr<WebcamObserverHandle> handle = m_handle;
    Utility::WorkQueue::Instance().Post([handle, f] {
      const std::shared_ptr<WebcamObserverHandle> locked = handle.lock();
      if (locked && locked->control) f(*locked->control);
    });
  }
  std::weak_ptr<WebcamObserverHandle> m_handle;
};

class InitMessage : public WebcamMessage {
 public:
  explicit InitMessage(std::weak_ptr<WebcamObserverHandle> handle) : m_handle(std::move(handle)) {}
  void Execute(DefaultRunner& runner) override {
    // The old access goes before the new one is built; the reset(new ...) below alone would have
    // both alive for a moment.
    runner.access.reset();
    runner.connected = runner.streaming = false;
    runner.access.reset(new WebcamAccess(std::make_shared<PostedReports>(m_handle), runner.cancel, runner.settings));
  }

 private:
  std::weak_ptr<WebcamObserverHandle> m_handle;
};

// Drops the access object along with the connection, so later starts have no effect until another
// InitMessage has run. StopMessage keeps the object for the next start.
class CloseMessage : public WebcamMessage {
 public:
  void Execute(DefaultRunner& runner) override {
    if (runner.access && runner.connected) runner.access->Disconnect();
    runner.connected = runner.streaming = false;
    runner.access.reset();
  }
};

// Connects only when no connection stands. A start on a live connection ignores its URL and mode,
// so a changed URL needs a StopMessage first.
class StartMessage : public WebcamMessage {
 public:
  StartMessage(uint32_t frameNumber, std::string url, uint8_t authMode)
      : m_frameNumber(frameNumber), m_url(std::move(url)), m_authMode(authMode) {}
  void Execute(DefaultRunner& runner) override {
    if (!runner.access) return;
    if (!runner.connected) {
      runner.connected = runner.access->Connect(m_frameNumber, m_url, m_authMode);
      // A camera that cannot be reached ends the start like a failed fetch.
      if (!runner.connected) {
        runner.access->OnFetchFailed();
        return;
      }
    }
    // Set before the first fetch because FetchOnce() clears it on failure; set afterwards, it
    // would stay true on a connection that has just failed.
    runner.streaming = true;
    runner.access->RequestFrame();
    runner.FetchOnce();
  }

 private:
  uint32_t m_frameNumber;
  std::string m_url;
  uint8_t m_authMode;
};

class StopMessage : public WebcamMessage {
 public:
  void Execute(DefaultRunner& runner) override {
    if (runner.access && runner.connected) runner.access->Disconnect();
    runner.connected = runner.streaming = false;
  }
};

// The worker reads waitMs anew before each timed wait, so a new time counts from the next wait on
// and needs no reconnect.
class ChangeRefreshTimeMessage : public WebcamMessage {
 public:
  explicit ChangeRefreshTimeMessage(uint32_t ms) : m_ms(ms) {}
  void Execute(DefaultRunner& runner) override { runner.waitMs = Webcam::WaitFor(m_ms); }

 private:
  uint32_t m_ms;
};

class NextRequestMessage : public WebcamMessage {
 public:
  void Execute(DefaultRunner& runner) override {
    if (runner.access) runner.access->RequestFrame();
  }
};

// Runs on the worker between two fetches, so a capture never overlaps a fetch of the same access
// object.
class CaptureMessage : public WebcamMessage {
 public:
  explicit CaptureMessage(std::string name) : m_name(std::move(name)) {}
  void Execute(DefaultRunner& runner) override {
    if (runner.access) runner.access->Capture(m_name);
  }

 private:
  std::string m_name;
};

}  // namespace

// Fetch() returning true leaves the stream running. On false both flags are cleared before the
// report: the worker then waits without a time limit, and the next StartMessage connects anew.
void DefaultRunner::FetchOnce() {
  if (!access || access->Fetch()) return;
  streaming = false;
  connected = false;
  access->OnFetchFailed();
}

void DefaultRunner::Idle() {
  if (access && access->IsConnected() && streaming) FetchOnce();
}

// What the control and its worker share.
struct ControlHandler::SharedState {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::shared_ptr<WebcamMessage>> messages;
  bool ended = false;
  std::condition_variable endedSignal;
  std::shared_ptr<NetworkCancel> cancel = std::make_shared<NetworkCancel>();
  WebcamAccess::Settings settings;

  // Takes the shared_ptr by value: the thread is detached, and its own reference keeps queue, lock
  // and signals alive if the ControlHandler goes first.
  static void Run(std::shared_ptr<SharedState> state) {
    DefaultRunner runner;
    runner.cancel = state->cancel;
    runner.settings = state->settings;
    runner.idleEnabled = true;
    for (;;) {
      std::shared_ptr<WebcamMessage> message;
      {
        std::unique_lock<std::mutex> guard(state->lock);
        // Without a stream to read the worker rests until it is told something.
        const auto ready = [&] { return !state->messages.empty(); };
        // Both waits test the queue before sleeping, so queued messages go ahead of the next
        // fetch. A handled message also restarts the wait: with waitMs 500 and a message handled
        // 400 ms into it, the next idle fetch comes 500 ms after that message, not 100.
        if (runner.streaming)
          state->wake.wait_for(guard, std::chrono::milliseconds(runner.waitMs), ready);
        else
          state->wake.wait(guard, ready);
        if (!state->messages.empty()) {
          message = state->messages.front();
          state->messages.pop_front();
        }
      }
      // Executed without the lock, so that Post() on the GUI thread does not block while the
      // worker is busy with the network.
      if (message) {
        message->Execute(runner);
        if (message->IsDone()) break;
      } else if (runner.idleEnabled) {
        runner.idleEnabled = false;
        runner.Idle();
        runner.idleEnabled = true;
      }
    }
    // The access object goes before `ended` is set, so whoever sees `ended` knows that the worker
    // no longer uses it.
    runner.access.reset();
    std::lock_guard<std::mutex> guard(state->lock);
    state->ended = true;
    state->endedSignal.notify_all();
  }
};

ControlHandler::ControlHandler(const WebcamAccess::Settings& settings) : m_state(std::make_shared<SharedState>()) {
  // Must come before the thread starts: the worker copies the settings without taking the lock.
  m_state->settings = settings;
  std::thread(&SharedState::Run, m_state).detach();
}

// Messages queued earlier still run before Done, while Cancel() breaks off a network operation the
// worker may be waiting in. The wait for the worker is limited to kJoinLimit, 2 seconds.
ControlHandler::~ControlHandler() {
  Post(std::make_shared<WebcamMessage::Done>());
  m_state->cancel->Cancel();
  std::unique_lock<std::mutex> guard(m_state->lock);
  if (!m_state->endedSignal.wait_for(guard, kJoinLimit, [this] { return m_state->ended; })) {
    KPN_LOG(kq::Logger::Log::Warning, kChannel) << "Webcam worker still busy; it ends on its own\n";
  }
  // A worker that overran the limit finds only Done on its next look at the queue and skips
  // whatever else was waiting. No wake-up is needed, as it tests the queue before it sleeps.
  m_state->messages.clear();
  m_state->messages.push_back(std::make_shared<WebcamMessage::Done>());
}

void ControlHandler::Post(const std::shared_ptr<WebcamMessage>& message) {
  {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->messages.push_back(message);
  }
  m_state->wake.notify_one();
}

bool ControlHandler::HasEnded() const {
  std::lock_guard<std::mutex> guard(m_state->lock);
  return m_state->ended;
}

// ---------------------------------------------------------------- control

Webcam::Record Webcam::Record::Parse(const std::vector<uint8_t>& bytes) {
  // Padded with zeros on a copy, so that fields missing from a short record read as 0 instead of
  // past its end.
  std::vector<uint8_t> b(bytes);
  b.resize(std::max<std::size_t>(b.size(), kRecordSize), 0);
  Record r;
  r.flags = b[0];
  r.scaleMode = b[1];
  r.word10 = DeSer::U16At(b.data(), 4);
  r.word12 = DeSer::U16At(b.data(), 6);
  r.url = DeSer::U32At(b.data(), 8);
  r.refresh = DeSer::U32At(b.data(), 12);
  r.user = DeSer::U32At(b.data(), 16);
  r.password = DeSer::U32At(b.data(), 20);
  return r;
}

// Turns seconds into whole milliseconds: 0.25 gives 250. Negative values, NaN (which fails the >=
// test) and times too long for 32 bits give 100.
uint32_t Webcam::RefreshMsOf(double seconds) {
  if (!(seconds >= 0) || seconds * 1000.0 > 4294967295.0) return 100;
  return static_cast<uint32_t>(seconds * 1000.0);
}

Webcam::Webcam(ScreenContainerAbs* owner, const uint8_t* header, const Record& record, const Texts& texts,
               ProjectAbs* environment, const TableColors& frameSettings, const WebcamAccess::Settings& settings)
    : ScreenControl(nullptr, owner, header, false, false, false),
      m_texts(texts),
      m_environment(environment),
      m_settings(settings),
      m_handler(new ControlHandler(settings)),
      m_self(std::make_shared<WebcamObserverHandle>(this)),
      m_record(record) {
  SetTypeId(kTypeId);
  SetIndex(static_cast<int32_t>(DeSer::U32At(header, kIndexOffset)));
  m_frame = CreateFrameLayer(this, frameSettings, header[kFrameKindOffset], 1);
  SetFrameLayer(m_frame.get());
  FrameProperties look;
  look.bytes[ImageLayer::kScaleMode] = record.scaleMode;
  std::memcpy(&look.bytes[10], &record.word10, 2);
  std::memcpy(&look.bytes[12], &record.word12, 2);
  m_image.reset(new ImageLayer(this, m_frame.get(), look, 0));
  m_authMode = record.AuthMode();

  // Each of these record fields holds either a value's id or a text id, as its flag tells. With
  // the flag set, TextOf() gets 0xFFFFFFFF, so a value that was not found yields an empty string
  // and its id is never looked up as a text.
  Value* tag = nullptr;
  if (record.UrlFromTag()) tag = m_urlTag = GetAndSubscribeTag(record.url);
  m_url = TextOf(tag, record.UrlFromTag() ? 0xFFFFFFFFu : record.url);
  tag = record.UserFromTag() ? (m_userTag = GetAndSubscribeTag(record.user)) : nullptr;
  m_user = TextOf(tag, record.UserFromTag() ? 0xFFFFFFFFu : record.user);
  tag = record.PasswordFromTag() ? (m_passwordTag = GetAndSubscribeTag(record.password)) : nullptr;
  m_password = TextOf(tag, record.PasswordFromTag() ? 0xFFFFFFFFu : record.password);
  if (record.RefreshFromTag()) {
    m_refreshTag = GetAndSubscribeTag(record.refresh);
    m_refreshMs = m_refreshTag ? RefreshMsOf(m_refreshTag->GetDouble()) : 100;
  } else {
    // Without a value the field holds the bits of a float in seconds: 0x3F800000 is 1.0 and gives
    // 1000 ms.
    float seconds;
    std::memcpy(&seconds, &record.refresh, sizeof seconds);
    m_refreshMs = RefreshMsOf(seconds);
  }
  BuildEffectiveUrl();
  PostRefreshTime();
}

Webcam::~Webcam() {
  // Reports already posted to the GUI thread find no control from here on, even if someone still
  // holds the handle.
  m_self->control = nullptr;
  m_self.reset();
  for (Value* tag : {m_urlTag, m_refreshTag, m_userTag, m_passwordTag, m_captureName.get()})
    if (tag) UnsubscribeTag(tag);
  // Returns at once even while a fetch waits for the camera.
  m_handler.reset();
  if (m_image) m_image->ReleaseResources();
}

ImageLayer* Webcam::GetImageLayer() const { return static_cast<ImageLayer*>(m_image.get()); }

std::string Webcam::TextOf(Value* tag, uint32_t textId) const {
  if (tag) return tag->ToString();
  if (textId == 0xFFFFFFFFu || !m_texts) return std::string();
  return m_texts(textId);
}

// If the user is empty or the credentials cannot be inserted, m_effectiveUrl keeps its former
// value, which is empty when none was ever built.
void Webcam::BuildEffectiveUrl() {
  if (!m_record.CredentialsInUrl()) {
    m_effectiveUrl = m_url;
    return;
  }
  if (m_user.empty()) {
    SystemMessage::AuthenticationFailed(SystemMessage::ActionContinue);
    return;
  }
  std::string url;
  if (!InsertCredentials(m_url, m_user, m_password, url)) {
    SystemMessage::CannotReadFile(ParseCameraUrl(m_url).clean, SystemMessage::ActionContinue);
    return;
  }
  m_effectiveUrl = url;
}

void Webcam::Post(const std::shared_ptr<WebcamMessage>& message) {
  if (m_handler) m_handler->Post(message);
}

void Webcam::PostRefreshTime() { Post(std::make_shared<ChangeRefreshTimeMessage>(m_refreshMs)); }

// m_busy marks a start or stop whose result has not been reported yet. A start that cannot run now
// is remembered only if it comes from a changed value; other callers' requests are dropped.
void Webcam::Start(int origin) {
  if (!m_started && !m_busy) {
    KPN_LOG(kq::Logger::Log::Debug, kChannel) << "Start Webcam\n";
    m_startPending = false;
    m_started = m_wasRunning = m_busy = true;
    Post(std::make_shared<StartMessage>(static_cast<uint32_t>(GetIndex()), m_effectiveUrl, m_authMode));
    InvalidateArea();
  } else if (origin == TagChange) {
    m_startPending = true;
  }
}

// A failure stops regardless of m_started and m_busy, and drops a waiting start. Clearing
// m_wasRunning keeps the camera from resuming on the next screen activation, unless the record
// asks for an automatic start.
void Webcam::Stop(int origin) {
  if (origin == Failure) {
    m_startPending = false;
  } else if (!m_started || m_busy) {
    if (origin == TagChange) m_stopPending = true;
    return;
  }
  KPN_LOG(kq::Logger::Log::Debug, kChannel) << "Stop Webcam\n";
  m_busy = true;
  m_started = m_wasRunning = m_stopPending = false;
  Post(std::make_shared<StopMessage>());
  InvalidateArea();
}

void Webcam::Capture(const std::string& name) {
  if (m_hasImage) Post(std::make_shared<CaptureMessage>(name));
}

// The control owns the returned value and reuses it on later calls. It is emptied while
// unsubscribed, so that this write is not taken for a chosen name.
Value* Webcam::PrepareCaptureName() {
  if (m_captureName) {
    UnsubscribeTag(m_captureName.get());
    m_captureName->Set(std::string());
  } else {
    m_captureName.reset(MakeLocalStringValue(100, DataModel::StrEncoding::Utf8).release());
  }
  SubscribeTag(m_captureName.get());
  return m_captureName.get();
}

// Once an id was given, later reports are ignored: all frames appear under that one image id.
// Until then OnAccessNotified() has nothing to put into the layer.
void Webcam::OnFrameFile(const std::string& path) {
  if (m_frameImageId == 0) m_frameImageId = ImageServicesAbs::Instance().RegisterImageFile(path);
}

void Webcam::OnAccessNotified(bool hasImage, bool failed, bool disconnected, const std::string& path) {
  bool restarted = false;
  if (!failed) {
    if (m_stopPending) {
      // Stop() turns back while m_busy is set, so the picture that completes the start clears it
      // first.
      if (hasImage) m_busy = false;
      Stop(Plain);
      restarted = true;
    } else if (m_startPending) {
      // A picture fetched before the stop took effect may still arrive here. It leaves m_busy set,
      // so Start() does nothing and m_startPending waits for a report without a picture, such as
      // the disconnect.
      if (!hasImage) m_busy = false;
      Start(Plain);
      restarted = true;
    }
  } else {
    m_startPending = m_stopPending = false;
  }
  // After a follow-up start or stop m_busy belongs to that new operation and must stay as it is.
  if (!restarted) m_busy = false;
  ImageLayer* layer = GetImageLayer();
  if (!layer) return;
  // Only a picture that is really to be shown is checked for memory. If it does not fit, the layer
  // and m_hasImage stay as they were.
  bool fits = !hasImage || m_busy;
  if (!fits) {
    layer->SetCheckBeforeLoad(true);
    fits = layer->CheckImageMemory(path);
  }
  if (fits) {
    if (m_frameImageId != 0) {
      layer->SetImage((failed || disconnected) ? 0 : m_frameImageId, true);
      m_newImage = true;
      if (hasImage) ++m_picturesShown;
    }
    m_hasImage = hasImage;
    KPN_LOG(kq::Logger::Log::Debug, kChannel) << "Notified: hasImage=" << (hasImage ? 1 : 0) << " \n";
  }
  InvalidateArea();
}

void Webcam::OnTagChanged(DataModel::DataAbs* data) {
  bool restart = false;
  auto take = [&](Value* tag, std::string& text) {
    if (tag && Concerns(tag, data)) {
      text = tag->ToString();
      restart = true;
    }
  };
  take(m_urlTag, m_url);
  take(m_userTag, m_user);
  take(m_passwordTag, m_password);
  if (restart) {
    BuildEffectiveUrl();
    if (m_record.AutoStart() || m_wasRunning || m_started) {
      // With a running, idle camera, Stop() posts the stop and sets m_busy, so Start() only notes
      // m_startPending; the disconnect report then starts with the new URL. While a start is still
      // under way both are only noted: its first picture triggers the stop, and the disconnect
      // after that the start.
      Stop(TagChange);
      Start(TagChange);
    }
  }
  if (m_refreshTag && Concerns(m_refreshTag, data)) {
    m_refreshMs = RefreshMsOf(m_refreshTag->GetDouble());
    PostRefreshTime();
  }
  if (m_captureName && Concerns(m_captureName.get(), data)) {
    const std::string name = m_captureName->ToString();
    if (!name.empty()) Capture(Utility::EnsureTrailingSlash(m_captureFolder) + name);
  }
  ScreenControl::OnTagChanged(data);
}

void Webcam::OnScreenActivated() {
  // Queued ahead of the start below, which needs the access object this message creates.
  Post(std::make_shared<InitMessage>(m_self));
  if (m_record.AutoStart() || m_wasRunning) {
    Stop(Plain);
    Start(Plain);
  }
  ScreenControl::OnScreenActivated();
}

// m_wasRunning is left alone on purpose of the next activation: OnScreenActivated() reads it to
// resume a camera that was running.
void Webcam::OnScreenLeft() {
  Post(std::make_shared<CloseMessage>());
  m_hasImage = m_busy = m_started = false;
  if (ImageLayer* layer = GetImageLayer()) layer->ReleaseResources();
  ScreenControl::OnScreenLeft();
}

eC_Bool Webcam::DoDraw() {
  if (IsInvisible()) return false;
  if (m_image) m_image->Draw();
  DrawState();
  const eC_Value border = m_frame ? m_frame->GetBorderWidth() : 0;
  const CGUIRect outer = GetAbsRect();
  const CGUIRect inner(outer.GetX1() + border, outer.GetY1() + border, outer.GetX2() - border, outer.GetY2() - border);
  const eC_Value side = 18 * kPixel;
  // The state sign is an 18-pixel square in the lower right corner inside the frame; a control
  // whose inner area is not larger than that gets neither sign nor busy image.
  if (inner.GetWidth() > side && inner.GetHeight() > side) {
    const eC_Value x2 = inner.GetX2(), y2 = inner.GetY2(), x1 = x2 - side, y1 = y2 - side;
    DrawRenderer::FillRect(x1, y1, x2, y2, 0x40000000u);
    if (m_busy) {
      RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
      const uint32_t id = m_environment ? m_environment->GetSystemImageId(5) : 0;
      const ImageResource_t image = (runner && id) ? runner->GetImage(id, true) : ImageResource_t(0);
      if (image && ImageServicesAbs::Instance().RequestImage(image)) {
        // At most 32 pixels, less in a small control: an outer size of 200 x 24 gives a 24-pixel
        // image, centred.
        const eC_Value size = std::min(std::min(32 * kPixel, outer.GetWidth()), outer.GetHeight());
        const eC_Value cx = (outer.GetX1() + outer.GetX2()) / 2, cy = (outer.GetY1() + outer.GetY2()) / 2;
        DrawRenderer::BlitImageInRect(image, CGUIRect(cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2), true,
                                      0xFF);
      }
    }
    const uint32_t sign = 0xC0C0C0C0u;
    // The sign shows the present state, not what a touch would do: two bars while stopped, a
    // triangle while started. Each bar is 4 pixels wide and 18 - 2 * 4 = 10 high.
    if (!m_started) {
      DrawRenderer::FillRect(x2 - 14 * kPixel, y1 + 4 * kPixel, x2 - 10 * kPixel, y2 - 4 * kPixel, sign);
      DrawRenderer::FillRect(x2 - 8 * kPixel, y1 + 4 * kPixel, x2 - 4 * kPixel, y2 - 4 * kPixel, sign);
    } else {
      const Rnd::FxPoint play[3] = {
          {x1 + 3 * kPixel, y1 + 3 * kPixel}, {x1 + 3 * kPixel, y2 - 3 * kPixel}, {x2 - 3 * kPixel, (y1 + y2) / 2}};
      DrawRenderer::DrawConvexPolygon(CGUIRect(x1, y1, x2, y2), play, 3, 0, sign, sign);
    }
  }
  PictureDrawn();
  return true;
}

// Posts one request for each newly set picture, however often the control is redrawn. DoDraw()
// returns early for an invisible control, so no request is posted until it is drawn again.
void Webcam::PictureDrawn() {
  if (!m_newImage) return;
  Post(std::make_shared<NextRequestMessage>());
  m_newImage = false;
}

}  // namespace Webcam
}  // namespace Controls
}  // namespace KPN
