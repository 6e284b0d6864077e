// Feeds arbitrary bytes through what the webcam's HTTP client reads from a
// camera: the answer's head as Beast parses it, its authentication
// challenge and content type, and the MJPEG stream reader in pieces of a
// size the first byte picks. Also the camera URL and its credentials.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include <boost/beast/http.hpp>

#include "controls/media/WebcamHttp.h"

using namespace KPN::Controls::Webcam;
namespace http = boost::beast::http;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Stream(const std::string& boundary, const uint8_t* data, std::size_t size, std::size_t piece) {
  const std::size_t cap = 4096;
  MjpegReader reader(boundary, cap);
  std::size_t at = 0;
  while (at < size) {
    const std::size_t n = std::min(piece, size - at);
    std::size_t consumed = 0, emitted = 0;
    const MjpegReader::Result r =
        reader.Feed(data + at, n, consumed, [&](const uint8_t*, std::size_t k) { emitted += k; });
    if (r == MjpegReader::Failed) return;
    Check(consumed <= n && reader.FrameSize() <= cap);
    // A piece is used up unless a picture ended in it.
    Check(r == MjpegReader::FrameDone || consumed == n);
    at += consumed == 0 && r != MjpegReader::FrameDone ? n : consumed;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t selector = data[0];
  const std::size_t piece = 1 + data[1] % 64;
  data += 2;
  size -= 2;
  const std::string text(reinterpret_cast<const char*>(data), size);
  switch (selector % 4) {
    case 0: Stream(selector & 4 ? "" : "frame", data, size, piece); break;
    case 1: {
      const DigestChallenge c = ParseDigestChallenge(text);
      OffersScheme(text, "Basic");
      DigestAuthorization(c, "u", "p", "GET", "/", 1, "00");
      break;
    }
    case 2: {
      const CameraUrl url = ParseCameraUrl(text);
      Check(url.clean.size() <= text.size());
      std::string out, upper;
      InsertCredentials(text, url.user, url.password, out);
      ClassifyContentType(text, upper);
      MultipartBoundary(text);
      break;
    }
    default: {
      // A whole answer: head, challenge, type, and the body as a stream.
      http::response_parser<http::buffer_body> parser;
      parser.header_limit(16 * 1024);
      parser.body_limit((std::numeric_limits<std::uint64_t>::max)());
      parser.eager(true);
      boost::beast::error_code ec;
      char body[512];
      std::size_t at = 0;
      std::string bodyBytes;
      while (at < size && !ec) {
        parser.get().body().data = body;
        parser.get().body().size = sizeof body;
        const std::size_t used = parser.put(boost::asio::buffer(data + at, size - at), ec);
        if (ec == http::error::need_buffer) ec = {};
        bodyBytes.append(body, sizeof body - parser.get().body().size);
        if (used == 0 && !ec) break;
        at += used;
      }
      if (!parser.is_header_done()) break;
      const std::string challenge(parser.get()[http::field::www_authenticate]);
      ParseDigestChallenge(challenge);
      std::string upper;
      const std::string type(parser.get()[http::field::content_type]);
      if (ClassifyContentType(type, upper) == 4)
        Stream(MultipartBoundary(type), reinterpret_cast<const uint8_t*>(bodyBytes.data()), bodyBytes.size(), piece);
      break;
    }
  }
  return 0;
}
