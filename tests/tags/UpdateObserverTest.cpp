#include "TagsFixture.h"

#include "tags/store/ChangedTagSetAbs.h"
#include "tags/store/TagSubscriber.h"
#include "tags/store/TagSubscriberKDX.h"
#include "tags/store/UpdateObserver.h"

#include "project/values/BoolValue.h"

#include "platform/wince/Message.h"
#include "platform/wince/Window.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace tagtest;

namespace {

class RecordingObserver : public UpdateObserver {
 public:
  std::vector<DataModel::DataAbs*> seen;
  std::vector<std::thread::id> threads;

 protected:
  void OnTagChanged(DataModel::DataAbs* data) override {
    seen.push_back(data);
    threads.push_back(std::this_thread::get_id());
  }
};

struct RecordingSet : Tag::ChangedTagSetAbs {
  std::vector<DataModel::DataAbs*> inserted;
  void Insert(DataModel::DataAbs* data) override { inserted.push_back(data); }
};

void Drain() { KPN::Utility::WorkQueue::Instance().ProcessPending(); }

TEST(UpdateObserver, DeliversOnTheDrainingThreadAndRecordsTheChange) {
  RecordingSet set;
  Tag::ChangedTagSetAbs::Install(&set);
  RecordingObserver observer;
  NumericValue<bool> value;
  value.GetData()->AddObserver(&observer);
  std::thread writer([&] { value.Set(true); });
  writer.join();
  EXPECT_TRUE(observer.seen.empty());  // nothing before the queue runs
  Drain();
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.threads[0], std::this_thread::get_id());
  EXPECT_EQ(set.inserted, observer.seen);
  Tag::ChangedTagSetAbs::Install(nullptr);
  value.GetData()->RemoveObserver(&observer);
}

TEST(UpdateObserver, DeferralDeliversEachObjectOnceInPointerOrder) {
  RecordingObserver observer;
  NumericValue<bool> values[3];
  std::vector<DataModel::DataAbs*> data = {values[2].GetData(), values[0].GetData(), values[1].GetData()};
  // Posted before the deferral, run after it: deferred all the same.
  observer.NotifyValueChanged(data[0]);
  observer.BeginDeferral();
  observer.BeginDeferral();
  for (auto* d : data) observer.NotifyValueChanged(d);
  observer.NotifyValueChanged(data[0]);
  Drain();
  observer.EndDeferral();
  EXPECT_TRUE(observer.seen.empty());  // nested: only the outer end delivers
  observer.EndDeferral();
  std::vector<DataModel::DataAbs*> sorted = data;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(observer.seen, sorted);
  observer.EndDeferral();  // without a begin: nothing
  EXPECT_EQ(observer.GetDeferralCount(), 0u);
  EXPECT_EQ(observer.seen.size(), 3u);
}

TEST(UpdateObserver, WorkItemForADestroyedObserverDoesNothing) {
  NumericValue<bool> value;
  auto* observer = new RecordingObserver;
  observer->NotifyValueChanged(value.GetData());
  delete observer;
  Drain();  // must not touch the deleted observer (checked under the sanitizers)
  SUCCEED();
}

TEST(UpdateObserver, AReactionThatDestroysItsObserverEndsTheDeferredDelivery) {
  struct SelfDeleting : UpdateObserver {
    int* calls;
    explicit SelfDeleting(int* c) : calls(c) {}
    void OnTagChanged(DataModel::DataAbs*) override {
      ++*calls;
      delete this;
    }
  };
  int calls = 0;
  NumericValue<bool> a, b;
  auto* observer = new SelfDeleting(&calls);
  observer->BeginDeferral();
  observer->DeliverValueChanged(a.GetData());
  observer->DeliverValueChanged(b.GetData());
  observer->EndDeferral();
  EXPECT_EQ(calls, 1);
}

class ObserverWithPlc : public TagsFixture {};

