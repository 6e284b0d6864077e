// The messages of the link between a web visualisation process and its
// browser (relayed by the daemon): 32-bit codes, little-endian fields,
// strings without terminator. Builders of what the web process and the
// daemon send, and the reader of what the browser sends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace WebInterface {

class WsMessage;

enum LinkCode : std::uint32_t {
  kImageData = 1,
  kImageRequest = 2,
  kDrawData = 3,
  kPointerMove = 10,
  kPointerDown = 11,
  kPointerUp = 12,
  kRedrawRect = 13,
  kFontInfo = 14,
  kFontRequest = 15,
  kStateChanged = 16,
  kStopDrawStream = 17,
  kResumeDrawStream = 18,
  kCharInput = 19,
  kGestureInput = 20,
  kImageMissing = 21,
  kAppStateWrite = 22,
  kAppStateRead = 23,
  kKeyDown = 24,
  kProcessIdentity = 25,
};

typedef std::array<std::uint8_t, 16> SessionId;

// Text commands of the browser.
extern const char* const kPingText;
extern const char* const kPongText;
extern const char* const kReadyText;
extern const char* const kAppStatePrefix;

// Web process to browser. ImageData leaves the n image bytes at offset 12
// for the caller to fill.
std::unique_ptr<WsMessage> MakeImageData(std::uint32_t imageId, std::uint32_t n);
std::unique_ptr<WsMessage> MakeImageMissing(std::uint32_t imageId);
std::unique_ptr<WsMessage> MakeFontInfo(std::uint32_t fontId, const std::string& fileName, const std::string& faceName);
std::unique_ptr<WsMessage> MakeStateChanged();
std::unique_ptr<WsMessage> MakeAppStateWrite(const std::string& storeName, const std::string& state);
std::unique_ptr<WsMessage> MakeAppStateRead(const std::string& storeName);
// Daemon to web process, the first message of every link.
std::unique_ptr<WsMessage> MakeProcessIdentity(const SessionId& id, std::uint32_t clientNumber,
                                               const std::string& peerAddress);

// One message from the browser (or the daemon's identity), as read.
struct BrowserInput {
  std::uint32_t code = 0;
  // x, y, width, height; character; key and scan code; image or font id
  // in id.
  std::uint16_t a = 0, b = 0, c = 0, d = 0;
  std::uint32_t id = 0;
  std::int32_t value1 = 0, value2 = 0;
  SessionId session{};
  std::uint8_t clientNumber = 0;
  std::string address;
};

// False for a message shorter than its code's layout and for a code that
// the browser does not send.
bool ReadBrowserInput(const std::uint8_t* data, std::size_t length, BrowserInput& out);

}  // namespace WebInterface
