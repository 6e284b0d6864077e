// The link layer: WebSocket frames and their flags, reassembly of received
// frames, time-outs, TCP links against a loopback peer, link connections.
#include "web/links/LinkConnection.h"
#include "web/links/TcpTransportHandler.h"
#include "web/links/WsProtocolHandler.h"
#include "web/server/LwsServer.h"

#include "platform/wince/Time.h"

#include <gtest/gtest.h>

#include <libwebsockets.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace WebInterface;

// Checks the link layer at three depths: WsProtocolHandler with its libwebsockets calls
// overridden, the TransportHandler base through a subclass that only records, and the TCP
// transport over a loopback socket. A WebSocket message goes in through Send, waits in the
// handler's queue and leaves in Flush as calls of WriteFrame, which RecordingWs stores for
// comparison. Nothing moves before AttachWsi has named a connection. The pointer here is a made-up
// address for that purpose: RecordingWs's overrides never touch it, and it must not be
// dereferenced. Time-outs are reached by shifting the tick clock, not by sleeping.
lws* const kSomeConnection = reinterpret_cast<lws*>(0x10);

// A WebSocket transport whose libwebsockets calls are recorded.
class RecordingWs : public WsProtocolHandler {
 public:
  struct Frame {
    std::vector<unsigned char> bytes;
    int flags;
  };
  // The base gets the raw pointer, so the vector must outlive the handler and must not be resized.
  RecordingWs(std::vector<unsigned char>& buffer, std::uint32_t fragmentSize)
      : WsProtocolHandler(80, buffer.data(), fragmentSize) {}
  std::vector<Frame> frames;
  int asked = 0;
  // Stays 0 until a reason is handed over.
  int handedCode = 0;
  int acceptOnly = -1;  // >= 0: the next write takes only that many bytes

 protected:
  // Keeps the bytes taken with their flags and returns their count; a count below length makes
  // Flush offer the rest again. acceptOnly works for one write and then resets itself to -1. It
  // must not exceed length, because the copy runs to data + taken.
  int WriteFrame(unsigned char* data, std::size_t length, int flags) override {
    std::size_t taken = length;
    if (acceptOnly >= 0) {
      taken = std::size_t(acceptOnly);
      acceptOnly = -1;
    }
    frames.push_back(Frame{std::vector<unsigned char>(data, data + taken), flags});
    return int(taken);
  }
  // Reports nothing held back in the library; under that answer a single Flush sends all fragments
  // of a message.
  bool IsPartialBuffered() override { return false; }
  void AskWritable() override { ++asked; }
  void HandOverCloseReason(const CloseReason& reason) override { handedCode = reason.GetCode(); }
};

// Byte i holds i * 7 cut to eight bits: 0, 7, 14, up to 252 at index 36, then 3 at index 37. The
// pattern repeats only after 256 bytes, so a byte lost or shifted inside a fragment shows in a
// comparison. Length 0 gives a message without data.
std::unique_ptr<WsMessage> Numbered(std::uint32_t length, std::uint32_t opcode = WsMessage::kBinary) {
  std::unique_ptr<WsMessage> message(new WsMessage(length, opcode));
  for (std::uint32_t i = 0; i < length; ++i) message->GetData()[i] = std::uint8_t(i * 7);
  return message;
}

class WsFrames : public ::testing::Test {
 protected:
  // Declared before ws, since members are built in order and ws takes this buffer's address. The
  // padding comes on top of the 4096 bytes of one fragment, because lws_write needs writable room
  // in front of the payload.
  std::vector<unsigned char> buffer = std::vector<unsigned char>(LwsServer::kWritePadding + 4096);
  RecordingWs ws{buffer, 4096};
  LinkConnection owner;
  void SetUp() override { ws.AttachWsi(owner, kSomeConnection); }
};

