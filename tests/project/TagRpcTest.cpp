// Tag values between processes: serialized bytes per data type, the tag
// RPC client's requests over a recording transport.

#include "project/rpc/Client.h"
#include "project/rpc/TagValueTransfer.h"

#include "platform/comm/DataModel/Data.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/RpcClient.h"
#include "rpc/TransportAbs.h"
#include "sysmsg/Observer.h"

#include <boost/asio/buffer.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Tag::Rpc::SerializedValue;

// Records every frame and answers each request at once with the reply that
// the test set.
class AnsweringTransport : public Q2Q::BAsio::detail::IOAbs {
 public:
  void Start() override {}
  void WriteTo(int, const unsigned char* b, std::size_t n) override { Write(b, n); }
  void WriteToAllBut(int, const unsigned char* b, std::size_t n) override { Write(b, n); }
  void Write(const unsigned char* bytes, std::size_t count) override {
    frames.emplace_back(bytes, bytes + count);
    if (waiter && !reply.empty()) waiter->OnResponse(boost::asio::const_buffer(reply.data(), reply.size()));
  }
  void AddResponseWaiter(Q2Q::detail::ResponseWaiter& w) override { waiter = &w; }
  void RemoveResponseWaiter(Q2Q::detail::ResponseWaiter&) override { waiter = nullptr; }
  void RegisterServiceHandler(uint8_t, const boost::shared_ptr<Q2Q::ServiceHandlerAbs>&) override {}
  void UnregisterServiceHandler(uint8_t) override {}
  void AddConnectHandler(const boost::function<void(int)>&) override {}
  void AddCloseHandler(const boost::function<void(int)>&) override {}
  uint32_t GetThreadId() override { return 0; }
  uint16_t GetPort() override { return 0; }

  std::vector<std::vector<unsigned char>> frames;
  std::vector<unsigned char> reply;
  Q2Q::detail::ResponseWaiter* waiter = nullptr;
};

class Messages : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    texts.push_back(text);
  }
  std::vector<std::string> texts;
};

class TagRpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages = boost::make_shared<Messages>();
    SystemMessage::RegisterObserver(messages);
    transport = boost::make_shared<AnsweringTransport>();
    rpc = boost::make_shared<Q2Q::RpcClient>(transport);
    rpc->SetResponseTimeout(1000);
    mapping.toTagId = [this](const DataModel::DataAbs* d) {
      for (const auto& e : ids)
        if (e.second == d) return std::make_pair(true, e.first);
      return std::make_pair(false, 0xFFFFFFFFu);
    };
    mapping.toData = [this](std::uint32_t id) -> DataModel::DataAbs* {
      const auto it = ids.find(id);
      return it == ids.end() ? nullptr : it->second;
    };
  }
  void TearDown() override { SystemMessage::ClearObservers(); }

  boost::shared_ptr<Messages> messages;
  boost::shared_ptr<AnsweringTransport> transport;
  boost::shared_ptr<Q2Q::RpcClient> rpc;
  std::map<std::uint32_t, DataModel::DataAbs*> ids;
  Tag::Rpc::IdMapping mapping;
};

TEST_F(TagRpcTest, BytesPerDataType) {
  DataModel::Data<std::int64_t> wide(0);
  Tag::Rpc::DeserializeData(wide, {1, 2, 3, 4});
  EXPECT_EQ(wide.GetValue(), 0);  // shorter than the type: 0
  Tag::Rpc::DeserializeData(wide, Tag::Rpc::SerializeData(DataModel::Data<std::int64_t>(-5)));
  EXPECT_EQ(wide.GetValue(), -5);

  DataModel::Data<bool> flag(false);
  Tag::Rpc::DeserializeData(flag, {7});
  EXPECT_TRUE(flag.GetValue());

  DataModel::Data<DataModel::String> text(DataModel::String(DataModel::StrEncoding::Utf8, 10, ""));
  Tag::Rpc::DeserializeData(text, {'o', 'k', 0, 0});
  EXPECT_EQ(text.GetValue().GetText(), "ok");

  DataModel::Data<float> restricted(1.5f);
  restricted.SetRestrictedAccess(true);
  Tag::Rpc::DeserializeData(restricted, Tag::Rpc::SerializeData(DataModel::Data<float>(3.0f)));
  EXPECT_EQ(restricted.GetValue(), 1.5f);
}

TEST_F(TagRpcTest, ReadSkipsDataWithoutTagIdAndAppliesTheReply) {
  DataModel::Data<short> a(0), b(0), unknown(0);
  ids = {{10, &a}, {11, &b}};
  transport->reply = {1, 1, 2, 0, 10, 0, 0, 0, 2, 0, 0x34, 0x12, 11, 0, 0, 0, 2, 0, 0xFF, 0xFF};
  EXPECT_TRUE(Tag::Rpc::Client(rpc, mapping).Read({&a, &unknown, &b}));
  EXPECT_EQ(a.GetValue(), 0x1234);
  EXPECT_EQ(b.GetValue(), -1);
  ASSERT_EQ(transport->frames.size(), 1u);
  // Header, operation 1, two ids.
  const std::vector<unsigned char> payload(transport->frames[0].begin() + 12, transport->frames[0].end());
  EXPECT_EQ(payload, (std::vector<unsigned char>{1, 2, 0, 10, 0, 0, 0, 11, 0, 0, 0}));
  EXPECT_EQ(messages->texts, (std::vector<std::string>{"tags: Cannot evaluate tag id"}));
}

TEST_F(TagRpcTest, EmptySubscriptionSendsNothing) {
  EXPECT_EQ(Tag::Rpc::Client(rpc, mapping).Subscribe({}), 1);
  EXPECT_TRUE(transport->frames.empty());
}

TEST_F(TagRpcTest, WriteTextSendsNothingForADataObjectWithoutTagId) {
  DataModel::Data<DataModel::String> known, unknown;
  ids = {{7, &known}};
  transport->reply = {1};
  Tag::Rpc::Client client(rpc, mapping);
  EXPECT_EQ(client.WriteText(&unknown, "x"), 0);
  EXPECT_TRUE(transport->frames.empty());
  EXPECT_EQ(client.WriteText(&known, "hi"), 1);
  ASSERT_EQ(transport->frames.size(), 1u);
  const std::vector<unsigned char> payload(transport->frames[0].begin() + 12, transport->frames[0].end());
  EXPECT_EQ(payload, (std::vector<unsigned char>{4, 7, 0, 0, 0, 2, 0, 'h', 'i'}));
}

TEST_F(TagRpcTest, ApplyStopsAtTheFirstUnknownId) {
  DataModel::Data<int> a(0);
  ids = {{1, &a}};
  std::vector<SerializedValue> values(2);
  values[0].tagId = 1;
  values[0].bytes = {5, 0, 0, 0};
  values[1].tagId = 2;
  EXPECT_THROW(Tag::Rpc::ApplySerializedValues(values.begin(), values.end(), mapping), Tag::Rpc::InvalidTagID);
  EXPECT_EQ(a.GetValue(), 5);
}

}  // namespace
