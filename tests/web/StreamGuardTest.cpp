// The guard in front of the web library's reads, as a table of byte
// streams: each is fed whole, in pieces of a few bytes and byte by byte,
// and every way must agree on the fault found. Fed whole, the bytes handed
// on are all of them, or those before the head or frame at fault; in
// pieces, the pieces before the one where the fault shows were handed on
// already, and nothing of that piece is.
#include "web/server/StreamGuard.h"

#include "RawSocket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using WebInterface::StreamGuard;
typedef StreamGuard::Verdict Verdict;

// What one run leaves behind: the final verdict, the sum of bytes handed on over all pieces, and
// whether the guard still follows the stream.
struct Outcome {
  Verdict verdict;
  std::size_t passed;
  bool following;
};

// A piece size of 0 feeds everything in one call; otherwise the last piece may be shorter.
Outcome Feed(const std::string& bytes, std::size_t piece, std::size_t maxHead, std::size_t maxFields) {
  StreamGuard guard(maxHead, maxFields);
  std::size_t passed = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t size = piece ? std::min(piece, bytes.size() - at) : bytes.size();
    const std::size_t n = guard.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), size);
    EXPECT_LE(n, size);
    passed += n;
    // Once a fault is found nothing more passes.
    if (n < size) {
      // A short count is allowed only together with a fault, so the guard may not hold bytes back
      // without giving a verdict.
      EXPECT_NE(Verdict::kNone, guard.GetVerdict());
    }
    // Moves on by the whole piece even when less of it passed. Held bytes are not offered again,
    // and feeding goes on after a fault, so a later piece that got through would show in the sum.
    at += size;
  }
  return Outcome{guard.GetVerdict(), passed, guard.IsFollowing()};
}

const std::string kGet = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
// Has four header lines, just as many as the table below allows. One more would make each case
// built on it fail as a head too large before any frame is reached.
const std::string kUpgrade =
    "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// The length is a text of its own, so a case can announce one that does not match the body.
std::string Post(const std::string& body, const std::string& length) {
  return "POST /API HTTP/1.1\r\nHost: a\r\nContent-Length: " + length + "\r\n\r\n" + body;
}
std::string Post(const std::string& body) { return Post(body, std::to_string(body.size())); }
// The result is exactly size bytes long, line ends included. The fixed parts take 19 + 4 bytes, so
// size must be at least 23; below that the unsigned subtraction wraps around.
std::string Head(std::size_t size) {
  std::string head = "GET / HTTP/1.1\r\nX: ";
  head += std::string(size - head.size() - 4, 'x');
  return head + "\r\n\r\n";
}
// The payload length picks the form of the length field: up to 125 in seven bits, up to 65535 in
// 16 bits, and 64 bits beyond.
std::string Frame(std::uint8_t opcode, std::size_t length, bool masked = true) {
  return WebTest::WsFrame(opcode, std::string(length, 'p'), masked);
}

