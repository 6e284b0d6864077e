// The webcam control (item `ItemType::Webcam`): the pictures of a network camera in
// an image layer. All network work runs on one worker thread per control:
// the control sends it typed messages, the worker drives WebcamAccess, which
// stores each picture in a frame file, and the reports come back to the GUI
// thread through the work queue. The control asks for the next picture only
// once the last one was drawn, so a slow screen slows the camera down
// instead of piling pictures up.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/media/WebcamAccess.h"

class ProjectAbs;
class Value;

namespace KPN {
namespace Controls {

class ImageLayer;
class Layer;

namespace Webcam {

class Webcam;

// The control as its reports find it; the worker keeps it only weakly, so
// that a report arriving after the control went is dropped.
struct WebcamObserverHandle {
  explicit WebcamObserverHandle(Webcam* c) : control(c) {}
  Webcam* control;
};

struct DefaultRunner;

class WebcamMessage {
 public:
  virtual ~WebcamMessage() = default;
  virtual void Execute(DefaultRunner& runner) = 0;
  virtual bool IsDone() const { return false; }
  class Done;
};

class WebcamMessage::Done : public WebcamMessage {
 public:
  void Execute(DefaultRunner&) override {}
  bool IsDone() const override { return true; }
};

// What the worker holds: its camera client and its loop's state.
struct DefaultRunner {
  std::unique_ptr<WebcamAccess> access;
  uint32_t waitMs = 100;
  bool streaming = false;
  bool connected = false;
  bool idleEnabled = false;
  std::shared_ptr<NetworkCancel> cancel;
  WebcamAccess::Settings settings;

  // One fetch while streaming; a failure ends the stream and stops the
  // control.
  void FetchOnce();
  void Idle();
};

// The worker thread and its message queue. The destructor cancels what the
// worker waits for on the network and gives it a bounded time to end; a
// worker that does not end by then is left to end on its own, holding only
// what it shares with nobody else.
class ControlHandler {
 public:
  explicit ControlHandler(const WebcamAccess::Settings& settings);
  ~ControlHandler();
  ControlHandler(const ControlHandler&) = delete;
  ControlHandler& operator=(const ControlHandler&) = delete;
  // Any thread.
  void Post(const std::shared_ptr<WebcamMessage>& message);
  bool HasEnded() const;

 private:
  struct SharedState;
  std::shared_ptr<SharedState> m_state;
};

class Webcam : public ScreenControl {
 public:
  static constexpr uint16_t kTypeId = 1015;
  static constexpr std::size_t kRecordSize = 24;
  enum Origin { Plain = 0, TagChange = 1, Failure = 2 };

  // The 24-byte record after the control property record.
  struct Record {
    uint8_t flags = 0;
    uint8_t scaleMode = 0;
    uint16_t word10 = 0, word12 = 0;
    uint32_t url = 0, refresh = 0, user = 0, password = 0;
    static Record Parse(const std::vector<uint8_t>& bytes);
    bool UrlFromTag() const { return (flags & 0x01) && url != 0xFFFFFFFFu; }
    bool RefreshFromTag() const { return (flags & 0x02) && refresh != 0xFFFFFFFFu; }
    bool CredentialsInUrl() const { return (flags & 0x04) != 0; }
    bool UserFromTag() const { return (flags & 0x08) && user != 0xFFFFFFFFu; }
    bool PasswordFromTag() const { return (flags & 0x10) && password != 0xFFFFFFFFu; }
    bool AutoStart() const { return (flags & 0x20) != 0; }
    uint8_t AuthMode() const { return flags >> 6; }
  };

  // The project texts the record names (URL, user, password).
  typedef std::function<std::string(uint32_t textId)> Texts;

  // header: the control property record; environment: where the busy image
  // comes from (may be null); settings: the client's time-out, CA file and
  // frame folder.
  Webcam(ScreenContainerAbs* owner, const uint8_t* header, const Record& record, const Texts& texts,
         ProjectAbs* environment, const TableColors& frameSettings, const WebcamAccess::Settings& settings);
  ~Webcam() override;

  void Start(int origin);
  void Stop(int origin);
  // Saves the current picture under the name (only while one is shown).
  void Capture(const std::string& name);
  void SetCaptureFolder(const std::string& folder) { m_captureFolder = folder; }
  const std::string& GetCaptureFolder() const { return m_captureFolder; }
  // The value the operator enters a capture name into (emptied): a name
  // written there is captured in the capture folder.
  Value* PrepareCaptureName();

  // The reports of the camera client, on the GUI thread.
  void OnAccessNotified(bool hasImage, bool failed, bool disconnected, const std::string& path);
  void OnFrameFile(const std::string& path);

  // Control
  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnScreenActivated() override;
  void OnScreenLeft() override;
  eC_Bool DoDraw() override;
  // A picture was drawn: the worker may store the next one.
  void PictureDrawn();

  // State, for the special functions and tests.
  bool IsStarted() const { return m_started; }
  bool IsBusy() const { return m_busy; }
  bool HasImage() const { return m_hasImage; }
  uint32_t GetRefreshMs() const { return m_refreshMs; }
  const std::string& GetEffectiveUrl() const { return m_effectiveUrl; }
  uint32_t GetFrameImageId() const { return m_frameImageId; }
  // The pictures given to the image layer so far.
  uint32_t GetPicturesShown() const { return m_picturesShown; }
  ImageLayer* GetImageLayer() const;
  // The worker's wait for a refresh time.
  static uint32_t WaitFor(uint32_t refreshMs) { return refreshMs < 100 ? 50 : refreshMs; }
  // A refresh time in seconds as milliseconds (100 for NaN, negative or
  // out-of-range values).
  static uint32_t RefreshMsOf(double seconds);

 private:
  void BuildEffectiveUrl();
  void Post(const std::shared_ptr<WebcamMessage>& message);
  void PostRefreshTime();
  std::string TextOf(Value* tag, uint32_t textId) const;

  Texts m_texts;
  ProjectAbs* m_environment;
  WebcamAccess::Settings m_settings;
  std::unique_ptr<ControlHandler> m_handler;
  std::shared_ptr<WebcamObserverHandle> m_self;
  std::unique_ptr<Layer> m_frame;
  std::unique_ptr<Layer> m_image;
  Record m_record;
  uint32_t m_refreshMs = 100;
  uint8_t m_authMode = 0;
  std::string m_url, m_effectiveUrl, m_user, m_password, m_captureFolder;
  bool m_started = false, m_busy = false, m_startPending = false, m_stopPending = false;
  bool m_wasRunning = false, m_hasImage = false, m_newImage = false;
  uint32_t m_frameImageId = 0;
  uint32_t m_picturesShown = 0;
  Value* m_urlTag = nullptr;
  Value* m_refreshTag = nullptr;
  Value* m_userTag = nullptr;
  Value* m_passwordTag = nullptr;
  std::unique_ptr<Value> m_captureName;
};

}  // namespace Webcam
}  // namespace Controls
}  // namespace KPN
