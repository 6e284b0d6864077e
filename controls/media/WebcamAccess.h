// The webcam's HTTP client: fetches single pictures (JPEG, PNG, BMP) or the
// pictures of an MJPEG stream from one camera over HTTP or HTTPS, with
// Basic or Digest authorization, and stores each picture the control asked
// for in its frame file. Runs on the control's worker thread only; every
// network operation has a deadline and can be cancelled from any thread,
// so that the control never waits for a camera that does not answer.
#pragma once

#include "controls/media/WebcamHttp.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace KPN {
namespace Controls {
namespace Webcam {

// What the client tells the control; called on the worker thread, the
// implementation carries it over to the GUI thread.
class WebcamReportsAbs {
 public:
  virtual ~WebcamReportsAbs() = default;
  virtual void OnFrameFile(const std::string& path) = 0;
  // A fetch ended: whether a picture was stored, whether it failed.
  virtual void OnFetchResult(bool hasImage, bool failed, const std::string& path) = 0;
  virtual void OnDisconnected() = 0;
  // A fetch failed: the control stops (origin 2).
  virtual void OnStopAfterFailure() = 0;
};

// The cancellation of one worker's network operations, shared by the
// worker and the control that owns it.
class NetworkCancel {
 public:
  // Makes the running operation and every later one fail at once.
  void Cancel();
  bool IsCancelled() const { return m_cancelled.load(); }
  // The worker's hook that aborts its running operation (called on the
  // thread that cancels, under the lock).
  void SetAbort(std::function<void()> abort);

 private:
  std::atomic<bool> m_cancelled{false};
  std::mutex m_lock;
  std::function<void()> m_abort;
};

class WebcamAccess {
 public:
  struct Settings {
    uint32_t timeoutMs = 10000;
    // Further certificate authorities (PEM file); empty: the system's only.
    std::string caFile;
    // Where the frame file goes (ends with '/').
    std::string folder;
    // The largest picture taken.
    std::size_t maxPicture = 16u << 20;
  };
  enum Kind { KindUnknown = 0, KindBmp = 1, KindJpeg = 2, KindPng = 3, KindStream = 4 };

  WebcamAccess(std::shared_ptr<WebcamReportsAbs> reports, std::shared_ptr<NetworkCancel> cancel,
               const Settings& settings);
  ~WebcamAccess();
  WebcamAccess(const WebcamAccess&) = delete;
  WebcamAccess& operator=(const WebcamAccess&) = delete;

  // Reaches the camera (authMode: 0 Basic, 1 Digest, 2 Digest first, then
  // Basic). A failure is shown with the URL without its credentials.
  bool Connect(uint32_t frameNumber, const std::string& url, uint8_t authMode);
  // One picture, or the next one of the stream; stored when requested.
  bool Fetch();
  // Disconnects and tells the control to stop.
  void OnFetchFailed();
  void Disconnect();
  void RequestFrame() { m_frameRequested = true; }
  // Copies the last stored picture (the kind's extension added to a name
  // without one).
  bool Capture(const std::string& name);

  bool IsConnected() const { return m_connected; }
  int GetContentKind() const { return m_contentKind; }
  const std::string& GetFrameFile() const { return m_frameFile; }
  const std::string& GetCleanUrl() const { return m_url.clean; }
  uint8_t GetAuthState() const { return m_authState; }

  // The name a capture is written under.
  static std::string CaptureName(const std::string& name, int kind);

 private:
  struct Connection;
  struct Response;
  bool Fail(const std::string& why, bool message = true);
  bool Open();
  void CloseConnection();
  bool Exchange(std::unique_ptr<Response>& response, const std::string& authorization);
  bool SendAndAuthenticate(std::unique_ptr<Response>& response);
  bool Send(const std::string& authorization);
  bool ReadHead(Response& response);
  bool DiscardBody(Response& response);
  std::string AuthorizationFor(bool digest);
  bool ReadPicture(Response& response, bool store, std::size_t& stored);
  bool ReadStreamPicture(bool store, std::size_t& stored);
  bool CommitFrame(bool store, std::size_t bytes);

  std::shared_ptr<WebcamReportsAbs> m_reports;
  std::shared_ptr<NetworkCancel> m_cancel;
  Settings m_settings;
  std::unique_ptr<Connection> m_connection;
  std::unique_ptr<Response> m_stream;
  std::unique_ptr<MjpegReader> m_reader;
  CameraUrl m_url;
  std::string m_frameFile;
  uint32_t m_frameNumber = 0xFFFFFFFFu;
  uint8_t m_authMode = 0;
  // 3: not settled yet; else the scheme that the camera took (0 Basic,
  // 1 Digest).
  uint8_t m_authState = 3;
  DigestChallenge m_challenge;
  bool m_haveChallenge = false;
  // Digest nonce count of this connection.
  uint32_t m_nonceCount = 0;
  bool m_connected = false;
  bool m_frameRequested = false;
  int m_contentKind = KindUnknown;
  // What the last network step that failed said (for the log).
  std::string m_lastError;
  // Unparsed bytes of the stream after the last picture.
  std::string m_remainder;
};

}  // namespace Webcam
}  // namespace Controls
}  // namespace KPN
