// The HTTP helpers: content types, percent escapes, cookies, addresses, and
// the close reason's text.
#include "web/server/CloseReason.h"
#include "web/server/HttpHelpers.h"
#include "web/server/LwsServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

using namespace WebInterface;

// The lookup is case-sensitive and goes by the last extension of the last path part: ".JS" falls
// back to text/plain while ".js" does not, ".tar.gz" is judged by "gz", and the dot in
// "/data.old/readme" belongs to a directory and does not count.
TEST(HttpHelpers, ContentTypeByExtension) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/app/main.JS", "text/plain"},
      {"/data.old/readme", "text/plain"},
      {"/logo.png", "image/png"},
      {"/photo.jpg", "image/jpg"},
      {"/icon.svg", "image/svg+xml"},
      {"/a.gif", "image/gif"},
      {"/s.css", "text/css"},
      {"/m.js", "application/javascript"},
      {"/x.appcache", "text/cache-manifest"},
      {"/README", "text/plain"},
      {"/archive.tar.gz", "text/plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.type, GetMimeType(c.path)) << c.path;
}

// A plus sign stays a plus sign. A percent sign with nothing after it is dropped, so "100%" gives
// "100". If the first digit after it is not hexadecimal the whole result is empty, even the "x"
// already read in "x%g1", whereas "%4g" keeps its one good digit and gives the byte 0x04.
TEST(HttpHelpers, PercentEscapes) {
  const struct {
    const char* in;
    std::string out;
  } cases[] = {
      {"a%20b", "a b"}, {"100%", "100"},    {"%zz", ""},  {"x%g1", ""}, {"%4g", std::string(1, '\x04')},
      {"a+b", "a+b"},   {"%41%42c", "ABc"}, {"a%4", "a"}, {"", ""},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(c.out, UrlDecode(text)) << c.in;
    // The argument is taken by reference and used up, so a caller that still needs the escaped
    // text has to copy it first.
    EXPECT_TRUE(text.empty()) << c.in;
  }
}

// Names must match in full, so neither SIDX nor XSID answers for SID. Spaces around name and value
// are dropped, a name without an equals sign counts as found, and further equals signs vanish from
// the value: "a=b=c" gives "bc".
TEST(HttpHelpers, CookieValues) {
  const struct {
    const char* header;
    const char* name;
    bool found;
    const char* value;
  } cases[] = {
      {"theme=dark; SID=1234", "SID", true, "1234"},
      {"theme=dark; SID=1234;", "SID", true, "1234"},
      {"SID", "SID", true, ""},
      {"a=b=c", "a", true, "bc"},
      {" SID = 42 ", "SID", true, "42"},
      {"SIDX=1; XSID=2", "SID", false, ""},
      {"", "SID", false, ""},
  };
  for (const auto& c : cases) {
    // The preset text shows that a failed search leaves the caller's variable as it was.
    std::string value = "unchanged";
    EXPECT_EQ(c.found, FindCookieValue(c.header, c.name, value)) << c.header;
    EXPECT_EQ(c.found ? std::string(c.value) : std::string("unchanged"), value) << c.header;
  }
}

// 6 shifted left by 20 is 6 * 1048576 = 6291456.
TEST(HttpHelpers, MegabytesAreShiftedBy20Bits) { EXPECT_EQ(6291456u, MegabytesToBytes(6)); }

// A connected pair over the loopback of the family: the server side's peer
// address and the client side's own address are what the helpers print.
struct LoopbackPair {
  // -1 marks a descriptor that was not opened; the destructor and the IPv6 test both rely on it.
  int listener = -1, client = -1, accepted = -1;
  explicit LoopbackPair(bool ipv6Listener, const char* connectTo) {
    listener = socket(ipv6Listener ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    sockaddr_storage address;
    // Zeroing also leaves the port at 0, which lets the system choose a free one at bind, so
    // parallel test runs do not collide.
    std::memset(&address, 0, sizeof address);
    socklen_t length;
    if (ipv6Listener) {
      const int off = 0;
      // This has to come before bind. With the option off, the IPv6 listener accepts IPv4 clients
      // too, which the mapped address test needs.
      setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
      auto* a = reinterpret_cast<sockaddr_in6*>(&address);
      a->sin6_family = AF_INET6;
      a->sin6_addr = in6addr_any;
      length = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&address);
      a->sin_family = AF_INET;
      a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof *a;
    }
    bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener, 1);
    // Reads back the port the system chose; the client cannot connect without it.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const uint16_t port = ipv6Listener ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // A colon appears only in IPv6 literals here, so it picks the client's family independently of
    // the listener's.
    if (std::strchr(connectTo, ':')) {
      sockaddr_in6 to;
      std::memset(&to, 0, sizeof to);
      to.sin6_family = AF_INET6;
      inet_pton(AF_INET6, connectTo, &to.sin6_addr);
      to.sin6_port = htons(port);
      client = socket(AF_INET6, SOCK_STREAM, 0);
      connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to);
    } else {
      sockaddr_in to;
      std::memset(&to, 0, sizeof to);
      to.sin_family = AF_INET;
      inet_pton(AF_INET, connectTo, &to.sin_addr);
      to.sin_port = htons(port);
      client = socket(AF_INET, SOCK_STREAM, 0);
      connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // One thread can play both sides because the kernel completes the handshake from the listen
    // backlog: connect returns before accept is called.
    accepted = accept(listener, nullptr, nullptr);
  }
  ~LoopbackPair() {
    for (int fd : {listener, client, accepted})
      if (fd >= 0) close(fd);
  }
};

