#include "TagsFixture.h"

#include "tags/comm/CommunicationIndexFinder.h"

#include "project/values/BoolValue.h"
#include "project/values/StringValue.h"

#include <atomic>
#include <future>

using namespace tagtest;

namespace {

using Tag::CommunicationAccess;

class CommunicationAccessTest : public TagsFixture {
 protected:
  CommunicationAccess& access = CommunicationAccess::Instance();
};

TEST_F(CommunicationAccessTest, SynchronousTransfersReachThePlcAndCheckTheIndex) {
  LoadCommunications({"Value.speed=7\n"});
  auto* speed = MakeTag<unsigned short>(0, "speed");
  EXPECT_TRUE(access.ReadTagSync(speed));
  EXPECT_EQ(speed->GetUInt16(), 7);
  speed->Set(static_cast<unsigned short>(9));
  EXPECT_TRUE(access.WriteTagSync(speed));
  EXPECT_EQ(Plc()->GetValue("speed").ToString(), "9");
  EXPECT_TRUE(access.ReadSync(0, {speed->GetData()}));
  EXPECT_TRUE(access.WriteSync(0, {speed->GetData()}));

  Plc()->ClearRecord();
  EXPECT_FALSE(access.ReadSync(1, {speed->GetData()}));  // index == number of communications
  EXPECT_FALSE(access.WriteSync(1, {speed->GetData()}));
  EXPECT_FALSE(access.ReadTagSync(nullptr));
  EXPECT_FALSE(access.WriteTagSync(nullptr));
  EXPECT_FALSE(access.WriteTagSyncAndNotify(nullptr));
  EXPECT_TRUE(Plc()->GetRecord().empty());
}

TEST_F(CommunicationAccessTest, InternalTagsAreNeverTransferred) {
  LoadCommunications({""});
  auto* internal = MakeInternal<unsigned short>(3);
  Plc()->ClearRecord();
  EXPECT_TRUE(access.ReadTagSync(internal));
  EXPECT_TRUE(access.WriteTagSync(internal));
  EXPECT_TRUE(access.WriteTagSyncAndNotify(internal));
  access.SwitchTagOn(internal);
  EXPECT_TRUE(Plc()->GetRecord().empty());
  EXPECT_EQ(internal->GetUInt16(), 3);
}

TEST_F(CommunicationAccessTest, WriteAndNotifySendsTheWrittenTagsCommandAfterTheWrite) {
  LoadCommunications({""});
  auto* speed = MakeTag<unsigned short>(0, "speed", 4);
  Plc()->ClearRecord();
  EXPECT_TRUE(access.WriteTagSyncAndNotify(speed));
  EXPECT_EQ(Plc()->GetRecord(), (std::vector<std::string>{"write speed=4", "command WrittenTags 1"}));
}

TEST_F(CommunicationAccessTest, AsynchronousTransfersCompleteOnAManagerThread) {
  LoadCommunications({"Value.speed=11\n"});
  auto* speed = MakeTag<unsigned short>(0, "speed");
  std::promise<std::thread::id> read;
  ASSERT_TRUE(access.ReadAsync(0, {speed->GetData()}, [&](bool ok) {
    EXPECT_TRUE(ok);
    read.set_value(std::this_thread::get_id());
  }));
  EXPECT_NE(read.get_future().get(), std::this_thread::get_id());
  EXPECT_EQ(speed->GetUInt16(), 11);

  speed->Set(static_cast<unsigned short>(12));
  std::promise<bool> written;
  ASSERT_TRUE(access.WriteAsync(0, {speed->GetData()}, [&](bool ok) { written.set_value(ok); }));
  EXPECT_TRUE(written.get_future().get());
  EXPECT_EQ(Plc()->GetValue("speed").ToString(), "12");

  bool called = false;
  EXPECT_FALSE(access.ReadAsync(1, {}, [&](bool) { called = true; }));
  EXPECT_FALSE(access.WriteAsync(5, {}, [&](bool) { called = true; }));
  EXPECT_FALSE(called);
}

TEST_F(CommunicationAccessTest, CommandsToEveryCommunicationAndToOneTag) {
  LoadCommunications({"", ""});
  auto* speed = MakeTag<unsigned short>(1, "speed");
  Plc(0)->ClearRecord();
  Plc(1)->ClearRecord();
  access.NotifyScriptStart();
  access.NotifyScriptEnd();
  access.SwitchTagOff(speed);
  const std::vector<std::string> scripts = {"command ScriptStart", "command ScriptEnd"};
  EXPECT_EQ(Entries(Plc(0)->GetRecord(), "command"), scripts);
  EXPECT_EQ(Entries(Plc(1)->GetRecord(), "command"),
            (std::vector<std::string>{"command ScriptStart", "command ScriptEnd", "command TagSwitch off"}));
}

TEST_F(CommunicationAccessTest, ExecuteOnAllCommunications) {
  // No communication completes at once with true.
  bool result = false;
  int calls = 0;
  access.SetNumCommunications(0);
  access.ExecuteOnAllCommunications([&](bool ok) {
    result = ok;
    ++calls;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);

  LoadCommunications({"", "", ""});
  std::promise<bool> all;
  std::atomic<int> count{0};
  access.ExecuteOnAllCommunications([&](bool ok) {
    ++count;
    all.set_value(ok);
  });
  EXPECT_TRUE(all.get_future().get());

  // One communication more than the manager holds: its command is not
  // taken, which counts as a failed answer instead of never completing.
  access.SetNumCommunications(4);
  std::promise<bool> partial;
  access.ExecuteOnAllCommunications([&](bool ok) { partial.set_value(ok); });
  auto future = partial.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(3)), std::future_status::ready);
  EXPECT_FALSE(future.get());
  EXPECT_EQ(count.load(), 1);
}

