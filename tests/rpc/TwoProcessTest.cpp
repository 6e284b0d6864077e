// The transport between this process (clients) and a q2q_peer process
// (server) over 127.0.0.1.
#include "RpcTestSupport.h"

#include "rpc/Module.h"
#include "rpc/ServiceRegistration.h"
#include "rpc/SessionKey.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/Q2QFrameWriter.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

using Fixtures::Q2QFrameWriter;
using RpcTest::Bytes;

namespace {

const uint8_t EchoService = 10, SlowEchoService = 11, DieService = 12, WhoAmIService = 13, BroadcastService = 14,
              NotifiedService = 20;

// The waiter is local, so its token would be lost on return; a caller that wants to check it
// passes tokenOut and gets a copy. The value itself reaches the caller through the reference
// handed to the waiter.
int Echo(Q2Q::RpcClient& client, uint8_t value, uint8_t& reply, Q2Q::detail::ResponseWaiter* tokenOut = nullptr) {
  Q2Q::detail::ByteResponseWaiter waiter(reply);
  const int result = client.Call(
      EchoService, 1, [value](Q2Q::detail::MarshallWriter& w) { w.Write8(value); }, waiter);
  if (tokenOut) tokenOut->SetToken(waiter.GetToken());
  return result;
}

// Returns the connection id the server sees for this client, or -1 when the call does not end in
// CallOk. The preset 0xEE would show up as 238, so a reply that left the variable untouched cannot
// pass for one of the low ids the tests expect.
int WhoAmI(Q2Q::RpcClient& client) {
  uint8_t id = 0xEE;
  Q2Q::detail::ByteResponseWaiter waiter(id);
  return client.Call(WhoAmIService, 0, Q2Q::RpcClient::PayloadWriter(), waiter) == Q2Q::CallOk ? id : -1;
}

// Collects the values of the notifications a client receives.
class Notified : public Q2Q::ServiceHandlerAbs {
 public:
  bool Handle(int, Q2Q::Token, boost::asio::const_buffer payload) override {
    Q2Q::detail::MarshallReader reader(payload);
    uint8_t value = 0;
    reader.Read8(value);
    // Values are logged as decimal text, so a notification of 10 becomes the line "10" that a test
    // can wait for.
    log.Add(std::to_string(value));
    return true;
  }
  RpcTest::LineLog log;
};

// gtest builds a new fixture for each test, so each one talks to its own peer process and sees
// connection ids starting again at 0. Messages raised in this process go to the registered
// observer; those of the server are read as SYSMSG lines in the peer's output.
class TwoProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages = boost::make_shared<RpcTest::MessageLog>();
    SystemMessage::RegisterObserver(messages);
  }
  void TearDown() override { SystemMessage::DestroyService(); }

  // The returned module holds the connection: a test closes it by dropping the last reference.
  // Each call gives a separate client with its own connection id.
  boost::shared_ptr<Q2Q::ModuleKVB> Connect() {
    auto module = boost::make_shared<Q2Q::ModuleKVB>(peer.Port());
    module->GetRpcClient()->Start();
    return module;
  }

  RpcTest::PeerProcess peer;
  boost::shared_ptr<RpcTest::MessageLog> messages;
};

}  // namespace

TEST_F(TwoProcessTest, CallGetsItsReplyAndTokensCountFromZero) {
  auto module = Connect();
  uint8_t reply = 0;
  // Both waiters write into the same variable, so the first value has to be checked before the
  // second call overwrites it.
  Q2Q::detail::ByteResponseWaiter first(reply), second(reply);
  ASSERT_EQ(Echo(*module->GetRpcClient(), 42, reply, &first), Q2Q::CallOk);
  EXPECT_EQ(reply, 42);
  ASSERT_EQ(Echo(*module->GetRpcClient(), 43, reply, &second), Q2Q::CallOk);
  EXPECT_EQ(reply, 43);
  EXPECT_EQ(first.GetToken(), 0u);
  EXPECT_EQ(second.GetToken(), 1u);
  EXPECT_EQ(module->GetPort(), peer.Port());
}

