/*
 * Drives the process-wide tag subscriber with its null, KDX and KVB implementations and checks
 * what gets through to the communications or to the client. Subscribing and releasing change a
 * user count per tag, and only changes between no user and one user matter to the other side. They
 * are gathered until Commit hands them over. The KDX tests look at the pending lists or at values
 * arriving from a simulated PLC, the KVB tests at the requests a fake client recorded.
 */
#include "FakeTagClient.h"
#include "TagsFixture.h"

#include "tags/store/TagSubscriber.h"
#include "tags/store/TagSubscriberKDX.h"
#include "tags/store/TagSubscriberKVB.h"

#include "sysmsg/Observer.h"

#include <boost/make_shared.hpp>

using namespace tagtest;

namespace {

class TagSubscriberTest : public TagsFixture {
 protected:
  // The communication count survives an Install, so removing the implementation alone would pass
  // the count on to the next test.
  void TearDown() override {
    TagSubscriber::Instance().SetCommunicationCount(0);
    TagSubscriber::Instance().Install(nullptr);
    TagsFixture::TearDown();
  }

  // The facade owns the new object. The returned reference is for looking at the pending lists and
  // must not be used after another Install.
  TagSubscriberKDX& InstallKDX(std::uint8_t count) {
    auto* kdx = new TagSubscriberKDX;
    TagSubscriber::Instance().SetCommunicationCount(count);
    TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(kdx));
    return *kdx;
  }
};

// With this implementation even releasing a null tag succeeds, whereas the KDX one refuses to
// subscribe a null tag and to release a tag without users.
TEST_F(TagSubscriberTest, NullImplementationAcceptsEverything) {
  NumericValue<int> value;
  EXPECT_TRUE(TagSubscriber::Instance().Subscribe(&value));
  EXPECT_TRUE(TagSubscriber::Instance().Unsubscribe(&value));
  EXPECT_TRUE(TagSubscriber::Instance().Unsubscribe(nullptr));
  TagSubscriber::Instance().Commit();
  EXPECT_EQ(TagSubscriberAbs::GetSubscriptionCount(&value), 0u);
}

TEST_F(TagSubscriberTest, InstallingKeepsTheCommunicationCount) {
  TagSubscriber::Instance().SetCommunicationCount(3);
  TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberKDX));
  EXPECT_EQ(TagSubscriber::Instance().GetCommunicationCount(), 3);
  // The cast relies on the Install above. Index 2 is the last one that a count of 3 allows.
  auto& kdx = static_cast<TagSubscriberKDX&>(TagSubscriber::Instance().GetImplementation());
  EXPECT_TRUE(kdx.GetPendingAdds(2).empty());  // the lists were made too
}

// Three subscribes give a count of 3 but one entry in the adds. Two releases bring it to 1 and
// leave the removes empty; the third reaches 0 and enters the tag there. The fourth is refused and
// must not enter it again.
TEST_F(TagSubscriberTest, UsersAreCountedPerTagAndOnlyFirstAndLastReachTheLists) {
  auto& kdx = InstallKDX(1);
  NumericValue<int> value;
  value.SetCommunicationIndex(0);
  TagSubscriber& facade = TagSubscriber::Instance();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(facade.Subscribe(&value));
  EXPECT_EQ(TagSubscriberAbs::GetSubscriptionCount(&value), 3u);
  EXPECT_TRUE(facade.Unsubscribe(&value));
  EXPECT_TRUE(facade.Unsubscribe(&value));
  EXPECT_EQ(kdx.GetPendingAdds(0), (kq::Core::DataList{value.GetData()}));
  EXPECT_TRUE(kdx.GetPendingRemoves(0).empty());
  EXPECT_TRUE(facade.Unsubscribe(&value));
  EXPECT_EQ(kdx.GetPendingRemoves(0), (kq::Core::DataList{value.GetData()}));
  EXPECT_FALSE(facade.Unsubscribe(&value));  // no user left
  EXPECT_FALSE(facade.Subscribe(nullptr));
  EXPECT_EQ(kdx.GetPendingRemoves(0).size(), 1u);
}