// With 4096 bytes per fragment, 10000 bytes become 4096 + 4096 + 1808. Only the first frame names
// the kind of message, the later ones are continuations, and every frame but the last carries
// NO_FIN.
TEST_F(WsFrames, ALongMessageGoesOutInFragmentsWithTheirFlags) {
  ws.Send(Numbered(10000));
  // Checked before Flush: queuing asks for the writeable callback once, although three fragments
  // will follow.
  EXPECT_EQ(1, ws.asked);
  EXPECT_TRUE(ws.Flush());
  ASSERT_EQ(3u, ws.frames.size());
  const int expectedFlags[] = {LWS_WRITE_BINARY | LWS_WRITE_NO_FIN, LWS_WRITE_CONTINUATION | LWS_WRITE_NO_FIN,
                               LWS_WRITE_CONTINUATION};
  const std::size_t expectedLengths[] = {4096, 4096, 1808};
  std::vector<unsigned char> joined;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(expectedLengths[i], ws.frames[i].bytes.size()) << i;
    EXPECT_EQ(expectedFlags[i], ws.frames[i].flags) << i;
    joined.insert(joined.end(), ws.frames[i].bytes.begin(), ws.frames[i].bytes.end());
  }
  // The message sent was moved into the handler, so an equal one is built to compare with.
  const std::unique_ptr<WsMessage> sent = Numbered(10000);
  EXPECT_EQ(std::vector<unsigned char>(sent->GetData(), sent->GetData() + 10000), joined);
  EXPECT_FALSE(ws.HasPending());
}

// The fragment size is an inclusive limit: 4096 bytes fit one frame, 4097 need a second one for a
// single byte. A kPong message goes out with the text flag, not as a WebSocket control frame.
TEST_F(WsFrames, FrameCountsAndKindsByLengthAndOpcode) {
  const struct {
    std::uint32_t length;
    std::uint32_t opcode;
    std::vector<int> flags;
  } cases[] = {
      {4096, WsMessage::kBinary, {LWS_WRITE_BINARY}},
      {4097, WsMessage::kBinary, {LWS_WRITE_BINARY | LWS_WRITE_NO_FIN, LWS_WRITE_CONTINUATION}},
      {4, WsMessage::kText, {LWS_WRITE_TEXT}},
      {4, WsMessage::kPong, {LWS_WRITE_TEXT}},
      {0, WsMessage::kBinary, {LWS_WRITE_BINARY}},
  };
  for (const auto& c : cases) {
    // All cases share one handler, so the frames of the case before must go first.
    ws.frames.clear();
    ws.Send(Numbered(c.length, c.opcode));
    EXPECT_TRUE(ws.Flush());
    std::vector<int> flags;
    for (const auto& frame : ws.frames) flags.push_back(frame.flags);
    EXPECT_EQ(c.flags, flags) << c.length << "/" << c.opcode;
    EXPECT_FALSE(ws.HasPending());
  }
}

// A send loop that ran only while bytes remain would write nothing here and lose the message.
TEST_F(WsFrames, AnEmptyMessageIsOneEmptyFrame) {
  ws.Send(Numbered(0));
  EXPECT_TRUE(ws.Flush());
  ASSERT_EQ(1u, ws.frames.size());
  EXPECT_TRUE(ws.frames[0].bytes.empty());
}

// The write takes 60 of 100 bytes, and the same Flush call offers the other 40. They go as a
// continuation, since the first part has already named the kind of message.
TEST_F(WsFrames, APartlyTakenFragmentContinuesWithItsRest) {
  ws.Send(Numbered(100));
  ws.acceptOnly = 60;
  EXPECT_TRUE(ws.Flush());
  ASSERT_EQ(2u, ws.frames.size());
  EXPECT_EQ(60u, ws.frames[0].bytes.size());
  EXPECT_EQ(40u, ws.frames[1].bytes.size());
  EXPECT_EQ(LWS_WRITE_CONTINUATION, ws.frames[1].flags);
}

// Without a connection there is nobody to ask for a callback, so Send just queues. Flush returns
// false and must leave the message in place.
TEST_F(WsFrames, MessagesQueueUntilThereIsAConnection) {
  std::vector<unsigned char> other(LwsServer::kWritePadding + 4096);
  RecordingWs unattached(other, 4096);
  unattached.Send(Numbered(10));
  EXPECT_EQ(0, unattached.asked);
  EXPECT_FALSE(unattached.Flush());
  EXPECT_TRUE(unattached.HasPending());
}

