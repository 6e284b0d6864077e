/*
 * Builds and reads the binary messages of the link, each starting with its 32-bit code. The
 * builders compute the full length first, take a zeroed buffer from Zeroed and write the fields in
 * order, each Put call yielding the offset for the next. ReadBrowserInput goes the other way: it
 * checks the length that a code needs before it touches the fields, and fills one flat structure
 * for all codes.
 */
#include "web/visu/LinkMessages.h"

#include "web/links/WsMessage.h"
#include "web/visu/DrawObject.h"

#include <cstring>

namespace WebInterface {

const char* const kPingText = "PING";
const char* const kPongText = "PONG";
const char* const kReadyText = "READY";
const char* const kAppStatePrefix = "APP_STATE:";

namespace {

// Zeroing keeps padding bytes, and image bytes that the caller has not filled yet, from carrying
// old memory contents to the browser.
std::unique_ptr<WsMessage> Zeroed(std::size_t length) {
  std::unique_ptr<WsMessage> m(new WsMessage(std::uint32_t(length), WsMessage::kBinary));
  std::memset(m->GetData(), 0, length);
  return m;
}

std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened before the shift, because a byte of 0x80 or more shifted by 24 as a
  // signed int would not fit.
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

std::unique_ptr<WsMessage> MakeImageData(std::uint32_t imageId, std::uint32_t n) {
  std::unique_ptr<WsMessage> m = Zeroed(Padded(12 + std::size_t(n)));
  std::size_t p = PutU32(m->GetData(), 0, kImageData);
  p = PutU32(m->GetData(), p, imageId);
  // The count is written without padding, so the receiver can tell image bytes from filler.
  PutU32(m->GetData(), p, n);
  return m;
}

std::unique_ptr<WsMessage> MakeImageMissing(std::uint32_t imageId) {
  std::unique_ptr<WsMessage> m = Zeroed(8);
  PutU32(m->GetData(), PutU32(m->GetData(), 0, kImageMissing), imageId);
  return m;
}

std::unique_ptr<WsMessage> MakeFontInfo(std::uint32_t fontId, const std::string& fileName,
                                        const std::string& faceName) {
  // The same 16-bit lengths size the buffer, fill the fields and limit the copies, so the three
  // agree. The names start at offset 12, the face name directly after the file name.
  const std::uint16_t f = std::uint16_t(fileName.size() & 0xFFFF), g = std::uint16_t(faceName.size() & 0xFFFF);
  std::unique_ptr<WsMessage> m = Zeroed(Padded(12 + std::size_t(f) + g));
  std::uint8_t* d = m->GetData();
  std::size_t p = PutU32(d, 0, kFontInfo);
  p = PutU32(d, p, fontId);
  p = PutU16(d, p, f);
  p = PutU16(d, p, g);
  std::memcpy(d + p, fileName.data(), f);
  std::memcpy(d + p + f, faceName.data(), g);
  return m;
}

std::unique_ptr<WsMessage> MakeStateChanged() {
  std::unique_ptr<WsMessage> m = Zeroed(4);
  PutU32(m->GetData(), 0, kStateChanged);
  return m;
}

std::unique_ptr<WsMessage> MakeAppStateWrite(const std::string& storeName, const std::string& state) {
  // No padding here: a 5-byte name and a 2-byte state make 19 bytes, with the name at offset 12
  // and the state at 17.
  std::unique_ptr<WsMessage> m = Zeroed(12 + storeName.size() + state.size());
  std::uint8_t* d = m->GetData();
  std::size_t p = PutU32(d, 0, kAppStateWrite);
  p = PutU32(d, p, std::uint32_t(storeName.size()));
  p = PutU32(d, p, std::uint32_t(state.size()));
  std::memcpy(d + p, storeName.data(), storeName.size());
  std::memcpy(d + p + storeName.size(), state.data(), state.size());
  return m;
}

std::unique_ptr<WsMessage> MakeAppStateRead(const std::string& storeName) {
  std::unique_ptr<WsMessage> m = Zeroed(8 + storeName.size());
  std::uint8_t* d = m->GetData();
  std::size_t p = PutU32(d, 0, kAppStateRead);
  p = PutU32(d, p, std::uint32_t(storeName.size()));
  std::memcpy(d + p, storeName.data(), storeName.size());
  return m;
}

std::unique_ptr<WsMessage> MakeProcessIdentity(const SessionId& id, std::uint32_t clientNumber,
                                               const std::string& peerAddress) {
  // The fixed part is 28 bytes: code 4, session id 16, client number 4, address length 4.
  // ReadBrowserInput relies on this layout and keeps only the low byte of the client number.
  std::unique_ptr<WsMessage> m = Zeroed(28 + peerAddress.size());
  std::uint8_t* d = m->GetData();
  std::size_t p = PutU32(d, 0, kProcessIdentity);
  std::memcpy(d + p, id.data(), id.size());
  p += id.size();
  p = PutU32(d, p, clientNumber);
  p = PutU32(d, p, std::uint32_t(peerAddress.size()));
  std::memcpy(d + p, peerAddress.data(), peerAddress.size());
  return m;
}

bool ReadBrowserInput(const std::uint8_t* data, std::size_t length, BrowserInput& out) {
  if (!data || length < 4) return false;
  // Clears what an earlier message left, so fields that a code doesn't carry read as zero. When
  // false is returned later, out may already hold the new code.
  out = BrowserInput();
  out.code = U32(data);
  const std::uint8_t* f = data + 4;
  const std::size_t rest = length - 4;
  switch (out.code) {
    case kImageRequest:
    case kFontRequest:
      if (rest < 4) return false;
      out.id = U32(f);
      return true;
    case kPointerMove:
    case kPointerDown:
    case kPointerUp:
    case kKeyDown:
      // Longer messages are accepted and the extra bytes ignored.
      if (rest < 4) return false;
      out.a = U16(f);
      out.b = U16(f + 2);
      return true;
    case kRedrawRect:
      if (rest < 8) return false;
      out.a = U16(f);
      out.b = U16(f + 2);
      out.c = U16(f + 4);
      out.d = U16(f + 6);
      return true;
    case kStopDrawStream:
    case kResumeDrawStream: return true;
    case kCharInput:
      if (rest < 2) return false;
      out.a = U16(f);
      return true;
    case kGestureInput:
      if (rest < 12) return false;
      out.a = U16(f);
      out.b = U16(f + 2);
      out.value1 = std::int32_t(U32(f + 4));
      out.value2 = std::int32_t(U32(f + 8));
      return true;
    case kProcessIdentity: {
      if (rest < 24) return false;
      std::memcpy(out.session.data(), f, out.session.size());
      out.clientNumber = std::uint8_t(U32(f + 16) & 0xFF);
      const std::uint32_t n = U32(f + 20);
      // rest is at least 24 here, so the subtraction can't wrap. With 30 bytes after the code, an
      // address of up to 6 bytes passes.
      if (n > rest - 24) return false;
      out.address.assign(reinterpret_cast<const char*>(f + 24), n);
      return true;
    }
    default: return false;
  }
}

}  // namespace WebInterface