TEST_F(TagSubscriberTest, InternalValuesAreCountedButNeverSentAndUnknownCommunicationsThrow) {
  auto& kdx = InstallKDX(1);
  NumericValue<int> internal;
  EXPECT_TRUE(TagSubscriber::Instance().Subscribe(&internal));
  EXPECT_EQ(TagSubscriberAbs::GetSubscriptionCount(&internal), 1u);
  EXPECT_TRUE(kdx.GetPendingAdds(0).empty());

  NumericValue<int> stray;
  stray.SetCommunicationIndex(4);
  EXPECT_THROW(TagSubscriber::Instance().Subscribe(&stray), std::out_of_range);
  // A subscribe that throws must not count a user, or the next one would pass for a second user
  // and miss the lists.
  EXPECT_EQ(TagSubscriberAbs::GetSubscriptionCount(&stray), 0u);
  TagSubscriber::Instance().Unsubscribe(&internal);
}

TEST_F(TagSubscriberTest, TheCountGoesWithTheDataObject) {
  InstallKDX(0);
  auto value = std::unique_ptr<NumericValue<int>>(new NumericValue<int>);
  TagSubscriber::Instance().Subscribe(value.get());
  // The tag is destroyed with one user still counted and no Unsubscribe.
  value.reset();
  // A new value (possibly at the same address) starts from zero.
  NumericValue<int> fresh;
  EXPECT_EQ(TagSubscriberAbs::GetSubscriptionCount(&fresh), 0u);
}

TEST_F(TagSubscriberTest, CommitHandsTheChangesToTheCommunicationsAndSkipsMissingOnes) {
  // Communication 1 is refused by the manager: an empty proxy.
  LoadCommunications({"Value.a=3\nUpdateCycle=20\n"});
  // Three communications are announced but only one configuration is loaded, so Commit also meets
  // indexes with nothing behind them and has to pass over them.
  auto& kdx = InstallKDX(3);
  auto* a = MakeTag<int>(0, "a");
  auto* b = MakeTag<int>(0, "b");
  TagSubscriber::Instance().Subscribe(a);
  TagSubscriber::Instance().Commit();
  EXPECT_TRUE(kdx.GetPendingAdds(0).empty());
  ASSERT_TRUE(WaitUntil([&] { return a->GetInt32() == 3; }));
  Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(5));
  Plc()->SetValue("b", kq::Simulation::PlcValue::FromInt(6));
  ASSERT_TRUE(WaitUntil([&] { return a->GetInt32() == 5; }));
  // Tag b was not subscribed, so it keeps 0 although the PLC holds 6.
  EXPECT_EQ(b->GetInt32(), 0);

  // After the release the PLC's changes no longer arrive.
  TagSubscriber::Instance().Unsubscribe(a);
  TagSubscriber::Instance().Commit();
  Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(8));
  // A value that must not arrive cannot be waited for, so the test pauses for a fixed time and
  // then expects the old 5, not 8.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(a->GetInt32(), 5);
}

// The tag on communication 0 is a plain local not made by MakeTag, and its subscribe fails. That
// must give exactly one message and not keep x on communication 1 from getting its value.
TEST_F(TagSubscriberTest, AFailedCommunicationSubscribeRaisesASystemMessageAndGoesOn) {
  struct Messages : SystemMessage::Observer {
    std::vector<std::string> texts;
    void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
      texts.push_back(text);
    }
  };
  auto messages = boost::make_shared<Messages>();
  SystemMessage::RegisterObserver(messages);
  LoadCommunications({"", "Value.x=1\n"});
  InstallKDX(2);
  NumericValue<int> unregistered;
  unregistered.SetCommunicationIndex(0);
  auto* x = MakeTag<int>(1, "x");
  TagSubscriber::Instance().Subscribe(&unregistered);
  TagSubscriber::Instance().Subscribe(x);
  TagSubscriber::Instance().Commit();
  // Compared without waiting, so the message has to be raised before Commit returns.
  EXPECT_EQ(messages->texts, (std::vector<std::string>{"Internal Error when trying to update subscriptions"}));
  EXPECT_TRUE(WaitUntil([&] { return x->GetInt32() == 1; }));
  SystemMessage::ClearObservers();
  TagSubscriber::Instance().Unsubscribe(&unregistered);
  TagSubscriber::Instance().Unsubscribe(x);
}

