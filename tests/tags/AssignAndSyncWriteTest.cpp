#include "FakeTagClient.h"
#include "TagsFixture.h"

#include "tags/comm/AssignAndSyncWriteKDX.h"
#include "tags/comm/AssignAndSyncWriteKVB.h"

#include "project/format/ValueFormatter.h"

#include <boost/make_shared.hpp>

using namespace tagtest;

namespace {

using Tag::CommunicationAccess;

class AssignAndSyncWriteTest : public TagsFixture {
 protected:
  void TearDown() override {
    CommunicationAccess::Instance().SetAssignAndSyncWrite(nullptr);
    TagsFixture::TearDown();
  }
};

TEST_F(AssignAndSyncWriteTest, EnteredTextIsWrittenToThePlcBeforeTheCallReturns) {
  LoadCommunications({"Value.setpoint=0\n"});
  auto* setpoint = MakeTag<unsigned short>(0, "setpoint");
  Tag::CreateAssignAndSyncWriteKDX();
  ValueFormatter formatter(setpoint, 0, nullptr, ValueFormatter::NoConversion, 0);
  Plc()->ClearRecord();
  EXPECT_TRUE(CommunicationAccess::Instance().AssignAndSyncWrite(formatter, "12"));
  EXPECT_EQ(setpoint->GetUInt16(), 12);
  EXPECT_EQ(Plc()->GetValue("setpoint").ToString(), "12");
  // The tag was switched on for the write and off again.
  EXPECT_EQ(Plc()->GetRecord(),
            (std::vector<std::string>{"command TagSwitch on", "write setpoint=12", "command TagSwitch off"}));
  EXPECT_FALSE(setpoint->GetData()->IsRestrictedAccess());
}

TEST_F(AssignAndSyncWriteTest, RefusedTextWritesNothing) {
  LoadCommunications({"Value.setpoint=0\n"});
  auto* setpoint = MakeTag<unsigned short>(0, "setpoint", 5);
  setpoint->SetUpperLimit(100);
  setpoint->EnableLimitCheck(true);
  auto service = Tag::CreateAssignAndSyncWriteKDX();
  ValueFormatter formatter(setpoint, 0, nullptr, ValueFormatter::NoConversion, 0);
  Plc()->ClearRecord();
  for (const char* text : {"500", "101"})
    EXPECT_FALSE(CommunicationAccess::Instance().AssignAndSyncWrite(formatter, text)) << text;
  for (const char* text : {"abc", "500"}) EXPECT_FALSE(service->HandleRemote(*setpoint, text)) << text;
  EXPECT_TRUE(Entries(Plc()->GetRecord(), "write").empty());
  EXPECT_EQ(setpoint->GetUInt16(), 5);
  EXPECT_FALSE(setpoint->GetData()->IsRestrictedAccess());
}

TEST_F(AssignAndSyncWriteTest, RemoteTextForATagOfThisProcess) {
  LoadCommunications({""});
  auto* level = MakeTag<unsigned short>(0, "level");
  auto service = Tag::CreateAssignAndSyncWriteKDX();
  EXPECT_TRUE(service->HandleRemote(*level, "12"));
  EXPECT_EQ(Plc()->GetValue("level").ToString(), "12");
}

TEST_F(AssignAndSyncWriteTest, EachCommunicationIsWrittenInOrderAndInternalValuesNowhere) {
  LoadCommunications({"", "", ""});
  auto* a = MakeTag<int>(0, "a");
  auto* c = MakeTag<int>(2, "c");
  auto* internal = MakeInternal<int>();
  struct Command : Tag::AssignCommandAbs {
    std::vector<Value*> values;
    bool Apply() override {
      for (Value* v : values) v->Set(7);
      return true;
    }
    std::vector<Value*> GetValues() const override { return values; }
  } command;
  command.values = {c, internal, a};
  auto service = Tag::CreateAssignAndSyncWriteKDX();
  for (int i = 0; i < 3; ++i) Plc(i)->ClearRecord();
  EXPECT_TRUE(CommunicationAccess::Instance().UpdateTags(command));
  EXPECT_EQ(Entries(Plc(0)->GetRecord(), "write"), (std::vector<std::string>{"write a=7"}));
  EXPECT_TRUE(Entries(Plc(1)->GetRecord(), "write").empty());
  EXPECT_EQ(Entries(Plc(2)->GetRecord(), "write"), (std::vector<std::string>{"write c=7"}));
  EXPECT_EQ(internal->GetInt32(), 7);
}

TEST_F(AssignAndSyncWriteTest, AThrowingCommandReleasesEveryTag) {
  LoadCommunications({""});
  auto* a = MakeTag<int>(0, "a");
  struct Throwing : Tag::AssignCommandAbs {
    Value* value;
    bool Apply() override { throw std::runtime_error("bad input"); }
    std::vector<Value*> GetValues() const override { return {value}; }
  } command;
  command.value = a;
  auto service = Tag::CreateAssignAndSyncWriteKDX();
  Plc()->ClearRecord();
  EXPECT_THROW(service->UpdateTags(command), std::runtime_error);
  EXPECT_FALSE(a->GetData()->IsRestrictedAccess());
  EXPECT_EQ(Plc()->GetRecord(), (std::vector<std::string>{"command TagSwitch on", "command TagSwitch off"}));
}

TEST_F(AssignAndSyncWriteTest, CreationReplacesTheInstalledService) {
  auto first = Tag::CreateAssignAndSyncWriteKDX();
  boost::weak_ptr<Tag::AssignAndSyncWriteKDX> watch = first;
  first.reset();
  EXPECT_FALSE(watch.expired());  // the communication access keeps it
  auto second = Tag::CreateAssignAndSyncWriteKDX();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(CommunicationAccess::Instance().GetAssignAndSyncWrite(), second);
}

class WebAssignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client = boost::make_shared<FakeTagClient>();
    service = Tag::CreateAssignAndSyncWriteKVB(client);
    shared.Init(0, -1, false, false, true);
  }
  void TearDown() override { CommunicationAccess::Instance().SetAssignAndSyncWrite(nullptr); }

  boost::shared_ptr<FakeTagClient> client;
  boost::shared_ptr<Tag::AssignAndSyncWriteKVB> service;
  NumericValue<unsigned short> shared;
};