TEST_F(TwoProcessTest, LateReplyIsReportedAndDropped) {
  auto module = Connect();
  auto client = module->GetRpcClient();
  uint8_t reply = 0;
  ASSERT_EQ(Echo(*client, 1, reply), Q2Q::CallOk);  // token 0
  // The server is asked to hold its reply for 700 ms while the client waits 200, so the call has
  // given up about 500 ms before the reply arrives.
  client->SetResponseTimeout(200);
  Q2Q::detail::ByteResponseWaiter waiter(reply);
  const auto start = std::chrono::steady_clock::now();
  const int result = client->Call(
      SlowEchoService, 5,
      [](Q2Q::detail::MarshallWriter& w) {
        // The delay comes first, then the value to echo: 4 + 1 bytes, which is the 5 announced to
        // Call.
        w.Write32(uint32_t(700));
        w.Write8(9);
      },
      waiter);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result, Q2Q::CallTimedOut);
  // The lower bound leaves 10 ms for timer tolerance; the upper one only shows that the shortened
  // timeout was used.
  EXPECT_GE(waited, std::chrono::milliseconds(190));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  // The echo above used token 0, so the abandoned call has token 1, and that is the number the
  // report must name.
  EXPECT_TRUE(messages->log.WaitFor("Q2Q: Cannot find completion handler for given token 1", 3000));
  // The longer timeout keeps a slow machine from failing the last echo. Its reply of 5, not the
  // late 9, shows that the dropped reply was not matched to a newer call.
  client->SetResponseTimeout(2000);
  ASSERT_EQ(Echo(*client, 5, reply), Q2Q::CallOk);
  EXPECT_EQ(reply, 5);
}

TEST_F(TwoProcessTest, CallWithoutTransportReturnsTwoAtOnce) {
  // Declared outside the block so that the client outlives its module, and with it the transport,
  // which goes at the closing brace.
  boost::shared_ptr<Q2Q::RpcClient> client;
  {
    auto module = Connect();
    client = module->GetRpcClient();
  }
  uint8_t reply = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Echo(*client, 1, reply), Q2Q::CallNoTransport);
  // Tells an immediate refusal from a call that waits for its timeout and then fails.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(client->SendCompletionByte(0, Q2Q::Token(1), 1), Q2Q::CallNoTransport);
}

TEST_F(TwoProcessTest, ConnectionIdsAreReusedLowestFirst) {
  auto a = Connect();
  // Asking for the id after each connect makes sure the server has taken this connection before
  // the next one starts, which fixes the order 0, 1, 2.
  ASSERT_EQ(WhoAmI(*a->GetRpcClient()), 0);
  auto b = Connect();
  ASSERT_EQ(WhoAmI(*b->GetRpcClient()), 1);
  auto c = Connect();
  ASSERT_EQ(WhoAmI(*c->GetRpcClient()), 2);
  // The number after CONNECTED and CLOSED is the count of open connections, not an id: three are
  // open here, two after b has gone.
  EXPECT_TRUE(peer.Output().WaitFor("CONNECTED 3"));
  b.reset();
  // Without this wait, d could connect while id 1 is still taken and would be given another one.
  EXPECT_TRUE(peer.Output().WaitFor("CLOSED 2"));
  auto d = Connect();
  EXPECT_EQ(WhoAmI(*d->GetRpcClient()), 1);
  EXPECT_EQ(WhoAmI(*c->GetRpcClient()), 2);
}

