// The emulated communications between this process (the web side) and a
// q2q_peer process (the runtime with a simulated PLC).
#include "RpcTestSupport.h"

#include "platform/comm/DataModel/Data.h"
#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Core/Command/SwitchAbs.h"
#include "rpc/Module.h"
#include "rpc/commemul/CallbackBuffer.h"
#include "rpc/commemul/Exceptions.h"
#include "rpc/commemul/ModuleKVB.h"
#include "sysmsg/SystemMessage.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <map>

namespace Cmd = kq::Core::Command;

namespace {

const uint8_t DieService = 12, TagValueService = 15, PlcRecordService = 16;

class Mapper : public CommEmulQ2Q::Rpc::TagIdMapperAbs {
 public:
  bool GetTagId(const DataModel::DataAbs* data, uint32_t& id) const override {
    auto it = ids.find(data);
    if (it == ids.end()) return false;
    id = it->second;
    return true;
  }
  DataModel::DataAbs* GetData(uint32_t) const override { return nullptr; }
  std::map<const DataModel::DataAbs*, uint32_t> ids;
};

class EmulatedCommunicationTest : public ::testing::Test {
 protected:
  EmulatedCommunicationTest() : peer({"emul"}) {}

  void SetUp() override {
    messages = boost::make_shared<RpcTest::MessageLog>();
    SystemMessage::RegisterObserver(messages);
    transport = boost::make_shared<Q2Q::ModuleKVB>(peer.Port());
    mapper = boost::make_shared<Mapper>();
    mapper->ids[&level] = 1;
    mapper->ids[&speed] = 2;
    mapper->ids[&slow] = 3;
    module = boost::make_shared<CommEmulQ2Q::ModuleKVB>(transport->GetRpcClient(), mapper, 5000);
    transport->GetRpcClient()->Start();
    io = module->GetRequestClient();
  }
  void TearDown() override {
    module.reset();
    transport.reset();
    SystemMessage::DestroyService();
  }

  std::string PlcRecord() {
    Q2Q::CompletionTextResult record;
    Q2Q::detail::FunctionResponseWaiter waiter([&](Q2Q::detail::MarshallReader& r) {
      r.Read8(record.result);
      r.ReadString(record.text);
    });
    EXPECT_EQ(transport->GetRpcClient()->Call(PlcRecordService, 0, Q2Q::RpcClient::PayloadWriter(), waiter),
              Q2Q::CallOk);
    return record.text;
  }

  RpcTest::PeerProcess peer;
  boost::shared_ptr<RpcTest::MessageLog> messages;
  boost::shared_ptr<Q2Q::ModuleKVB> transport;
  boost::shared_ptr<Mapper> mapper;
  boost::shared_ptr<CommEmulQ2Q::ModuleKVB> module;
  boost::shared_ptr<CommEmulQ2Q::Rpc::RequestClient> io;
  DataModel::Data<int> level, speed, slow, unmapped;
};

}  // namespace

TEST_F(EmulatedCommunicationTest, ReadsAndWritesRunOnTheRuntimesPlc) {
  ASSERT_TRUE(io->ReadSync(0, {&level}));
  uint8_t value = 0;
  Q2Q::detail::ByteResponseWaiter waiter(value);
  ASSERT_EQ(transport->GetRpcClient()->Call(TagValueService, 0, Q2Q::RpcClient::PayloadWriter(), waiter), Q2Q::CallOk);
  EXPECT_EQ(value, 42);  // the runtime's data object now holds the PLC's value

  ASSERT_TRUE(io->WriteSync(0, {&speed}));
  EXPECT_NE(PlcRecord().find("write Speed=7"), std::string::npos);

  RpcTest::LineLog done;
  EXPECT_TRUE(io->ReadAsync(0, {&level, &unmapped}, [&done](bool ok) { done.Add(ok ? "true" : "false"); }));
  EXPECT_TRUE(done.WaitFor("true"));
  EXPECT_TRUE(messages->log.Contains("tags: Cannot evaluate tag id"));
  EXPECT_TRUE(io->WriteAsync(0, {}, boost::function<void(bool)>()));

  // A communication the runtime does not have.
  EXPECT_FALSE(io->ReadSync(9, {&level}));
}