TEST_F(ObserverWithPlc, PlcChangeOfASubscribedTagReachesTheGuiThreadDeferredDuringAScreenUpdate) {
  LoadCommunications({"Value.level=1\nValue.other=5\nUpdateCycle=20\n"});
  auto* level = MakeTag<unsigned short>(0, "level");
  auto* other = MakeTag<unsigned short>(0, "other");
  TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberKDX));
  TagSubscriber::Instance().SetCommunicationCount(1);
  RecordingObserver observer;
  level->GetData()->AddObserver(&observer);
  other->GetData()->AddObserver(&observer);
  ASSERT_TRUE(TagSubscriber::Instance().Subscribe(level));
  TagSubscriber::Instance().Commit();
  ASSERT_TRUE(PumpUntil([&] { return level->GetUInt16() == 1; }));
  observer.seen.clear();

  observer.BeginDeferral();  // a screen update is open
  Plc()->SetValue("level", kq::Simulation::PlcValue::FromInt(42));
  Plc()->SetValue("other", kq::Simulation::PlcValue::FromInt(43));
  ASSERT_TRUE(WaitUntil([&] { return level->GetUInt16() == 42; }));
  Drain();
  EXPECT_TRUE(observer.seen.empty());
  observer.EndDeferral();
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0], level->GetData());
  EXPECT_EQ(observer.threads[0], std::this_thread::get_id());
  // The unsubscribed tag never followed the PLC.
  EXPECT_EQ(other->GetUInt16(), 0);

  level->GetData()->RemoveObserver(&observer);
  other->GetData()->RemoveObserver(&observer);
  TagSubscriber::Instance().Unsubscribe(level);
  TagSubscriber::Instance().Install(nullptr);
}

// Keeps the communication's thread a while in every notification.
struct SlowObserver : DataModel::ObserverAbs {
  void OnValueChanged(DataModel::DataAbs*) override { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}
};

TEST_F(ObserverWithPlc, TheGuiThreadIsWokenWhenEveryValueOfOneReadIsStored) {
  HWND window = CreateWindowExW(0, u"GuiWindow", u"Gui", 0, 0, 0, 800, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  KPN::Utility::WorkQueue::Destroy();
  KPN::Utility::WorkQueue::Instance().SetWindow(window);
  LoadCommunications({"Value.a=1\nValue.b=1\nUpdateCycle=1000\n"});
  NumericValue<unsigned short>* tags[] = {MakeTag<unsigned short>(0, "a"), MakeTag<unsigned short>(0, "b")};
  TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberKDX));
  TagSubscriber::Instance().SetCommunicationCount(1);
  RecordingObserver observer;
  SlowObserver slow;
  for (auto* tag : tags) {
    tag->GetData()->AddObserver(&observer);
    tag->GetData()->AddObserver(&slow);
    ASSERT_TRUE(TagSubscriber::Instance().Subscribe(tag));
  }
  TagSubscriber::Instance().Commit();
  ASSERT_TRUE(PumpUntil([&] { return tags[0]->GetUInt16() == 1 && tags[1]->GetUInt16() == 1; }));
  const auto wakeTimer = [] {
    MSG msg;
    bool woken = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      woken = woken || (msg.message == WM_TIMER && msg.wParam == KPN::Utility::WorkQueue::kWakeTimerId);
      DispatchMessageW(&msg);
    }
    return woken;
  };
  // The values were stored while the first read's notifications still
  // ran; its wake-up comes only when they end. A read of our own queues
  // behind that read, so once it returns every earlier wake-up is due and
  // none of them can land in the middle of the next read.
  ASSERT_TRUE(kq::Manager::Instance().GetCommunication(0).PriorityReadSync({tags[0]->GetData(), tags[1]->GetData()}));
  Drain();
  wakeTimer();
  observer.seen.clear();

  // Both in one scan of the PLC: one read of the communication takes them.
  // The first wake-up that brings any of them (others, such as the end of
  // the subscription, may come first) finds both stored and delivers both.
  Plc()->SetValueInCycle("a", kq::Simulation::PlcValue::FromInt(2));
  Plc()->SetValue("b", kq::Simulation::PlcValue::FromInt(2));
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (!wakeTimer()) return false;
        Drain();
        return !observer.seen.empty();
      },
      5000));
  EXPECT_EQ(2u, observer.seen.size());
  EXPECT_EQ(2, tags[0]->GetUInt16());
  EXPECT_EQ(2, tags[1]->GetUInt16());

  for (auto* tag : tags) {
    tag->GetData()->RemoveObserver(&observer);
    tag->GetData()->RemoveObserver(&slow);
    TagSubscriber::Instance().Unsubscribe(tag);
  }
  TagSubscriber::Instance().Install(nullptr);
  KPN::Utility::WorkQueue::Destroy();
  DestroyWindow(window);
}

}  // namespace