TEST_F(TwoProcessTest, WriteToOneToAllAndToAllButOne) {
  std::vector<boost::shared_ptr<Q2Q::ModuleKVB> > modules;
  std::vector<boost::shared_ptr<Notified> > notified;
  // Locals are destroyed in reverse order, so the registrations go before the handlers and clients
  // they were bound to.
  std::vector<boost::shared_ptr<Q2Q::ServiceRegistration> > registrations;
  for (int i = 0; i < 3; ++i) {
    modules.push_back(Connect());
    notified.push_back(boost::make_shared<Notified>());
    registrations.push_back(boost::make_shared<Q2Q::ServiceRegistration>());
    registrations.back()->Bind(modules.back()->GetRpcClient(), NotifiedService, notified.back());
    // The targets below are connection ids while the logs are found by index, so the two have to
    // agree.
    ASSERT_EQ(WhoAmI(*modules.back()->GetRpcClient()), i);
  }
  // Mode 0 writes to the target alone, mode 1 to all, and mode 2 to all but the target. With
  // target -1, mode 2 leaves nobody out. The payload is 1 + 4 + 1 = 6 bytes.
  auto broadcast = [&](uint8_t mode, int32_t target, uint8_t value) {
    uint8_t reply = 0;
    Q2Q::detail::ByteResponseWaiter waiter(reply);
    return modules[0]->GetRpcClient()->Call(
        BroadcastService, 6,
        [=](Q2Q::detail::MarshallWriter& w) {
          w.Write8(mode);
          w.Write32(target);
          w.Write8(value);
        },
        waiter);
  };
  ASSERT_EQ(broadcast(0, 2, 7), Q2Q::CallOk);
  ASSERT_EQ(broadcast(1, 0, 8), Q2Q::CallOk);
  ASSERT_EQ(broadcast(2, 0, 9), Q2Q::CallOk);
  ASSERT_EQ(broadcast(2, -1, 10), Q2Q::CallOk);
  // The 10 is sent last and goes to all three clients, so once it has arrived the logs can be
  // compared as a whole, including their order.
  for (auto& n : notified) ASSERT_TRUE(n->log.WaitFor("10"));
  EXPECT_EQ(notified[0]->log.Lines(), (std::vector<std::string>{"8", "10"}));
  EXPECT_EQ(notified[1]->log.Lines(), (std::vector<std::string>{"8", "9", "10"}));
  EXPECT_EQ(notified[2]->log.Lines(), (std::vector<std::string>{"7", "8", "9", "10"}));

  // A write to an id that names no connection is reported by the server.
  ASSERT_EQ(broadcast(0, 5, 11), Q2Q::CallOk);
  EXPECT_TRUE(peer.Output().WaitFor("SYSMSG Q2Q: Invalid connection ID"));
}

TEST_F(TwoProcessTest, ReaderResynchronisesAfterGarbage) {
  RpcTest::RawConnection raw(peer.Port());
  const Bytes garbage(12, 0x11);
  raw.Send(Q2QFrameWriter::Join({garbage, Q2QFrameWriter().U8(3).Frame(EchoService, 5)}));
  // The token in the completion tells which frame was answered. Further down, 7 arriving next
  // shows that frame 6 got no reply, and 9 does the same for frame 8.
  EXPECT_EQ(raw.Receive(13), Q2QFrameWriter::CompletionByte(5, 3));

  // Five stray bytes swallow the start of the next frame, which is lost;
  // the one after it is served.
  const Bytes stray(5, 0x22);
  raw.Send(Q2QFrameWriter::Join(
      {stray, Q2QFrameWriter().U8(1).Frame(EchoService, 6), Q2QFrameWriter().U8(2).Frame(EchoService, 7)}));
  EXPECT_EQ(raw.Receive(13), Q2QFrameWriter::CompletionByte(7, 2));

  // A header with version 2: reported, its payload skipped.
  raw.Send(Q2QFrameWriter::Join(
      {Q2QFrameWriter::Header(EchoService, 8, 1, 0xD842, 2), Bytes{4}, Q2QFrameWriter().U8(4).Frame(EchoService, 9)}));
  EXPECT_EQ(raw.Receive(13), Q2QFrameWriter::CompletionByte(9, 4));
  EXPECT_TRUE(peer.Output().WaitFor("SYSMSG Q2Q: Demarshalling: expected integral constant not found"));
}

// While the reader searches for the marker, a marker whose first byte came
// with one read and whose second byte comes with the next is still found.
TEST_F(TwoProcessTest, MarkerSplitAcrossReadsIsFound) {
  RpcTest::RawConnection raw(peer.Port());
  const Bytes frame = Q2QFrameWriter().U8(5).Frame(EchoService, 20);
  raw.Send(Q2QFrameWriter::Join({Bytes(12, 0x11), Bytes{0x33, frame[0]}}));
  // The bad header has been read, and with it the first marker byte.
  ASSERT_TRUE(peer.Output().WaitFor("SYSMSG Q2Q: Demarshalling: expected integral constant not found"));
  // Sent only after the report has been seen, since otherwise both writes could reach the server
  // in one read and the marker would not be split. The first byte is left out because it went with
  // the previous write.
  raw.Send(Bytes(frame.begin() + 1, frame.end()));
  EXPECT_EQ(raw.Receive(13), Q2QFrameWriter::CompletionByte(20, 5));
}