TEST_F(WebAssignTest, ALocalValueIsOnlyAssignedHere) {
  NumericValue<unsigned short> local;
  ValueFormatter formatter(&local, 0, nullptr, ValueFormatter::NoConversion, 0);
  EXPECT_TRUE(service->AssignAndSyncWrite(formatter, "3"));
  EXPECT_EQ(local.GetUInt16(), 3);
  EXPECT_TRUE(client->written.empty());
  Tag::FormatterAssignCommand command(formatter, "4");
  EXPECT_FALSE(service->UpdateTags(command));
}

TEST_F(WebAssignTest, ATagOfTheRuntimeProcessWaitsForItsAnswer) {
  ValueFormatter formatter(&shared, 0, nullptr, ValueFormatter::NoConversion, 0);
  std::thread answer;
  client->onWrite = [&] { answer = std::thread([&] { service->HandleRemote(true); }); };
  EXPECT_TRUE(service->AssignAndSyncWrite(formatter, "12"));
  answer.join();
  EXPECT_EQ(client->written, (std::vector<std::string>{"12"}));

  // A "no" from the runtime process.
  client->onWrite = [&] { service->HandleRemote(false); };
  EXPECT_FALSE(service->AssignAndSyncWrite(formatter, "13"));
}

TEST_F(WebAssignTest, NoAnswerWithinTheResponseTimeOutGivesFalseAndALateAnswerIsDropped) {
  ValueFormatter formatter(&shared, 0, nullptr, ValueFormatter::NoConversion, 0);
  client->timeout = 30;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(service->AssignAndSyncWrite(formatter, "12"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
  // The late answer finds nothing pending and must not satisfy the next request.
  EXPECT_TRUE(service->HandleRemote(true));
  EXPECT_FALSE(service->AssignAndSyncWrite(formatter, "14"));
}

TEST_F(WebAssignTest, AnAnswerWithoutARequestIsDropped) {
  EXPECT_TRUE(service->HandleRemote(true));
  client->timeout = 20;
  ValueFormatter formatter(&shared, 0, nullptr, ValueFormatter::NoConversion, 0);
  EXPECT_FALSE(service->AssignAndSyncWrite(formatter, "1"));
}

TEST_F(WebAssignTest, AnUnsentRequestReturnsAtOnce) {
  ValueFormatter formatter(&shared, 0, nullptr, ValueFormatter::NoConversion, 0);
  client->writeAnswer = 0;
  client->timeout = 60000;
  EXPECT_FALSE(service->AssignAndSyncWrite(formatter, "5"));
}

}  // namespace

// Before a service is installed (or after it is gone) a write is refused,
// and neither the text nor the command is applied.
TEST_F(AssignAndSyncWriteTest, WithoutAServiceWritesAreRefused) {
  LoadCommunications({"Value.setpoint=0\n"});
  auto* setpoint = MakeTag<unsigned short>(0, "setpoint", 5);
  CommunicationAccess::Instance().SetAssignAndSyncWrite(nullptr);
  ValueFormatter formatter(setpoint, 0, nullptr, ValueFormatter::NoConversion, 0);
  EXPECT_FALSE(CommunicationAccess::Instance().AssignAndSyncWrite(formatter, "12"));
  const std::string text = "12";
  Tag::FormatterAssignCommand command(formatter, text);
  EXPECT_FALSE(CommunicationAccess::Instance().UpdateTags(command));
  EXPECT_EQ(setpoint->GetUInt16(), 5);
}