TEST_F(WsFrames, CloseHandsTheReasonOverAndAsksForTheWriteableCallback) {
  ws.Close(std::unique_ptr<CloseReason>(new CloseReason(4001)));
  EXPECT_TRUE(ws.IsClosed());
  EXPECT_EQ(4001, ws.handedCode);
  EXPECT_EQ(1, ws.asked);
  // Without a connection only the mark and the reason remain.
  std::vector<unsigned char> other(LwsServer::kWritePadding + 4096);
  RecordingWs unattached(other, 4096);
  unattached.Close(std::unique_ptr<CloseReason>(new CloseReason(4002)));
  EXPECT_TRUE(unattached.IsClosed());
  // Close owns the reason; with no connection to hand it to, the handler keeps it for
  // GetCloseReason.
  ASSERT_TRUE(unattached.GetCloseReason());
  EXPECT_EQ(4002, unattached.GetCloseReason()->GetCode());
  EXPECT_EQ(0, unattached.asked);
}

// Five bytes arrive as 3 + 2 and are read as 4 + 1 + 0: the bounds of the pieces vanish, and an
// empty store gives 0.
TEST_F(WsFrames, StreamBytesAreReadInOrder) {
  const std::uint8_t first[] = {1, 2, 3};
  const std::uint8_t second[] = {4, 5};
  ws.AppendReceived(first, 3);
  ws.AppendReceived(second, 2);
  std::uint8_t out[4] = {0};
  EXPECT_EQ(4u, ws.Receive(out, 4));
  EXPECT_EQ(0, std::memcmp(out, "\x01\x02\x03\x04", 4));
  EXPECT_EQ(1u, ws.Receive(out, 4));
  EXPECT_EQ(5, out[0]);
  EXPECT_EQ(0u, ws.Receive(out, 4));
}

// The limit of 10 applies to the whole message: 4 + 4 + 2 just fits, 4 + 4 + 4 does not.
TEST(MessageAssembler, FragmentsBecomeOneMessageWithinTheLimit) {
  MessageAssembler assembler(10);
  const std::uint8_t a[] = {1, 2, 3, 4};
  const std::uint8_t b[] = {5, 6};
  // One piece: handed on without a copy.
  ASSERT_EQ(MessageAssembler::kComplete, assembler.Add(a, 4, true));
  // Compares addresses, not contents: Data points into the caller's array, which must live as long
  // as the result is used.
  EXPECT_EQ(a, assembler.Data());
  // No reset is called: the first piece after a complete message starts a new one.
  EXPECT_EQ(MessageAssembler::kIncomplete, assembler.Add(a, 4, false));
  EXPECT_EQ(MessageAssembler::kIncomplete, assembler.Add(a, 4, false));
  ASSERT_EQ(MessageAssembler::kComplete, assembler.Add(b, 2, true));
  EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 5, 6}),
            std::vector<std::uint8_t>(assembler.Data(), assembler.Data() + assembler.Length()));
  EXPECT_EQ(MessageAssembler::kIncomplete, assembler.Add(a, 4, false));
  EXPECT_EQ(MessageAssembler::kIncomplete, assembler.Add(a, 4, false));
  EXPECT_EQ(MessageAssembler::kTooBig, assembler.Add(a, 4, true));
  std::vector<std::uint8_t> big(11);
  // A single piece is held to the limit as well, with nothing stored before it.
  EXPECT_EQ(MessageAssembler::kTooBig, assembler.Add(big.data(), big.size(), true));
}

// A transport that only counts what it is given, for the base's bookkeeping.
class CountingTransport : public TransportHandler {
 public:
  CountingTransport() : TransportHandler(1) {}
  // Copies text and opcode; the message itself dies on return. The state is not looked at, so
  // sends are recorded even while not connected.
  bool Send(std::unique_ptr<WsMessage> message) override {
    texts.emplace_back(reinterpret_cast<const char*>(message->GetData()), message->GetLength());
    opcodes.push_back(message->GetOpcode());
    return true;
  }
  bool Flush() override { return true; }
  std::uint32_t Receive(std::uint8_t*, std::uint32_t) override { return 0; }
  std::vector<std::string> texts;
  std::vector<std::uint32_t> opcodes;
};

// Shifts the tick count that the time-outs are measured with. The bias outlives the fixture
// object, so TearDown must set it back to 0 or later tests would run at a shifted time.
class TickBias : public ::testing::Test {
 protected:
  void TearDown() override { wince::SetTickCountBias(0); }
  // SetTickCountBias takes the total, not a step, so the steps are summed: 31000, then 35000, then
  // 37000.
  void Advance(DWORD ms) {
    bias += ms;
    wince::SetTickCountBias(bias);
  }
  DWORD bias = 0;
};