TEST_F(TwoProcessTest, FramesSplitIntoSingleBytesOrJoinedAreServed) {
  RpcTest::RawConnection raw(peer.Port());
  const Bytes frame = Q2QFrameWriter().U8(6).Frame(EchoService, 10);
  // One write per byte, so the server has to keep a partial header or payload between reads.
  for (unsigned char b : frame) raw.Send(Bytes{b});
  EXPECT_EQ(raw.Receive(13), Q2QFrameWriter::CompletionByte(10, 6));
  raw.Send(Q2QFrameWriter::Join(
      {Q2QFrameWriter().U8(1).Frame(EchoService, 11), Q2QFrameWriter().U8(2).Frame(EchoService, 12)}));
  // Two completions of 13 bytes each, in the order of their requests.
  EXPECT_EQ(raw.Receive(26),
            Q2QFrameWriter::Join({Q2QFrameWriter::CompletionByte(11, 1), Q2QFrameWriter::CompletionByte(12, 2)}));
}

TEST_F(TwoProcessTest, UnknownServiceIsReportedAndTheConnectionGoesOn) {
  RpcTest::RawConnection raw(peer.Port());
  raw.Send(Q2QFrameWriter().U8(1).Frame(200, 1));
  EXPECT_TRUE(peer.Output().WaitFor("SYSMSG Q2Q: Received request for non-existing service 200"));
  raw.Send(Q2QFrameWriter().U8(8).Frame(EchoService, 2));
  // The first completion to arrive bears token 2, so the request to service 200 got none.
  EXPECT_EQ(raw.Receive(13), Q2QFrameWriter::CompletionByte(2, 8));
}

TEST_F(TwoProcessTest, ServerDyingMidCallTimesOutAndClosesTheClient) {
  auto module = Connect();
  RpcTest::LineLog closed;
  module->GetIO()->AddCloseHandler([&closed](int count) { closed.Add(std::to_string(count)); });
  ASSERT_EQ(WhoAmI(*module->GetRpcClient()), 0);
  // Bounds the wait for a reply that will not come, as the service ends the peer instead of
  // answering.
  module->GetRpcClient()->SetResponseTimeout(500);
  uint8_t reply = 0;
  Q2Q::detail::ByteResponseWaiter waiter(reply);
  EXPECT_EQ(module->GetRpcClient()->Call(DieService, 0, Q2Q::RpcClient::PayloadWriter(), waiter), Q2Q::CallTimedOut);
  EXPECT_TRUE(closed.WaitFor("1"));
  EXPECT_EQ(peer.WaitExit(3000), 3);
  // The module still exists here, so the call reports a timeout and not CallNoTransport, although
  // the connection is closed.
  EXPECT_EQ(Echo(*module->GetRpcClient(), 1, reply), Q2Q::CallTimedOut);
}

TEST_F(TwoProcessTest, OversizedPayloadClosesTheConnection) {
  RpcTest::RawConnection raw(peer.Port());
  // No payload follows: the length in the header, 4 * 1024 * 1024 + 1 = 4194305, is enough for the
  // server to close.
  raw.Send(Q2QFrameWriter::Header(EchoService, 1, 4u * 1024u * 1024u + 1u));
  EXPECT_TRUE(raw.WaitClosed());
  EXPECT_TRUE(peer.Output().WaitFor("SYSMSG Q2Q: Frame payload of 4194305 bytes exceeds the maximum"));

  // Exactly the maximum is still accepted as a frame length.
  RpcTest::RawConnection other(peer.Port());
  other.Send(Q2QFrameWriter::Header(EchoService, 2, 4u * 1024u * 1024u));
  // These bytes count as the start of the announced payload, which stays far from complete, so the
  // server keeps waiting and the connection stays open.
  other.Send(Q2QFrameWriter().U8(1).Frame(EchoService, 3));
  EXPECT_FALSE(other.WaitClosed(300));
}

