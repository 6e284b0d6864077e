// The thread's read inspector: it sees what recv took from a socket before
// the caller does and may keep some or all of it back; a read on another
// thread, or after the inspector ends, is not seen.
#include "platform/wince/ReadInspector.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace {

int g_watched = -1;
std::string g_seen;

// Hands on the bytes before the first '!' of the watched socket; none when
// it comes first.
long KeepFromMark(int socket, bool tls, void* buffer, long size) {
  if (socket != g_watched || tls) return size;
  g_seen.append(static_cast<const char*>(buffer), std::size_t(size));
  const void* mark = std::memchr(buffer, '!', std::size_t(size));
  if (!mark) return size;
  const long before = long(static_cast<const char*>(mark) - static_cast<const char*>(buffer));
  return before > 0 ? before : -1;
}

class ReadInspector : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds));
    g_watched = fds[0];
    g_seen.clear();
  }
  void TearDown() override {
    wince::SetReadInspector(nullptr);
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void Send(const std::string& text) { ASSERT_EQ(ssize_t(text.size()), ::send(fds[1], text.data(), text.size(), 0)); }
  // What one recv of the watched socket gives: its bytes, or "EAGAIN".
  std::string Read() {
    char buffer[64];
    const ssize_t n = ::recv(fds[0], buffer, sizeof buffer, 0);
    if (n < 0) return errno == EAGAIN ? "EAGAIN" : "error";
    return std::string(buffer, std::size_t(n));
  }
  int fds[2];
};

TEST_F(ReadInspector, TheThreadsInspectorSeesAndKeepsBack) {
  wince::SetReadInspector(&KeepFromMark);
  const struct {
    const char* sent;
    const char* read;
  } cases[] = {
      {"plain", "plain"},
      {"before!after", "before"},
      {"!held", "EAGAIN"},
  };
  for (const auto& c : cases) {
    g_seen.clear();
    Send(c.sent);
    EXPECT_EQ(c.read, Read()) << c.sent;
    EXPECT_EQ(c.sent, g_seen) << c.sent;
  }
  // A peek is handed on as it is and not inspected.
  g_seen.clear();
  Send("!peek");
  char buffer[16];
  EXPECT_EQ(5, ::recv(fds[0], buffer, sizeof buffer, MSG_PEEK));
  EXPECT_EQ("", g_seen);
}

TEST_F(ReadInspector, OtherThreadsAndAnEndedInspectorSeeNothing) {
  wince::SetReadInspector(&KeepFromMark);
  Send("!other");
  std::string other;
  std::thread reader([&] { other = Read(); });
  reader.join();
  EXPECT_EQ("!other", other);
  EXPECT_EQ("", g_seen);
  wince::SetReadInspector(nullptr);
  Send("!ended");
  EXPECT_EQ("!ended", Read());
  EXPECT_EQ("", g_seen);
}

}  // namespace
