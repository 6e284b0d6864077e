// The runtime's request service and IO handler within one process: what
// each request is answered with, which callbacks follow, and that the GUI
// thread never waits for a switch command.
#include "RpcTestSupport.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Core/Command/SwitchAbs.h"
#include "rpc/Exception.h"
#include "rpc/Module.h"
#include "rpc/ServiceRegistration.h"
#include "rpc/commemul/CallbackClient.h"
#include "rpc/commemul/IOHandler.h"
#include "rpc/commemul/ModuleKVB.h"
#include "rpc/commemul/RequestServiceHandler.h"
#include "sysmsg/SystemMessage.h"
#include "tests/fixtures/Q2QFrameWriter.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

using Fixtures::Q2QFrameWriter;
using RpcTest::Bytes;
namespace Cmd = kq::Core::Command;

namespace {

// Real communications stand-in: switch commands complete only when told.
class FakeCommunications : public CommEmulQ2Q::Rpc::IOAbs {
 public:
  bool ReadSync(unsigned, const kq::Core::DataList&) override { return true; }
  bool WriteSync(unsigned, const kq::Core::DataList&) override { return true; }
  bool ReadAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) override {
    reads.push_back(data.size());
    if (comm != 0) return false;
    done(true);
    return true;
  }
  bool WriteAsync(unsigned comm, const kq::Core::DataList& data, boost::function<void(bool)> done) override {
    return ReadAsync(comm, data, done);
  }
  bool Execute(unsigned comm, const Cmd::Abs& command) override {
    if (auto* s = dynamic_cast<const Cmd::SwitchAbs*>(&command)) {
      pendingSwitch = s->GetCompletion();
      return comm == 0;
    }
    if (auto* f = dynamic_cast<const Cmd::FlagCommandA*>(&command)) f->flag = 0;
    if (auto* t = dynamic_cast<const Cmd::TextQuery*>(&command)) *t->text = "PLC1";
    return comm == 0;
  }
  std::vector<std::size_t> reads;
  boost::shared_ptr<Cmd::Completion> pendingSwitch;
};

class Mapper : public CommEmulQ2Q::Rpc::TagIdMapperAbs {
 public:
  bool GetTagId(const DataModel::DataAbs*, uint32_t&) const override { return false; }
  DataModel::DataAbs* GetData(uint32_t id) const override {
    return id == 1 ? reinterpret_cast<DataModel::DataAbs*>(const_cast<Mapper*>(this)) : nullptr;
  }
};

class EmulatedServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages = boost::make_shared<RpcTest::MessageLog>();
    SystemMessage::RegisterObserver(messages);
    transport = boost::make_shared<RpcTest::RecordingIO>();
    client = boost::make_shared<Q2Q::RpcClient>(transport);
    communications = boost::make_shared<FakeCommunications>();
    handler = boost::make_shared<CommEmulQ2Q::Rpc::IOHandler>(
        boost::make_shared<CommEmulQ2Q::Rpc::CallbackClient>(client), communications, 300);
    service = boost::make_shared<CommEmulQ2Q::Rpc::detail::RequestServiceHandler>(
        client, boost::make_shared<Mapper>(), handler, [](const boost::function<void()>& work) { work(); });
  }
  void TearDown() override { SystemMessage::DestroyService(); }

  // Hands a request frame's payload to the service as the reader would.
  void Request(const Bytes& frame) {
    service->Handle(3, Q2Q::Token(frame[4]), boost::asio::const_buffer(frame.data() + 12, frame.size() - 12));
  }

  boost::shared_ptr<RpcTest::MessageLog> messages;
  boost::shared_ptr<RpcTest::RecordingIO> transport;
  boost::shared_ptr<Q2Q::RpcClient> client;
  boost::shared_ptr<FakeCommunications> communications;
  boost::shared_ptr<CommEmulQ2Q::Rpc::IOHandler> handler;
  boost::shared_ptr<CommEmulQ2Q::Rpc::detail::RequestServiceHandler> service;
};

}  // namespace

TEST_F(EmulatedServiceTest, TagRequestsLeaveOutUnknownTagsAndReportBothCallbacks) {
  Request(Q2QFrameWriter::TagListRequest(7, 1, 0, 10, 11, {1, 99}));
  ASSERT_EQ(communications->reads, std::vector<std::size_t>{1});
  EXPECT_TRUE(messages->log.Contains("tags: Cannot evaluate tag id"));
  const std::vector<Bytes> sent = transport->Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], Q2QFrameWriter::Callback(0, 10, true));  // done, called at once by the fake
  EXPECT_EQ(sent[1], Q2QFrameWriter::Callback(0, 11, true));  // result of starting it
  EXPECT_EQ(sent[2], Q2QFrameWriter::CompletionByte(7, 1));
}