TEST_F(TwoProcessTest, PeerWithoutTheSessionKeyIsClosed) {
  // With false the raw connection does not send the session key itself, so the first bytes the
  // server reads are those of a frame.
  RpcTest::RawConnection noKey(peer.Port(), false);
  noKey.Send(
      Q2QFrameWriter::Join({Q2QFrameWriter().U8(1).Frame(EchoService, 1), Q2QFrameWriter().U8(1).Frame(EchoService, 2),
                            Q2QFrameWriter().U8(1).Frame(EchoService, 3)}));
  EXPECT_TRUE(noKey.WaitClosed());
  EXPECT_TRUE(peer.Output().WaitFor("SYSMSG Q2Q: Connection refused: no valid session key"));

  RpcTest::RawConnection wrongKey(peer.Port(), false);
  Bytes key = Q2Q::SessionKey::ForServer().Bytes();
  // One flipped bit gives a key of the right length with the wrong content.
  key[0] ^= 1;
  wrongKey.Send(key);
  EXPECT_TRUE(wrongKey.WaitClosed());
  // Checked after both closes, so neither connection can still be on its way to being announced.
  EXPECT_FALSE(peer.Output().Contains("CONNECTED"));
}

// The server reads the key and the frames behind it however they are cut:
// frames that came in one segment with the key are served without waiting
// for more bytes.
TEST_F(TwoProcessTest, TheKeyAndTheFramesBehindItAreServedHoweverTheyArrive) {
  const Bytes key = Q2Q::SessionKey::ForServer().Bytes();
  const Bytes request = Q2QFrameWriter().U8(7).Frame(EchoService, 4);
  struct Case {
    const char* name;
    // Where the key and the request are cut into separate writes
    // (offsets into the key followed by the request).
    std::vector<std::size_t> cuts;
  };
  const Case cases[] = {
      {"key and request in one write", {}},
      {"key alone, then the request", {key.size()}},
      {"half the key, then the rest with the request", {key.size() / 2}},
      {"the key byte by byte with the request after its last byte",
       {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes all = key;
    all.insert(all.end(), request.begin(), request.end());
    RpcTest::RawConnection raw(peer.Port(), false);
    std::size_t from = 0;
    // Each cut ends one write and starts the next. Without cuts the loop does nothing and the send
    // after it carries everything; with the cuts 1 to 31, the last key byte travels with the
    // request.
    for (std::size_t cut : c.cuts) {
      raw.Send(Bytes(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(cut)));
      from = cut;
    }
    raw.Send(Bytes(all.begin() + static_cast<std::ptrdiff_t>(from), all.end()));
    EXPECT_EQ(raw.Receive(13), Q2QFrameWriter::CompletionByte(4, 7));
  }
}

// A peer that leaves while its request is still being handled: the server
// closes its connection once, drops the reply that comes after, and serves
// the next peer on the freed connection id. The reply waits for the close
// itself: after a fixed delay, a loaded machine could send it before the
// server had seen the peer leave.
TEST_F(TwoProcessTest, APeerThatLeavesWhileItsRequestIsHandledIsClosedAndTheNextIsServed) {
  {
    RpcTest::RawConnection raw(peer.Port());
    // This delay value makes the service wait for the connection to close instead of for a time.
    raw.Send(Q2QFrameWriter().U32(0xFFFFFFFFu).U8(5).Frame(SlowEchoService, 1));
    // Leaving the block before the server has accepted the connection would test a different case.
    ASSERT_TRUE(peer.Output().WaitFor("CONNECTED 1"));
  }
  EXPECT_TRUE(peer.Output().WaitFor("CLOSED 0"));
  EXPECT_TRUE(peer.Output().WaitFor("SYSMSG Q2Q: Invalid connection ID"));
  auto module = Connect();
  // Id 0 again, so the slot of the departed peer was released.
  EXPECT_EQ(WhoAmI(*module->GetRpcClient()), 0);
  uint8_t reply = 0;
  EXPECT_EQ(Echo(*module->GetRpcClient(), 9, reply), Q2Q::CallOk);
  EXPECT_EQ(reply, 9);
  // The module is still connected at this point, so the one CLOSED line belongs to the raw
  // connection.
  std::size_t closes = 0;
  for (const std::string& line : peer.Output().Lines()) closes += line.find("CLOSED") != std::string::npos;
  EXPECT_EQ(closes, 1u);
}