TEST_F(TickBias, KeepAliveAndIdleTimeOutsOnlyWhileConnected) {
  CountingTransport transport;
  transport.SetKeepAliveTimeoutMs(30000);
  transport.SendKeepAlive();
  EXPECT_EQ((std::vector<std::string>{"PONG"}), transport.texts);
  EXPECT_EQ((std::vector<std::uint32_t>{WsMessage::kText}), transport.opcodes);
  Advance(31000);
  EXPECT_FALSE(transport.IsTimedOut());  // not connected
  transport.SetState(TransportHandler::kConnected);
  EXPECT_TRUE(transport.IsTimedOut());
  // Sending restarts the measurement, so the 31 seconds before it no longer count.
  transport.SendKeepAlive();
  EXPECT_FALSE(transport.IsTimedOut());

  // 0 switches the keep-alive check off and leaves the idle one alone. That one is set in seconds,
  // not milliseconds: 4 of 5 seconds are no time-out, 6 are.
  transport.SetKeepAliveTimeoutMs(0);
  transport.SetIdleTimeout(5);
  Advance(4000);
  EXPECT_FALSE(transport.IsTimedOut());
  Advance(2000);
  EXPECT_TRUE(transport.IsTimedOut());
  transport.RestartIdleTimer();
  EXPECT_FALSE(transport.IsTimedOut());

  // Neither time-out set: never.
  transport.SetIdleTimeout(0);
  // Ten days are 864,000,000 ms, which still fits a 32-bit DWORD.
  Advance(10u * 24 * 3600 * 1000);
  EXPECT_FALSE(transport.IsTimedOut());
}

// RaiseSilenceTimeout takes seconds, the handler keeps milliseconds: 20 gives 20000, below the
// 30000 already set, and changes nothing; 40 gives 40000 and is taken.
TEST(LinkConnection, SilenceTimeoutIsOnlyRaisedAndCloseWithoutHandlerDropsTheReason) {
  LinkConnection connection;
  connection.SetHandler(std::unique_ptr<TransportHandler>(new CountingTransport));
  connection.GetHandler()->SetKeepAliveTimeoutMs(30000);
  connection.RaiseSilenceTimeout(20);
  EXPECT_EQ(30000u, connection.GetHandler()->GetKeepAliveTimeoutMs());
  connection.RaiseSilenceTimeout(40);
  EXPECT_EQ(40000u, connection.GetHandler()->GetKeepAliveTimeoutMs());

  LinkConnection empty;
  empty.Close(std::unique_ptr<CloseReason>(new CloseReason(1000)));
  EXPECT_FALSE(empty.Send(Numbered(3)));
  std::vector<std::string> names;
  empty.SetNameCallback([&](const std::string& n) { names.push_back(n); });
  empty.SetName("10.0.0.9");
  EXPECT_EQ((std::vector<std::string>{"10.0.0.9"}), names);
  EXPECT_EQ("10.0.0.9", empty.GetName());
}

// A false from the handler's Service runs the close function once and is passed on to the caller.
TEST(LinkConnection, ServiceReportsAGoneLinkThroughTheCloseFunction) {
  struct Gone : CountingTransport {
    bool Service() override { return false; }
  };
  LinkConnection connection;
  connection.SetHandler(std::unique_ptr<TransportHandler>(new Gone));
  int closes = 0;
  connection.SetOnClose([&](LinkConnection&) { ++closes; });
  EXPECT_FALSE(connection.Service());
  EXPECT_EQ(1, closes);
}

