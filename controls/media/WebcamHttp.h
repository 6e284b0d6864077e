// The pieces of the webcam's HTTP client that read or write text of the
// camera: camera URLs with their credentials, the Basic and Digest
// authorization headers, the picture kind of a content type and the reader
// that cuts whole JPEG pictures out of an MJPEG stream. Pure functions and
// one small state machine, so that tests and fuzz targets drive them
// without a network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace KPN {
namespace Controls {
namespace Webcam {

// A camera URL split as RFC 3986 writes it: scheme "://" [userinfo "@"]
// host [":" port] [path ["?" query]]. The user name and password are
// percent-decoded; clean is the URL without the userinfo, the form every
// message shows.
struct CameraUrl {
  bool valid = false;
  bool secure = false;
  std::string scheme;  // lower case
  std::string user, password;
  bool hasCredentials = false;
  std::string host;
  std::string port;
  // Path and query, "/" when the URL has none: the request target and the
  // Digest uri.
  std::string target;
  std::string clean;
};

// Splits the URL; only "http" and "https" are valid schemes. clean is set
// also when the URL is not valid (the URL with what looks like userinfo
// taken out).
CameraUrl ParseCameraUrl(const std::string& url);

// Percent-encodes what RFC 3986 does not allow unencoded in a userinfo part.
std::string EncodeUserInfo(const std::string& text);
std::string DecodePercent(const std::string& text);

// The URL with "user:password@" after its scheme prefix (either encoded);
// false when the URL has neither "http://" nor "https://" (any case).
bool InsertCredentials(const std::string& url, const std::string& user, const std::string& password, std::string& out);

// RFC 4648 Base64 with padding, no line breaks.
std::string Base64(const std::string& bytes);
// The value of the Authorization header.
std::string BasicAuthorization(const std::string& user, const std::string& password);

struct DigestChallenge {
  std::string realm, nonce, qop, opaque, algorithm;
  bool stale = false;
};
// The parameters of a "Digest" WWW-Authenticate value (quoted or token
// values; unknown parameters are skipped). qop is "auth" when the server
// offers it, else what it names.
DigestChallenge ParseDigestChallenge(const std::string& header);
// Whether the value of a WWW-Authenticate header offers the scheme
// ("Basic", "Digest"; case-insensitive).
bool OffersScheme(const std::string& header, const std::string& scheme);
// Lower-case hex of the MD5 digest.
std::string Md5Hex(const std::string& text);
// The value of the Authorization header (RFC 2617, MD5, qop as challenged;
// opaque echoed when the server sent one).
std::string DigestAuthorization(const DigestChallenge& challenge, const std::string& user, const std::string& password,
                                const std::string& method, const std::string& uri, uint32_t nonceCount,
                                const std::string& cnonce);
// Sixteen hex digits of 64 random bits from the system's secure generator.
std::string MakeClientNonce();

// The picture kind of a content type: 1 BMP, 2 JPEG, 3 PNG, 4 MJPEG
// stream, 0 when it names no picture (upper is set to the upper-case type
// for the message). A type without '/' is taken as JPEG.
int ClassifyContentType(const std::string& contentType, std::string& upper);
// The boundary parameter of a multipart content type, without quotes;
// empty when it has none.
std::string MultipartBoundary(const std::string& contentType);

// Cuts one picture after the other out of the bytes of an MJPEG stream.
// Where the stream names its boundary, the parts' headers are read and a
// part's Content-Length, when given, says where its picture ends; without
// one (or without any multipart framing) the JPEG's own segments are
// walked, so that the end marker of a thumbnail inside the picture ends
// nothing. Bytes arrive in pieces of any size.
class MjpegReader {
 public:
  // A piece of the picture in progress (from its start marker on).
  typedef std::function<void(const uint8_t* data, std::size_t size)> Sink;
  enum Result { NeedMore, FrameDone, Failed };

  // boundary: empty when the stream names none; maxFrame: the largest
  // picture taken (a larger one fails the stream).
  MjpegReader(const std::string& boundary, std::size_t maxFrame);

  // Reads from data until a picture ends (consumed then tells how many
  // bytes that took; the rest belongs to what follows) or the bytes are
  // used up. Each piece of the picture goes to sink.
  Result Feed(const uint8_t* data, std::size_t size, std::size_t& consumed, const Sink& sink);
  // The size of the picture in progress or of the one just done.
  std::size_t FrameSize() const { return m_frameSize; }
  const std::string& GetError() const { return m_error; }

 private:
  enum State {
    SeekBoundary,
    PartHeaders,
    PartBody,
    JpegStart,
    JpegMarker,
    JpegLength,
    JpegSkip,
    JpegEntropy,
  };
  // The piece being fed: its bytes, the read position, where the bytes of
  // the picture in progress begin within it, and where they go.
  struct Piece {
    const uint8_t* data;
    std::size_t size;
    std::size_t i;
    std::size_t emitFrom;
    const Sink& sink;
    std::size_t& consumed;
  };
  bool Emit(const uint8_t* data, std::size_t size, const Sink& sink);
  void StartFrame();
  Result Fail(const std::string& why);
  // Hands the picture's bytes up to end to the sink.
  bool Flush(Piece& piece, std::size_t end);
  // The picture ends at end; the reader waits for the next one.
  Result Finish(Piece& piece, std::size_t end);
  // One step in a state: a result ends the feed.
  std::optional<Result> LineByte(Piece& piece);
  void HeaderLine(const std::string& line);
  std::optional<Result> PartStarts(Piece& piece);
  std::optional<Result> PartBodyBytes(Piece& piece);
  std::optional<Result> JpegStartByte(Piece& piece);
  std::optional<Result> JpegMarkerByte(Piece& piece);
  void JpegLengthByte(Piece& piece);
  void JpegSkipBytes(Piece& piece);
  std::optional<Result> JpegEntropyByte(Piece& piece);
  // After a marker with a length: its two length bytes follow.
  void ExpectSegment(uint8_t marker);

  std::string m_boundary;
  std::size_t m_maxFrame;
  State m_state;
  // Partial matches and lines that span pieces.
  std::string m_line;
  long long m_partLength = -1;
  long long m_partLeft = 0;
  std::size_t m_frameSize = 0;
  bool m_frameOpen = false;
  // The JPEG walk.
  int m_startMatched = 0;
  bool m_sawFF = false;
  uint8_t m_lengthBytes[2] = {0, 0};
  int m_lengthRead = 0;
  bool m_afterScan = false;
  std::size_t m_skipLeft = 0;
  std::string m_error;
};

}  // namespace Webcam
}  // namespace Controls
}  // namespace KPN