TEST(HttpHelpers, PeerAddressesOfEveryFamily) {
  EXPECT_EQ("UNKNOWN", GetPeerAddress(-1));
  {
    // Each pair lives in its own block, so its sockets are closed before the next pair is opened.
    LoopbackPair pair(false, "127.0.0.1");
    EXPECT_EQ("127.0.0.1", GetPeerAddress(pair.accepted));
    EXPECT_EQ("127.0.0.1", GetLocalAddress(pair.accepted));
  }
  {
    // An IPv4 peer of a dual-stack listener arrives as ::ffff:127.0.0.1.
    LoopbackPair pair(true, "127.0.0.1");
    EXPECT_EQ("127.0.0.1", GetPeerAddress(pair.accepted));
    EXPECT_EQ("127.0.0.1", GetLocalAddress(pair.accepted));
  }
  {
    LoopbackPair pair(true, "::1");
    // On a machine without IPv6 the socket calls fail and accepted stays -1, so the checks are
    // skipped.
    if (pair.accepted >= 0) {
      EXPECT_EQ("::1", GetPeerAddress(pair.accepted));
      // The local address carries brackets, as an IPv6 host in a URL must, while the peer address
      // is printed bare.
      EXPECT_EQ("[::1]", GetLocalAddress(pair.accepted));
    }
  }
}

TEST(RedirectHost, HostHeaderOnlyWhenItIsAHostOrBracketedLiteral) {
  // Its accepted socket supplies the fallback: whenever the header is turned down, the answer is
  // the local address of this connection, 127.0.0.1.
  LoopbackPair pair(false, "127.0.0.1");
  const struct {
    const char* header;
    const char* host;
  } cases[] = {
      {"panel.local", "panel.local"},
      {"panel.local:8080", "panel.local"},
      {"10.0.0.7:80", "10.0.0.7"},
      {"[fe80::1]", "[fe80::1]"},
      {"[::1]:8443", "[::1]"},
      {"", "127.0.0.1"},
      {"evil.example/path", "127.0.0.1"},
      {"a b", "127.0.0.1"},
      {"host:port", "127.0.0.1"},
      {"-bad.example", "127.0.0.1"},
      {"[::1", "127.0.0.1"},
      {"[zz::1]", "127.0.0.1"},
      {"x\r\nSet-Cookie: a=b", "127.0.0.1"},
  };
  // A port is cut off, but only a numeric one: "panel.local:8080" gives "panel.local", while
  // "host:port" is turned down. Brackets must close and hold a valid IPv6 literal. A path, a
  // space, a leading hyphen or a line break rejects the whole header instead of being trimmed, so
  // none of it reaches the redirect.
  for (const auto& c : cases) EXPECT_EQ(c.host, RedirectHost(c.header, pair.accepted)) << c.header;
}

TEST(CloseReason, TextIsCutToWhatACloseFrameHolds) {
  // One byte more than the expected 123, so the cut seen below cannot come from the buffer's size.
  // A WebSocket control frame carries at most 125 bytes, and the close code takes 2 of them.
  char buffer[124];
  const CloseReason longReason(4001, std::string(200, 'x'));
  EXPECT_EQ(123u, longReason.WriteText(buffer, sizeof buffer));
  EXPECT_EQ(std::string(123, 'x'), std::string(buffer, 123));
  const CloseReason empty(4002);
  EXPECT_EQ(0u, empty.WriteText(buffer, sizeof buffer));
  EXPECT_EQ(4002, empty.GetCode());
  const CloseReason small(1000, "bye");
  // The buffer's size limits the text as well, and no byte is kept back for a terminator: two
  // bytes of room take "by".
  EXPECT_EQ(2u, small.WriteText(buffer, 2));
}

}  // namespace