TEST_F(EmulatedCommunicationTest, CommandsTravelAndComeBackThroughTheirCallbacks) {
  std::string name;
  EXPECT_TRUE(io->Execute(0, Cmd::TextQuery(&name)));
  EXPECT_EQ(name, "PLC1");

  Cmd::FlagCommandB flag;
  EXPECT_TRUE(io->Execute(0, flag));
  EXPECT_EQ(flag.flag, 1);

  Cmd::CommunicationOff off(3);
  EXPECT_TRUE(io->Execute(0, off));
  bool completed = false;
  ASSERT_TRUE(off.GetCompletion()->WaitFor(3000, completed));
  EXPECT_TRUE(completed);

  RpcTest::LineLog calls;
  EXPECT_TRUE(io->Execute(0, Cmd::CallbackCommand([&calls](bool ok) { calls.Add(ok ? "true" : "false"); })));
  EXPECT_TRUE(calls.WaitFor("true"));

  EXPECT_TRUE(io->Execute(0, Cmd::ValueCommand(77)));
  EXPECT_TRUE(io->Execute(0, Cmd::PlainCommandB()));
  const std::string record = PlcRecord();
  EXPECT_NE(record.find("command CommunicationOff"), std::string::npos);
  EXPECT_NE(record.find("command ValueCommand 77"), std::string::npos);
  EXPECT_NE(record.find("command PlainCommandB"), std::string::npos);

  EXPECT_THROW(io->Execute(0, Cmd::SuspendThread()), CommEmulQ2Q::Rpc::SuspendThreadNotSupported);
  EXPECT_FALSE(io->Execute(0, Cmd::ScriptStart()));
  EXPECT_EQ(PlcRecord().find("SuspendThread"), std::string::npos);
}

TEST_F(EmulatedCommunicationTest, ConcurrentCommandsKeepTheirOwnCommunication) {
  std::vector<std::thread> threads;
  std::vector<int> answers(8, -1);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      std::string name;
      answers[i] = io->Execute(i % 2 == 0 ? 0 : 9, Cmd::TextQuery(&name)) ? 1 : 0;
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(answers[i], i % 2 == 0 ? 1 : 0) << i;
}

TEST_F(EmulatedCommunicationTest, WaitingCallsEndWithFalseWhenTheConnectionCloses) {
  bool result = true;
  const auto start = std::chrono::steady_clock::now();
  std::thread reader([&] { result = io->ReadSync(0, {&slow}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  transport->GetRpcClient()->SetResponseTimeout(300);
  uint8_t reply = 0;
  Q2Q::detail::ByteResponseWaiter waiter(reply);
  transport->GetRpcClient()->Call(DieService, 0, Q2Q::RpcClient::PayloadWriter(), waiter);
  reader.join();
  EXPECT_FALSE(result);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
  EXPECT_FALSE(io->Execute(0, Cmd::PlainCommandA()));
}

TEST(CallbackBuffer, IdsWrapAndFirstRegistrationWins) {
  CommEmulQ2Q::Rpc::detail::CallbackBuffer buffer;
  std::vector<std::string> seen;
  EXPECT_EQ(buffer.Register([&](bool) { seen.push_back("first"); }), 0);
  for (int i = 1; i < 0xFFFF; ++i) buffer.Register(boost::function<void(bool)>());
  EXPECT_EQ(buffer.Register([&](bool) { seen.push_back("second"); }), 0);
  EXPECT_FALSE(buffer.Call(0xFFFF, true));
  EXPECT_TRUE(buffer.Call(0, true));
  EXPECT_EQ(seen, std::vector<std::string>{"first"});
  EXPECT_TRUE(buffer.Call(5, true));  // an empty function is dropped, not thrown
  buffer.CallAll(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(buffer.Call(0, true));
  EXPECT_FALSE(buffer.Call(0, true));
}
