/*
 * Checks small parts of the tag code one at a time: the set of synchronised communications, the
 * date and time word holders, the forwarding of value changes to a model, and the mapping of
 * remote tag ids to values. Fakes record what the last two pass on. The id mapping test uses the
 * shared tag store and the shared subscriber, and puts both back at its end.
 */
#include "tags/cs/DateTimeAbs.h"
#include "tags/rpc/IDMapper.h"
#include "tags/rpc/Subscriber.h"
#include "tags/rpc/ValueChangeObserver.h"
#include "tags/store/TagSubscriber.h"
#include "tags/store/ValueManager.h"
#include "tags/sysvalue/CommunicationSyncStatus.h"

#include "project/values/NumericValue.h"
#include "utility/Thread.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <thread>

namespace {

using Tag::SystemValue::detail::CommunicationSyncStatus;

TEST(CommunicationSyncStatus, CompleteWhenTheCountedBitsAreSet) {
  // With nothing to wait for, the status is complete from the start.
  EXPECT_TRUE(CommunicationSyncStatus(0).IsComplete());
  CommunicationSyncStatus three(3);
  three.MarkSynced(0);
  three.MarkSynced(2);
  // Marking 2 again must not count twice: after 0, 2, 2 a plain counter would stand at 3, yet
  // communication 1 is still open.
  three.MarkSynced(2);
  EXPECT_FALSE(three.IsComplete());
  three.MarkSynced(1);
  EXPECT_TRUE(three.IsComplete());
  CommunicationSyncStatus eight(8);
  for (std::uint8_t i = 0; i < 7; ++i) eight.MarkSynced(i);
  // Index 9 lies outside the eight and must not stand in for the missing 7.
  eight.MarkSynced(9);
  EXPECT_FALSE(eight.IsComplete());
  eight.MarkSynced(7);
  EXPECT_TRUE(eight.IsComplete());
  // Eight is the largest count accepted.
  EXPECT_THROW(CommunicationSyncStatus(9), std::logic_error);
}

TEST(DateTimeHolders, WithoutWordsEverythingSucceedsAndUnknownLayoutsFail) {
  Tag::CS::detail::DateTimeNull none;
  EXPECT_TRUE(none.WriteCurrentTime());
  EXPECT_TRUE(none.SetSystemTime());
  EXPECT_TRUE(none.GetData().empty());
  EXPECT_TRUE(none.Clone()->GetData().empty());

  NumericValue<unsigned short> words[3];
  // Three words form no known layout, so both time operations fail, but the holder still lists its
  // data objects in order and a clone refers to the same ones.
  Tag::CS::detail::DateTimeWords three({&words[0], &words[1], &words[2]});
  EXPECT_FALSE(three.WriteCurrentTime());
  EXPECT_FALSE(three.SetSystemTime());
  EXPECT_EQ(three.GetData(), (kq::Core::DataList{words[0].GetData(), words[1].GetData(), words[2].GetData()}));
  EXPECT_EQ(three.Clone()->GetData(), three.GetData());
}

TEST(DateTimeHolders, FourWordsTakeTheCurrentTime) {
  NumericValue<unsigned short> words[4];
  Tag::CS::detail::DateTimeWords four({&words[0], &words[1], &words[2], &words[3]});
  EXPECT_TRUE(four.WriteCurrentTime());
  EXPECT_GE(words[3].GetUInt16(), 2000);  // the year word
}

// Stores the data objects it is told about. The vector is borrowed and has to outlive the model.
struct RecordingModel : Tag::Rpc::ValueChangeModelAbs {
  std::uint32_t threadId = 0;
  std::vector<DataModel::DataAbs*>* notified;
  explicit RecordingModel(std::vector<DataModel::DataAbs*>* n, std::uint32_t id = 0) : threadId(id), notified(n) {}
  std::uint32_t GetThreadId() const override { return threadId; }
  void Notify(DataModel::DataAbs* data) override { notified->push_back(data); }
  void BeginUpdate() override {}
  void EndUpdate() override {}
};

TEST(ValueChangeObserver, ChangesFromTheModelsOwnThreadAreNotPassedOn) {
  Tag::Rpc::ValueChangeObserver observer;
  NumericValue<int> value;
  observer.OnValueChanged(value.GetData());  // the initial model does nothing
  std::vector<DataModel::DataAbs*> notified;
  KPN::Utility::ThreadId self;
  KPN::Utility::ThreadId::Current(self);
  // The model claims the id of this thread, so a change made here counts as its own and is
  // swallowed, while the same change from another thread is passed on.
  observer.ReplaceModel(std::unique_ptr<Tag::Rpc::ValueChangeModelAbs>(new RecordingModel(&notified, self.Get())));
  observer.OnValueChanged(value.GetData());
  EXPECT_TRUE(notified.empty());
  std::thread other([&] { observer.OnValueChanged(value.GetData()); });
  // The vector has no lock, so the other thread must have ended before it is read.
  other.join();
  observer.OnValueChanged(nullptr);
  EXPECT_EQ(notified, (std::vector<DataModel::DataAbs*>{value.GetData()}));
}

// Overrides Subscribe itself to record each argument, null included; the protected hooks are
// therefore empty.
class CountingSubscriber : public TagSubscriberAbs {
 public:
  std::vector<Value*> subscribed;
  int commits = 0;
  bool Subscribe(Value* value) override {
    subscribed.push_back(value);
    return true;
  }
  void Commit() override { ++commits; }

 protected:
  void DoSubscribe(Value*) override {}
  void DoUnsubscribe(Value*) override {}
};

TEST(RpcSubscriber, MapsIdsToValuesPassesUnknownOnesAsNullAndCommitsOnce) {
  ValueManager::Destroy();
  // Gives the ids 0 and 1. Only 1 receives a value, so 0 is a known id without data.
  ValueManager::Instance()->AddBucket(0, 2);
  auto* known = new NumericValue<int>;
  // The store owns the value from here on, and the pointer known is valid only until the store is
  // destroyed.
  ValueManager::Instance()->SetValue(1, KPN::Utility::OptionalOwner<Value>::Own(known));
  auto mapper = boost::make_shared<Tag::Rpc::IDMapper>();
  EXPECT_EQ(mapper->GetData(0), nullptr);
  EXPECT_EQ(mapper->GetData(1), known->GetData());
  EXPECT_EQ(mapper->GetTagId(known->GetData()), std::make_pair(true, 1u));

  auto* counting = new CountingSubscriber;
  TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(counting));
  Tag::Rpc::Subscriber subscriber(mapper);
  // Id 77 is in no bucket. It is not skipped but passed on as null, which keeps the positions of
  // the list, and one commit follows for both.
  subscriber.Subscribe({1, 77});
  EXPECT_EQ(counting->subscribed, (std::vector<Value*>{known, nullptr}));
  EXPECT_EQ(counting->commits, 1);
  // The fake was handed over to the shared subscriber, so it is taken out again before the values
  // it has seen are destroyed.
  TagSubscriber::Instance().Install(nullptr);
  ValueManager::Destroy();
}

}  // namespace
