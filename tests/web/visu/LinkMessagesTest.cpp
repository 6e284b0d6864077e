// The messages of the web visualisation link, byte for byte, and the reader
// of what the browser sends.
#include "web/links/WsMessage.h"
#include "web/visu/LinkMessages.h"
#include "web/visu/LogPort.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace WebInterface;

// A null message is reported and gives an empty vector, so the caller's size check fails without
// reading through the pointer.
std::vector<std::uint8_t> Bytes(const std::unique_ptr<WsMessage>& m) {
  EXPECT_TRUE(m && m->IsBinary());
  return m ? std::vector<std::uint8_t>(m->GetData(), m->GetData() + m->GetLength()) : std::vector<std::uint8_t>();
}

TEST(LinkMessages, SizesAndPadding) {
  const std::vector<std::uint8_t> font = Bytes(MakeFontInfo(3, "arial.ttf", "arial"));
  // 12 bytes of head, 9 + 5 characters without terminators, and 2 bytes of padding: 26 becomes 28.
  ASSERT_EQ(28u, font.size());
  EXPECT_EQ((std::vector<std::uint8_t>{14, 0, 0, 0, 3, 0, 0, 0, 9, 0, 5, 0}),
            std::vector<std::uint8_t>(font.begin(), font.begin() + 12));
  EXPECT_EQ("arial.ttfarial", std::string(font.begin() + 12, font.begin() + 26));
  const struct {
    std::uint32_t n;
    std::size_t size;
  } images[] = {{0, 12}, {1, 16}, {4, 16}, {5, 20}};
  for (const auto& i : images) {
    const std::vector<std::uint8_t> m = Bytes(MakeImageData(7, i.n));
    EXPECT_EQ(i.size, m.size()) << i.n;
    EXPECT_EQ(i.n, m[8]);
  }
  EXPECT_EQ((std::vector<std::uint8_t>{16, 0, 0, 0}), Bytes(MakeStateChanged()));
  EXPECT_EQ((std::vector<std::uint8_t>{21, 0, 0, 0, 9, 0, 0, 0}), Bytes(MakeImageMissing(9)));
  // The texts of the application state are not padded: two characters after 8 bytes make a message
  // of 10.
  EXPECT_EQ((std::vector<std::uint8_t>{23, 0, 0, 0, 2, 0, 0, 0, 'a', 's'}), Bytes(MakeAppStateRead("as")));
  EXPECT_EQ((std::vector<std::uint8_t>{22, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'k', 'x', '=', '1'}),
            Bytes(MakeAppStateWrite("k", "x=1")));
}

TEST(LinkMessages, ProcessIdentityRoundTripKeepsTheLowByte) {
  SessionId id;
  for (std::size_t i = 0; i < id.size(); ++i) id[i] = std::uint8_t(i + 1);
  // 263 is 0x107 and the message has one byte for the client number, so 7 comes back.
  const std::vector<std::uint8_t> m = Bytes(MakeProcessIdentity(id, 263, "10.0.0.1"));
  ASSERT_EQ(28u + 8, m.size());
  BrowserInput in;
  ASSERT_TRUE(ReadBrowserInput(m.data(), m.size(), in));
  EXPECT_EQ(kProcessIdentity, in.code);
  EXPECT_EQ(7, in.clientNumber);
  EXPECT_EQ(id, in.session);
  EXPECT_EQ("10.0.0.1", in.address);
  // An address count beyond the message is a short message.
  EXPECT_FALSE(ReadBrowserInput(m.data(), m.size() - 1, in));
}