// A TCP peer on the loopback that accepts one connection.
struct TcpPeer {
  int listener = -1, accepted = -1;
  std::uint16_t port = 0;
  // The zeroed port lets the system choose a free one, which getsockname reads back after bind.
  // Since listen has run by then, a client's connect completes before Accept is called.
  TcpPeer() {
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  // Blocks until a client has connected, so it belongs after Attach.
  void Accept() { accepted = accept(listener, nullptr, nullptr); }
  // A test that closes accepted itself must set it to -1, or the number is closed twice.
  ~TcpPeer() {
    if (accepted >= 0) close(accepted);
    close(listener);
  }
};

TEST(TcpLink, SendsInQueueOrderAndReadsWhatThePeerWrites) {
  TcpPeer peer;
  std::unique_ptr<LinkConnection> link = LinkConnection::CreateTcpClient("127.0.0.1", peer.port, 200);
  ASSERT_TRUE(link->GetHandler()->Attach(*link));
  peer.Accept();
  EXPECT_EQ(TransportHandler::kConnected, link->GetHandler()->GetState());
  link->Send(WsMessage::Copy(3, "abc"));
  link->Send(WsMessage::Copy(2, "de"));
  EXPECT_TRUE(link->HasPending());
  EXPECT_TRUE(link->Flush());
  EXPECT_FALSE(link->HasPending());
  char got[5] = {0};
  std::size_t have = 0;
  // TCP keeps the order but not the message bounds, so five bytes may need several reads.
  while (have < 5) {
    const ssize_t n = read(peer.accepted, got + have, 5 - have);
    if (n <= 0) break;
    have += std::size_t(n);
  }
  EXPECT_EQ("abcde", std::string(got, have));
  ASSERT_EQ(3, write(peer.accepted, "xyz", 3));
  std::uint8_t in[3] = {0};
  EXPECT_EQ(3u, link->Receive(in, 3));
  EXPECT_EQ(0, std::memcmp(in, "xyz", 3));
  // The peer leaves: the next read closes the link.
  close(peer.accepted);
  peer.accepted = -1;
  // The state, not the count returned, tells that the peer has gone.
  link->Receive(in, 3);
  EXPECT_EQ(TransportHandler::kClosed, link->GetHandler()->GetState());
}

// Bytes that reach the socket of the link.
bool WaitReadable(TcpTransportHandler& tcp) {
  pollfd entry{};
  entry.fd = int(tcp.GetSocket().GetSocket());
  entry.events = POLLIN;
  // A time-out (0) and an error (-1) both count as not readable.
  return poll(&entry, 1, 2000) == 1;
}

// Receive asks for 1 byte, but the handler takes all of "abc" from the socket and buffers "bc".
// That read came back short, so "def" stays in the socket until the next round, although poll
// already reports it.
TEST(TcpLink, ARoundReadsTheSocketUntilAReadComesBackShort) {
  TcpPeer peer;
  std::unique_ptr<LinkConnection> link = LinkConnection::CreateTcpClient("127.0.0.1", peer.port, 200);
  ASSERT_TRUE(link->GetHandler()->Attach(*link));
  peer.Accept();
  auto& tcp = dynamic_cast<TcpTransportHandler&>(*link->GetHandler());
  ASSERT_EQ(3, write(peer.accepted, "abc", 3));
  ASSERT_TRUE(WaitReadable(tcp));
  tcp.BeginReadRound();
  std::uint8_t in[8] = {0};
  // The read brought all the socket had, less than the buffer's room.
  EXPECT_EQ(1u, link->Receive(in, 1));
  ASSERT_EQ(3, write(peer.accepted, "def", 3));
  ASSERT_TRUE(WaitReadable(tcp));
  // The round gives what is buffered, and reads the socket no more.
  EXPECT_EQ(2u, link->Receive(in, 8));
  EXPECT_EQ("bc", std::string(reinterpret_cast<char*>(in), 2));
  EXPECT_EQ(0u, link->Receive(in, 8));
  tcp.EndReadRound();
  // The next round, as any read outside one, takes what came meanwhile.
  tcp.BeginReadRound();
  EXPECT_EQ(3u, link->Receive(in, 8));
  EXPECT_EQ("def", std::string(reinterpret_cast<char*>(in), 3));
  tcp.EndReadRound();
  // The 0 returned inside the first round meant only that the round was spent, not that the link
  // had ended.
  EXPECT_EQ(TransportHandler::kConnected, tcp.GetState());
}

TEST(TcpLink, AFailedConnectClosesTheHandler) {
  std::uint16_t port;
  {
    // Its listener closes at the end of the block, which leaves a port where nobody listens.
    TcpPeer gone;
    port = gone.port;
  }
  std::unique_ptr<LinkConnection> link = LinkConnection::CreateTcpClient("127.0.0.1", port, 50);
  EXPECT_FALSE(link->GetHandler()->Attach(*link));
  EXPECT_EQ(TransportHandler::kClosed, link->GetHandler()->GetState());
  EXPECT_TRUE(link->GetHandler()->IsClosed());
}

}  // namespace