TEST(StreamGuard, StreamsAsATableOfCases) {
  const std::size_t kMax = 256;
  // Where following is false the guard has stopped interpreting the stream: the verdict stays
  // kNone and every byte passes. A fault does not clear it, so it is true in each of the fault
  // cases.
  const struct {
    const char* name;
    std::string bytes;
    Verdict verdict;
    std::size_t passed;  // npos: all
    bool following;
  } cases[] = {
      {"one GET", kGet, Verdict::kNone, std::string::npos, true},
      {"pipelined GETs", kGet + kGet + kGet, Verdict::kNone, std::string::npos, true},
      {"leading empty lines", "\r\n\r\n" + kGet, Verdict::kNone, std::string::npos, true},
      {"bare line feeds", "GET / HTTP/1.1\nHost: a\n\n" + kGet, Verdict::kNone, std::string::npos, true},
      {"a head at the limit", Head(kMax), Verdict::kNone, std::string::npos, true},
      {"a head one over", Head(kMax + 1), Verdict::kHeadTooLarge, 0, true},
      {"a GET, then a head over", kGet + Head(kMax + 1), Verdict::kHeadTooLarge, kGet.size(), true},
      {"a head that never ends", "GET / HTTP/1.1\r\nX: " + std::string(1000, 'x'), Verdict::kHeadTooLarge, 0, true},
      {"four header lines", "GET / HTTP/1.1\r\na:\r\nb:\r\nc:\r\nd:\r\n\r\n", Verdict::kNone, std::string::npos, true},
      {"five header lines", kGet + "GET / HTTP/1.1\r\na:\r\nb:\r\nc:\r\nd:\r\ne:\r\n\r\n", Verdict::kHeadTooLarge,
       kGet.size(), true},
      // A body is skipped, even one that looks like a head too large.
      {"a POST, then a GET", Post("{}") + kGet, Verdict::kNone, std::string::npos, true},
      {"a body like a long head", Post(std::string(1000, '\n')) + kGet, Verdict::kNone, std::string::npos, true},
      {"a body over a 64-bit-wide length", Post("", "18446744073709551615"), Verdict::kNone, std::string::npos, false},
      {"a chunked body is left alone", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(1000, 'x'),
       Verdict::kNone, std::string::npos, false},
      {"two lengths that differ", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", Verdict::kNone,
       std::string::npos, false},
      {"an upgrade to something else", "GET / HTTP/1.1\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n", Verdict::kNone,
       std::string::npos, false},
      // Frames after an upgrade.
      {"masked frames of 7, 16 and 64-bit lengths",
       kUpgrade + Frame(0x2, 5) + Frame(0x2, 300) + Frame(0x2, 70000) + Frame(0x9, 125) + Frame(0x8, 2), Verdict::kNone,
       std::string::npos, true},
      {"a payload like an unmasked frame", kUpgrade + WebTest::WsFrame(0x2, std::string(40, '\x02')), Verdict::kNone,
       std::string::npos, true},
      {"an unmasked frame", kUpgrade + Frame(0x2, 5, false), Verdict::kProtocolError, kUpgrade.size(), true},
      {"an unmasked frame after a good one", kUpgrade + Frame(0x2, 300) + Frame(0x2, 5, false), Verdict::kProtocolError,
       kUpgrade.size() + Frame(0x2, 300).size(), true},
      {"a 126-byte ping", kUpgrade + Frame(0x9, 126), Verdict::kProtocolError, kUpgrade.size(), true},
      {"a 200-byte pong", kUpgrade + Frame(0xa, 200), Verdict::kProtocolError, kUpgrade.size(), true},
      {"a 70000-byte close", kUpgrade + Frame(0x8, 70000), Verdict::kProtocolError, kUpgrade.size(), true},
      {"a 200-byte binary frame", kUpgrade + Frame(0x2, 200), Verdict::kNone, std::string::npos, true},
  };
  for (const auto& c : cases) {
    const std::size_t passed = c.passed == std::string::npos ? c.bytes.size() : c.passed;
    // Whole, in sevens and single bytes, so that heads, length fields and masks are also split in
    // the middle.
    for (std::size_t piece : {std::size_t(0), std::size_t(7), std::size_t(1)}) {
      const Outcome outcome = Feed(c.bytes, piece, kMax, 4);
      EXPECT_EQ(c.verdict, outcome.verdict) << c.name << " in pieces of " << piece;
      // The exact count is required when nothing is at fault or when all bytes come at once. In
      // pieces, the start of a bad head or frame may have passed before the fault could be seen,
      // so only bounds are checked.
      if (piece == 0 || c.verdict == Verdict::kNone) {
        EXPECT_EQ(passed, outcome.passed) << c.name << " in pieces of " << piece;
      } else {
        EXPECT_LE(passed, outcome.passed) << c.name << " in pieces of " << piece;
        // At least one byte must have been held back.
        EXPECT_LT(outcome.passed, c.bytes.size()) << c.name << " in pieces of " << piece;
        // Pieces pass whole until the fault, which gives a multiple of the piece size. The other
        // alternative covers a piece that holds both the end of the good bytes and the fault: the
        // upgrade request is 143 bytes long, three bytes into the 21st piece of seven.
        EXPECT_TRUE(outcome.passed == passed || outcome.passed % piece == 0) << c.name << " in pieces of " << piece;
      }
      EXPECT_EQ(c.following, outcome.following) << c.name << " in pieces of " << piece;
    }
  }
}

// After a fault every further byte is held, whatever it is.
TEST(StreamGuard, NothingPassesAfterAFault) {
  StreamGuard guard(256, 4);
  const std::string bytes = kUpgrade + Frame(0x2, 5, false);
  // Good and bad bytes arrive in one call, and the count ends exactly where the unmasked frame
  // begins.
  EXPECT_EQ(kUpgrade.size(), guard.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  // This request would pass on a fresh guard. Here none of it does, and the verdict remains that
  // of the first fault.
  EXPECT_EQ(0u, guard.Feed(reinterpret_cast<const std::uint8_t*>(kGet.data()), kGet.size()));
  EXPECT_EQ(Verdict::kProtocolError, guard.GetVerdict());
}

}  // namespace