TEST(LinkMessages, BrowserInputShortAndUnknownAreIgnored) {
  // Each code has its own least length: 11 and 24 need both 16-bit values, 19 only one and 17
  // none. A message one byte short is refused as a whole, never read in part.
  const struct {
    std::vector<std::uint8_t> bytes;
    bool read;
    std::uint32_t code;
    std::uint16_t a, b;
  } cases[] = {
      {{11, 0, 0, 0, 10, 0, 20, 0}, true, 11, 10, 20},
      {{11, 0, 0, 0, 10, 0, 20}, false, 0, 0, 0},
      {{24, 0, 0, 0, 13, 0, 28, 0}, true, 24, 13, 28},
      {{19, 0, 0, 0, 0x41, 0}, true, 19, 0x41, 0},
      {{19, 0, 0, 0, 0x41}, false, 0, 0, 0},
      {{17, 0, 0, 0}, true, 17, 0, 0},
      {{13, 0, 0, 0, 1, 0, 2, 0, 3, 0}, false, 0, 0, 0},
      {{5, 0, 0, 0, 1, 0, 2, 0}, false, 0, 0, 0},
      {{3, 0, 0, 0, 1, 0, 2, 0}, false, 0, 0, 0},
      {{26, 0, 0, 0}, false, 0, 0, 0},
      {{2, 0, 0}, false, 0, 0, 0},
      {{}, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh object for each row: values that a message does not carry, such as b for code 19,
    // are expected to be 0 and must not come from the row before.
    BrowserInput in;
    EXPECT_EQ(c.read, ReadBrowserInput(c.bytes.data(), c.bytes.size(), in)) << c.bytes.size();
    if (!c.read) continue;
    EXPECT_EQ(c.code, in.code);
    EXPECT_EQ(c.a, in.a);
    EXPECT_EQ(c.b, in.b);
  }
  const std::vector<std::uint8_t> gesture{20, 0, 0, 0, 5, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0};
  BrowserInput in;
  ASSERT_TRUE(ReadBrowserInput(gesture.data(), gesture.size(), in));
  // The two trailing values are signed 32-bit numbers, unlike the unsigned 16-bit pair before
  // them, so four bytes of 0xFF read as -1.
  EXPECT_EQ(-1, in.value1);
  EXPECT_EQ(2, in.value2);
}

TEST(LogPort, StepsCyclePerClient) {
  const std::string line = "-project p -dbglogpath \"tcpserver:5000\" -web 1";
  std::vector<int> ports;
  // Client 2 gets 5000 + 2 * 5 + 1 to + 5, then starts again at 5011. The step is remembered
  // between calls, not in the line, so an earlier test that uses client 2 or 1 would shift the
  // ports expected here.
  for (int i = 0; i < 6; ++i) {
    std::string copy = line;
    ports.push_back(RewriteLogPort(copy, 2));
    EXPECT_EQ("-project p -dbglogpath \"tcpserver:" + std::to_string(ports.back()) + "\" -web 1", copy);
  }
  EXPECT_EQ((std::vector<int>{5011, 5012, 5013, 5014, 5015, 5011}), ports);
  std::string other = line;
  EXPECT_EQ(5006, RewriteLogPort(other, 1));
}

TEST(LogPort, LinesWithoutAUsablePortStayAsTheyAre) {
  // No option, no closing quote, and port numbers beyond the range on either side: each gives 0
  // and leaves the line untouched.
  const char* unchanged[] = {
      "-project p",
      "-dbglogpath \"tcpserver:5000",
      "-dbglogpath \"tcpserver:70000\"",
      "-dbglogpath \"tcpserver:-3\"",
  };
  for (const char* text : unchanged) {
    std::string line = text;
    EXPECT_EQ(0, RewriteLogPort(line, 9)) << text;
    EXPECT_EQ(text, line);
  }
  // Text that is no number counts as port 0 and is still rewritten: 0 + 3 * 5 + 1 = 16.
  std::string letters = "-dbglogpath \"tcpserver:x\"";
  EXPECT_EQ(3 * 5 + 1, RewriteLogPort(letters, 3));
  EXPECT_EQ("-dbglogpath \"tcpserver:16\"", letters);
}

TEST(LogPort, ExitCodeCloseReason) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{3, "3"}, {-1, "-1"}, {259, "259"}};
  for (const auto& c : cases) {
    ExitCodeCloseReason reason(c.code);
    char buffer[124];
    EXPECT_EQ(4002, reason.GetCode());
    // WriteText returns the length, and the string is built from that, so the buffer needs no
    // terminator. Both arguments are evaluated before the constructor reads the buffer.
    EXPECT_EQ(c.text, std::string(buffer, reason.WriteText(buffer, sizeof buffer)));
  }
}

}  // namespace