TEST_F(TagSubscriberTest, WebProcessSendsOnlyTagsOfTheRuntimeProcess) {
  auto client = boost::make_shared<FakeTagClient>();
  TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberKVB(client)));
  NumericValue<int> local;
  NumericValue<int> shared;
  shared.Init(0, -1, false, false, true);  // taken from the runtime process
  // This flag, set through the last Init argument, marks the tag as one of the runtime process.
  // Without it the tag would be treated like the local one, which is counted but not sent.
  ASSERT_TRUE(shared.HasFlag(0x20));
  TagSubscriber::Instance().Subscribe(&local);
  TagSubscriber::Instance().Commit();
  EXPECT_TRUE(client->subscribed.empty());  // both lists empty: no request
  EXPECT_EQ(TagSubscriberAbs::GetSubscriptionCount(&local), 1u);

  TagSubscriber::Instance().Subscribe(&shared);
  TagSubscriber::Instance().Commit();
  ASSERT_EQ(client->subscribed.size(), 1u);
  EXPECT_EQ(client->subscribed[0], (kq::Core::DataList{shared.GetData()}));
  TagSubscriber::Instance().Unsubscribe(&shared);
  TagSubscriber::Instance().Commit();
  ASSERT_EQ(client->unsubscribed.size(), 1u);
  TagSubscriber::Instance().Unsubscribe(&local);
}

// The fake client's records add up over the three commits: one subscribe request, then two, then
// still two plus a single release. A pair of opposite changes between two commits cancels out, and
// a direction with nothing left makes no request.
TEST_F(TagSubscriberTest, WebProcessSendsTheNetChangeOfATagChangedBackAndForthBeforeACommit) {
  auto client = boost::make_shared<FakeTagClient>();
  TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberKVB(client)));
  NumericValue<int> shared, other;
  shared.Init(0, -1, false, false, true);
  other.Init(0, -1, false, false, true);
  TagSubscriber& facade = TagSubscriber::Instance();
  // Subscribed and released again: the runtime hears of neither.
  facade.Subscribe(&shared);
  facade.Subscribe(&other);
  facade.Unsubscribe(&shared);
  facade.Commit();
  EXPECT_TRUE(client->unsubscribed.empty());
  ASSERT_EQ(client->subscribed.size(), 1u);
  EXPECT_EQ(client->subscribed[0], (kq::Core::DataList{other.GetData()}));
  // Released and subscribed again (a screen change that keeps the tag).
  facade.Unsubscribe(&other);
  facade.Subscribe(&other);
  facade.Subscribe(&shared);
  facade.Commit();
  EXPECT_TRUE(client->unsubscribed.empty());
  ASSERT_EQ(client->subscribed.size(), 2u);
  EXPECT_EQ(client->subscribed[1], (kq::Core::DataList{shared.GetData()}));
  // Released, subscribed and released: one release.
  facade.Unsubscribe(&shared);
  facade.Subscribe(&shared);
  facade.Unsubscribe(&shared);
  facade.Commit();
  ASSERT_EQ(client->unsubscribed.size(), 1u);
  EXPECT_EQ(client->unsubscribed[0], (kq::Core::DataList{shared.GetData()}));
  EXPECT_EQ(client->subscribed.size(), 2u);
  // Releases the last user before the local tag is destroyed. No Commit follows, so the client
  // gets no further request from this test.
  facade.Unsubscribe(&other);
}

}  // namespace
