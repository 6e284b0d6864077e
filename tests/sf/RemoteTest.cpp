/*
 * Follows a special function from a web process to the runtime and back. The web table runs,
 * forwards or refuses an id; a forwarded call is packed by WriteRequest and sent by the client,
 * and the serving module unpacks it, runs it from its own table and replies with the result and
 * any messages. A scripted transport stands between the two, so each side is tested alone.
 * Delivered requests wait in the work queue, which has to be processed before a reply can be seen.
 */
#include "tests/sf/SfTestSupport.h"

#include "sf/Factory.h"
#include "sf/RemoteFunctions.h"
#include "sf/RpcClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using SF::Caller;

// Numbers go low byte first. An empty request takes 21 bytes: 2 for the id, 4 + 2 for each
// parameter's number and text length, 4 for the button, 2 for the value and 1 for the caller. Text
// adds its own length, so "ab" and "c" make 24. The buffer is reused, which shows that old content
// is replaced. The length field has 16 bits, so 70000 characters can't be sent.
TEST(RemoteTest, ARequestCarriesIdParametersButtonValueAndCaller) {
  std::vector<unsigned char> out;
  ASSERT_TRUE(SF::WriteRequest(0x0B01, SF::Param(), SF::Param(), 0, -1, Caller::Screen, out));
  EXPECT_EQ(21u, out.size());
  ASSERT_TRUE(
      SF::WriteRequest(0x0097, SF::Param(7, "ab"), SF::Param(0x01020304, "c"), 0x11223344, 5, Caller::Plc, out));
  const std::vector<unsigned char> expected = {0x97, 0x00, 7, 0, 0,   0,    2,    0,    'a',  'b', 0x04, 0x03,
                                               0x02, 0x01, 1, 0, 'c', 0x44, 0x33, 0x22, 0x11, 5,   0,    4};
  EXPECT_EQ(expected, out);
  // A text longer than its length field is refused before it is written.
  EXPECT_FALSE(SF::WriteRequest(1, SF::Param(0, std::string(70000, 'x')), SF::Param(), 0, 0, Caller::Screen, out));
}