TEST_F(EmulatedServiceTest, UnservedTypesAndCodesGetByteZero) {
  struct Case {
    const char* name;
    Bytes frame;
  };
  const std::vector<Case> cases = {
      {"type 4", Q2QFrameWriter().U8(4).U8(0).U8(0).U16(1).U8(1).Frame(5, 1)},
      {"type 6", Q2QFrameWriter().U8(6).U8(0).U8(0).Frame(5, 2)},
      {"code 6", Q2QFrameWriter().U8(5).U8(6).U8(0).U16(1).Frame(5, 3)},
      {"code 4", Q2QFrameWriter().U8(5).U8(4).U8(0).Frame(5, 4)},
  };
  for (const Case& c : cases) {
    const std::size_t before = transport->Sent().size();
    Request(c.frame);
    const std::vector<Bytes> sent = transport->Sent();
    ASSERT_EQ(sent.size(), before + 1) << c.name;
    EXPECT_EQ(sent.back(), Q2QFrameWriter::CompletionByte(c.frame[4], 0)) << c.name;
  }
  // A payload shorter than its format: nothing queued, nothing answered.
  const Bytes shortFrame = Q2QFrameWriter().U8(5).U8(2).U8(0).U16(1).Frame(5, 9);
  EXPECT_THROW(Request(shortFrame), Q2Q::detail::MarshallReadBufferUnderflow);
  EXPECT_EQ(transport->Sent().size(), cases.size());
}

TEST_F(EmulatedServiceTest, TextQueryIsAnsweredInTheReply) {
  Request(Q2QFrameWriter().U8(5).U8(11).U8(0).Frame(5, 4));
  const std::vector<Bytes> sent = transport->Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Q2QFrameWriter::CompletionText(4, 1, "PLC1"));
}

TEST_F(EmulatedServiceTest, FlagCommandSendsResultThenFlag) {
  Request(Q2QFrameWriter().U8(5).U8(10).U8(0).U16(21).U16(20).U8(1).Frame(5, 5));
  const std::vector<Bytes> sent = transport->Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], Q2QFrameWriter::Callback(0, 20, true));
  EXPECT_EQ(sent[1], Q2QFrameWriter::Callback(0, 21, false));
  EXPECT_EQ(sent[2], Q2QFrameWriter::CompletionByte(5, 1));
}

TEST_F(EmulatedServiceTest, SwitchCommandsNeverBlockTheGuiThread) {
  // Accepted but not completed yet: the handler returns at once and the
  // completion value follows when it comes.
  const auto start = std::chrono::steady_clock::now();
  handler->ExecuteCommunicationOff(3, 0, 30, 5, 31);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ASSERT_EQ(transport->Sent().size(), 1u);
  EXPECT_EQ(transport->Sent()[0], Q2QFrameWriter::Callback(0, 30, true));
  communications->pendingSwitch->Set(true);
  for (int i = 0; i < 200 && transport->Sent().size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(transport->Sent().size(), 2u);
  EXPECT_EQ(transport->Sent()[1], Q2QFrameWriter::Callback(0, 31, true));

  // Never completed: false after the bound.
  handler->ExecuteCommunicationOn(3, 0, 32, 0, 33);
  for (int i = 0; i < 200 && transport->Sent().size() < 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(transport->Sent().size(), 4u);
  EXPECT_EQ(transport->Sent()[3], Q2QFrameWriter::Callback(0, 33, false));

  // Refused by a communication that does not exist: both callbacks at once.
  handler->ExecuteCommunicationOn(3, 9, 34, 0, 35);
  ASSERT_EQ(transport->Sent().size(), 6u);
  EXPECT_EQ(transport->Sent()[4], Q2QFrameWriter::Callback(9, 34, false));
  EXPECT_EQ(transport->Sent()[5], Q2QFrameWriter::Callback(9, 35, false));
}

// A runtime that accepts requests but never sends their callbacks.
TEST(EmulatedCommunicationWaits, AreBoundedWhenNoCallbackComes) {
  RpcTest::EnsureSessionKey();
  Q2Q::ModuleKDXDaemon server(0);
  class AcceptOnly : public Q2Q::ServiceHandlerAbs {
   public:
    explicit AcceptOnly(boost::shared_ptr<Q2Q::RpcClient> c) : client(c) {}
    bool Handle(int connection, Q2Q::Token token, boost::asio::const_buffer) override {
      client->SendCompletionByte(connection, token, 1);
      return true;
    }
    boost::shared_ptr<Q2Q::RpcClient> client;
  };
  Q2Q::ServiceRegistration registration;
  registration.Bind(server.GetRpcClient(), 5, boost::make_shared<AcceptOnly>(server.GetRpcClient()));
  server.GetRpcClient()->Start();
  Q2Q::ModuleKVB transport(server.GetPort());
  CommEmulQ2Q::ModuleKVB module(transport.GetRpcClient(), boost::shared_ptr<CommEmulQ2Q::Rpc::TagIdMapperAbs>(), 200);
  transport.GetRpcClient()->Start();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(module.GetRequestClient()->ReadSync(0, {}));
  EXPECT_FALSE(module.GetRequestClient()->Execute(0, Cmd::PlainCommandA()));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(390));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
}