TEST_F(CommunicationAccessTest, BitAndStringTagListsAndTheirReads) {
  LoadCommunications({"Value.alarm=true\nValue.text=hello\nValue.first=true\n"});
  auto* alarm = new BitValue;
  alarm->SetCommunicationIndex(0);
  values.emplace_back(alarm);
  auto* first = new BitValue;
  first->SetCommunicationIndex(0);
  values.emplace_back(first);
  auto* text = new StringValue(20, DataModel::StrEncoding::Utf8);
  text->SetCommunicationIndex(0);
  values.emplace_back(text);
  auto proxy = kq::Manager::Instance().GetCommunication(0);
  for (auto pair :
       {std::make_pair(static_cast<Value*>(alarm), "alarm"), std::make_pair(static_cast<Value*>(first), "first"),
        std::make_pair(static_cast<Value*>(text), "text")}) {
    auto bag = boost::make_shared<kq::TagAddressBag>();
    bag->Set("Symbol", std::string(pair.second));
    ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::SimpleTag(pair.first->GetData(), bag, 5, 10)));
  }

  access.RegisterTagByType(1, alarm);
  access.RegisterTagByType(12, text);
  access.RegisterTagByType(5, alarm);  // other kinds: nothing
  access.RegisterTagByType(1, nullptr);
  access.AddToErrorRefreshList(first, true);
  EXPECT_EQ(access.GetBitTagLists().Get(0), (kq::Core::DataList{first->GetData(), alarm->GetData()}));
  EXPECT_EQ(access.GetStringTagLists().Get(0), (kq::Core::DataList{text->GetData()}));

  std::promise<bool> refreshed;
  ASSERT_TRUE(access.StartErrorRefresh(proxy, [&](bool ok) { refreshed.set_value(ok); }));
  EXPECT_TRUE(refreshed.get_future().get());
  EXPECT_TRUE(alarm->GetBool());
  EXPECT_TRUE(first->GetBool());
  std::promise<bool> strings;
  ASSERT_TRUE(access.StartReadAllStrings(proxy, [&](bool ok) { strings.set_value(ok); }));
  EXPECT_TRUE(strings.get_future().get());
  EXPECT_EQ(text->GetText(), "hello");

  // A value of a communication beyond the lists.
  auto* stray = MakeInternal<unsigned short>();
  stray->SetCommunicationIndex(3);
  EXPECT_THROW(access.RegisterTagByType(1, stray), std::out_of_range);
}

TEST_F(CommunicationAccessTest, IndexFinderKnowsEveryCommunication) {
  std::vector<std::string> sections(8, "");
  LoadCommunications(sections);
  EXPECT_EQ(CommunicationIndexFinder(kq::Manager::Instance().GetCommunication(7)), 7u);
  EXPECT_EQ(CommunicationIndexFinder(kq::Manager::Instance().GetCommunication(0)), 0u);
  EXPECT_THROW(CommunicationIndexFinder(kq::CommunicationProxy()), std::logic_error);
}

TEST(CommunicationAccessSlots, EightSyncSlotsNumberedByPosition) {
  auto* slots = CommunicationAccess::Instance().GetSyncSlots();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(slots[i].communicationIndex, i);
    EXPECT_FALSE(slots[i].state);
  }
}

}  // namespace