// The factory gets no connection, so nothing can really be forwarded. A refused function still
// counts as executed and returns true; only its message tells the user that it did nothing.
TEST(RemoteTest, TheWebTableForwardsRefusesOrLeavesOutThePanelsFunctions) {
  const boost::shared_ptr<SfTest::Messages> messages = SfTest::Messages::Install();
  SF::FactoryKVB factory(boost::make_shared<SF::ModuleKVB>(), boost::shared_ptr<Q2Q::RpcClient>());
  const boost::shared_ptr<SF::SpecialFunctions> table =
      factory.Create({{0x0063, 1}, {0x0085, 1}, {0x1301, 1}, {0x00A5, 1}, {0x0B3A, 1}}, nullptr, nullptr, nullptr);
  // Without a link to the runtime the forwarded reboot does nothing; the
  // table still ran it.
  EXPECT_TRUE(table->Execute(0x0063, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
  EXPECT_TRUE(messages->texts.empty());
  EXPECT_TRUE(table->Execute(0x0085, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
  EXPECT_TRUE(table->Execute(0x1301, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
  EXPECT_TRUE(table->Execute(0x00A5, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
  EXPECT_EQ((std::vector<std::string>{"Function 'Backlight OFF' is not supported by remote access",
                                      "Function 'Start Webcam' is not supported by remote access",
                                      "Function not supported via remote access"}),
            messages->texts);
  // The start-up synchronisation is not a web process's function at all.
  messages->texts.clear();
  // An id that the web table doesn't hold returns false, which sets it apart from the refused ones
  // above.
  EXPECT_FALSE(table->Execute(0x0B3A, SF::Param(), SF::Param(), nullptr, Caller::Screen, -1));
  EXPECT_EQ(1u, messages->texts.size());
  SystemMessage::ClearObservers();
}

}  // namespace

#include "rpc/RpcClient.h"
#include "tests/fixtures/Q2QFrameWriter.h"
#include "tests/fixtures/ScriptedIO.h"
#include "utility/WorkQueue.h"

namespace {

// The serving runtime's side over a scripted transport: its table records
// what it runs; requests are frames of web process connection 1.
class RemoteRuntime : public ::testing::Test {
 protected:
  // The mask 0x07 lets a button, a script and the PLC use each id, so when one of them is turned
  // away below, it is the serving module that refuses and not the table. 0x0062 has a mask but no
  // function until a test registers one.
  RemoteRuntime()
      : io(boost::make_shared<Fixtures::ScriptedIO>()),
        module(boost::make_shared<Q2Q::RpcClient>(io)),
        table(boost::make_shared<SF::SpecialFunctions>(
            SF::CallerMasks{{0x00C5, 0x07}, {0x0B01, 0x07}, {0x0063, 0x07}, {0x0062, 0x07}})) {
    for (std::uint16_t id : {0x00C5, 0x0B01, 0x0063}) table->Register(id, SfTest::Recorder{&calls});
    module.SetTable(table);
  }
  ~RemoteRuntime() override { SystemMessage::ClearObservers(); }
  // Sends one payload to the service and returns the replies to it alone. Deliver only queues the
  // work, so the queue is processed before the frames are read.
  std::vector<Fixtures::ScriptedIO::Frame> Request(const std::vector<unsigned char>& payload) {
    io->ClearSent();
    EXPECT_TRUE(io->Deliver(SF::ServiceId, payload));
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    return io->Sent();
  }
  static std::vector<unsigned char> Of(std::uint16_t id, Caller caller, std::uint32_t button = 0) {
    std::vector<unsigned char> out;
    SF::WriteRequest(id, SF::Param(), SF::Param(), button, -1, caller, out);
    return out;
  }

  // Members are initialised in this order, and module is built on io, so io has to stay ahead of
  // it.
  boost::shared_ptr<Fixtures::ScriptedIO> io;
  SF::ModuleKDXDaemon module;
  boost::shared_ptr<SF::SpecialFunctions> table;
  std::vector<SfTest::Call> calls;
};

// The caller is a bit, and exactly one of the button and script bits must be set: 0 names nobody
// and 3 names both. The PLC is refused since it has no business in a web request.
TEST_F(RemoteRuntime, OnlyTheForwardedIdsOfAButtonOrAScriptRun) {
  struct Case {
    const char* what;
    std::uint16_t id;
    Caller caller;
    std::uint8_t answer;
  };
  const Case cases[] = {
      {"a forwarded id of a button", 0x0B01, Caller::Screen, 1},
      {"a forwarded id of a script", 0x0063, Caller::Script, 1},
      {"an id the web table runs itself", 0x00C5, Caller::Screen, 0},
      {"a forwarded id of the PLC", 0x0B01, Caller::Plc, 0},
      {"a forwarded id of no caller", 0x0B01, static_cast<Caller>(0), 0},
      {"a forwarded id of two callers", 0x0B01, static_cast<Caller>(3), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    const std::vector<Fixtures::ScriptedIO::Frame> sent = Request(Of(c.id, c.caller));
    ASSERT_EQ(1u, sent.size());
    ASSERT_GE(sent[0].payload.size(), 3u);
    EXPECT_EQ(c.answer, sent[0].payload[0]);
    // Counting the calls shows that a refused function was not run at all, rather than run and
    // then answered with 0.
    EXPECT_EQ(c.answer ? 1u : 0u, calls.size());
    if (c.answer) {
      // The reply of a run that raised nothing: 3 bytes.
      EXPECT_EQ((std::vector<unsigned char>{1, 0, 0}), sent[0].payload);
    } else {
      // One message back: "The function < 0x.... > is not supported !".
      EXPECT_EQ((std::vector<unsigned char>{0, 1, 0, 9, 0, 0, 0}),
                std::vector<unsigned char>(sent[0].payload.begin(), sent[0].payload.begin() + 7));
    }
  }
}

TEST_F(RemoteRuntime, ATruncatedRequestIsDroppedAndTheNextIsServed) {
  std::vector<unsigned char> request = Of(0x0B01, Caller::Screen);
  EXPECT_EQ(21u, request.size());
  // The cuts fall before the id, inside it, inside the first parameter's length and just before
  // the caller byte. A shortened request gets no reply, and it must not disturb the complete one
  // that follows.
  for (std::size_t cut : {0, 1, 7, 20}) {
    EXPECT_TRUE(Request(std::vector<unsigned char>(request.begin(), request.begin() + cut)).empty()) << cut;
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(1u, Request(request).size());
  EXPECT_EQ(1u, calls.size());
}

// While a request runs, its messages are collected for the reply instead of being shown. That has
// to stop even when the function throws, or the runtime's later messages would vanish into a reply
// nobody sends.
TEST_F(RemoteRuntime, CollectingEndsWhenTheFunctionThrows) {
  table->Register(0x0062,
                  [](std::uint16_t, const SF::Param&, const SF::Param&, SF::ButtonBase*, std::int16_t, Caller,
                     SF::Completion&) -> bool {
                    SystemMessage::Error("raised before", SystemMessage::ActionContinue);
                    throw std::runtime_error("failed");
                  });
  const boost::shared_ptr<SfTest::Messages> messages = SfTest::Messages::Install();
  io->ClearSent();
  ASSERT_TRUE(io->Deliver(SF::ServiceId, Of(0x0062, Caller::Screen)));
  // The test doesn't care whether the exception leaves the queue or is caught inside; only the
  // state afterwards matters.
  try {
    KPN::Utility::WorkQueue::Instance().ProcessPending();
  } catch (const std::exception&) {
  }
  // The runtime's own messages are shown again.
  SystemMessage::Error("after", SystemMessage::ActionContinue);
  EXPECT_NE(messages->texts.end(), std::find(messages->texts.begin(), messages->texts.end(), "after"));
}

// A pointer means nothing in another process, so only whether there is a button is sent. The
// made-up address must therefore never be dereferenced.
TEST(RemoteWeb, AButtonTravelsAsOneAndNoButtonAsZero) {
  const boost::shared_ptr<Fixtures::ScriptedIO> io = boost::make_shared<Fixtures::ScriptedIO>();
  const boost::shared_ptr<Q2Q::RpcClient> rpc = boost::make_shared<Q2Q::RpcClient>(io);
  // Nobody answers on the scripted transport, so a short timeout keeps the two calls from waiting
  // long.
  rpc->SetResponseTimeout(1);
  SF::RpcClient client(rpc);
  client.Execute(0x0B01, SF::Param(), SF::Param(), reinterpret_cast<SF::ButtonBase*>(0x12345678), -1, Caller::Screen);
  client.Execute(0x0B01, SF::Param(3, "xy"), SF::Param(), nullptr, -1, Caller::Screen);
  const std::vector<Fixtures::ScriptedIO::Frame> sent = io->Sent();
  ASSERT_EQ(2u, sent.size());
  ASSERT_EQ(21u, sent[0].payload.size());
  // The button starts after 2 bytes of id and two empty parameters of 6 bytes each, at 14. In the
  // second request the text "xy" moves it to 16.
  EXPECT_EQ((std::vector<unsigned char>{1, 0, 0, 0}),
            std::vector<unsigned char>(sent[0].payload.begin() + 14, sent[0].payload.begin() + 18));
  ASSERT_EQ(23u, sent[1].payload.size());
  EXPECT_EQ((std::vector<unsigned char>{0, 0, 0, 0}),
            std::vector<unsigned char>(sent[1].payload.begin() + 16, sent[1].payload.begin() + 20));
}

}  // namespace
