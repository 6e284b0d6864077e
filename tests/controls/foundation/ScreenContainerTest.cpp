// The screen container: its tag subscriptions while hidden and shown, the
// print page's single reads, closing and the screen's time-outs.
#include "TestScreen.h"

#include "../../tags/TagsFixture.h"

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/foundation/screens/ScreenContainerHostAbs.h"
#include "project/values/NumericValue.h"
#include "tags/store/TagSubscriberKDX.h"

#include <gtest/gtest.h>

using namespace KPN::Controls;

namespace {

// A control that counts the tag changes it is given.
class CountingControl : public ScreenControl {
 public:
  CountingControl(ScreenContainer& screen, uint16_t typeId = 2, int32_t index = -1) : ScreenControl(&screen, &screen) {
    SetTypeId(typeId);
    SetIndex(index);
    screen.RegisterControl(this);
  }
  void OnTagChanged(DataModel::DataAbs* data) override {
    ++changes;
    ScreenControl::OnTagChanged(data);
  }
  int changes = 0;
};

struct Host : ScreenContainerHostAbs {
  ScreenContainer* GetHeaderScreen() override { return header; }
  ScreenContainer* GetForemostScreen() override { return nullptr; }
  bool NeedsDrawing(const CGUIObject&) override { return true; }
  void UpdateBlinkingObjects(ScreenContainer&) override {}
  void SetScreenTimeout(uint32_t ms, uint16_t screen) override {
    timeout = ms;
    timeoutScreen = screen;
  }
  ScreenContainer* header = nullptr;
  uint32_t timeout = 1;
  uint16_t timeoutScreen = 0;
};

const CGUIRect kRect(0, 0, eC_FromInt(200), eC_FromInt(100));

class ScreenContainerTest : public tagtest::TagsFixture {
 protected:
  void SetUp() override {
    tagtest::TagsFixture::SetUp();
    LoadCommunications({"Value.a=0\nValue.b=0\nUpdateCycle=20\n"});
    TagSubscriber::Instance().Install(std::unique_ptr<TagSubscriberAbs>(new TagSubscriberKDX));
    TagSubscriber::Instance().SetCommunicationCount(1);
    a = MakeTag<int32_t>(0, "a");
  }
  void TearDown() override {
    TagSubscriber::Instance().Install(nullptr);
    tagtest::TagsFixture::TearDown();
  }
  static uint32_t Users(const Value* tag) { return TagSubscriberAbs::GetSubscriptionCount(tag); }
  static void Show(ScreenContainer& screen) {
    screen.BeginShow();
    screen.EndShow();
    // The screen manager hands the subscriptions on after a show.
    TagSubscriber::Instance().Commit();
  }
  NumericValue<int32_t>* a = nullptr;
};

}  // namespace

TEST_F(ScreenContainerTest, TwoControlsOnOneTagSubscribeAndUnsubscribeItTwice) {
  Screen screen(nullptr, nullptr, nullptr, kRect, 1, 0, nullptr);
  EXPECT_TRUE(screen.IsInvisible());
  auto* first = new CountingControl(screen);
  auto* second = new CountingControl(screen);
  first->SubscribeTag(a);
  second->SubscribeTag(a);
  EXPECT_EQ(screen.GetSubscriptions().GetCount(a), 2u);
  EXPECT_EQ(Users(a), 0u);  // nothing subscribed while hidden

  Show(screen);
  EXPECT_EQ(Users(a), 2u);
  Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(5));
  ASSERT_TRUE(tagtest::PumpUntil([&] { return first->changes >= 1 && second->changes >= 1; }));

  screen.Deactivate();
  EXPECT_EQ(Users(a), 0u);
  Show(screen);
  EXPECT_EQ(Users(a), 2u);

  // While shown, a pair that comes or goes reaches the service at once.
  auto* third = new CountingControl(screen);
  third->SubscribeTag(a);
  EXPECT_EQ(Users(a), 3u);
  third->UnsubscribeTag(a);
  EXPECT_EQ(Users(a), 2u);
  // A pair that was never made changes nothing.
  third->UnsubscribeTag(a);
  EXPECT_EQ(Users(a), 2u);
  EXPECT_EQ(screen.GetSubscriptions().GetCount(a), 2u);

  screen.Close();
  EXPECT_EQ(Users(a), 0u);
}

TEST_F(ScreenContainerTest, AChangeOfScreenSendsOnlyTheTagsThatComeAndGo) {
  // As the screen manager changes: the new screen is shown before the old
  // one is left, then the changes are committed.
  auto* b = MakeTag<int32_t>(0, "b");
  // A value of no communication is counted but never sent.
  NumericValue<int32_t> local;
  Screen left(nullptr, nullptr, nullptr, kRect, 1, 0, nullptr);
  Screen shown(nullptr, nullptr, nullptr, kRect, 2, 0, nullptr);
  auto* leftA = new CountingControl(left);
  auto* leftB = new CountingControl(left);
  auto* shownB = new CountingControl(shown);
  auto* shownLocal = new CountingControl(shown);
  leftA->SubscribeTag(a);
  leftB->SubscribeTag(b);
  leftB->SubscribeTag(a);
  shownB->SubscribeTag(b);
  shownLocal->SubscribeTag(&local);
  Show(left);
  EXPECT_EQ(Users(a), 2u);
  EXPECT_EQ(Users(b), 1u);

  auto& kdx = static_cast<TagSubscriberKDX&>(TagSubscriber::Instance().GetImplementation());
  shown.BeginShow();
  shown.EndShow();
  left.Deactivate();
  EXPECT_EQ(kdx.GetPendingAdds(0), kq::Core::DataList{});
  EXPECT_EQ(kdx.GetPendingRemoves(0), kq::Core::DataList{a->GetData()});
  EXPECT_EQ(Users(a), 0u);
  EXPECT_EQ(Users(b), 1u);
  EXPECT_EQ(Users(&local), 1u);
  TagSubscriber::Instance().Commit();

  // Left, a screen keeps its own changes back, and the screen shown gets
  // them as they come.
  Plc()->SetValue("b", kq::Simulation::PlcValue::FromInt(7));
  ASSERT_TRUE(tagtest::PumpUntil([&] { return shownB->changes >= 1; }));
  EXPECT_EQ(leftB->changes, 0);
  shown.Deactivate();
  EXPECT_EQ(kdx.GetPendingRemoves(0), kq::Core::DataList{b->GetData()});
  EXPECT_EQ(Users(b), 0u);
  EXPECT_EQ(Users(&local), 0u);
  TagSubscriber::Instance().Commit();
  shown.Close();
  left.Close();
}

TEST_F(ScreenContainerTest, AChangeWhileHiddenArrivesOnceAfterTheShow) {
  Screen screen(nullptr, nullptr, nullptr, kRect, 1, 0, nullptr);
  auto* control = new CountingControl(screen);
  control->SubscribeTag(a);
  EXPECT_EQ(control->GetDeferralCount(), 1u);
  a->Set(int32_t(3));
  a->Set(int32_t(4));
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(control->changes, 0);

  // The show subscribes the tag, and the communication's first reading of
  // it (one update cycle later, sooner or later on a loaded machine) is a
  // change of its own when the PLC holds another value: the PLC holds the
  // tag's value, so that only the deferred change is counted.
  Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(4));
  Show(screen);
  EXPECT_EQ(control->changes, 0);  // after the GUI step that showed it
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(control->changes, 1);
  KPN::Utility::WorkQueue::Instance().ProcessPending();
  EXPECT_EQ(control->changes, 1);
  EXPECT_EQ(control->GetDeferralCount(), 0u);
}

TEST_F(ScreenContainerTest, APrintPageReadsItsTagsOnceAndSubscribesNothing) {
  Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(42));
  ScreenContainer page(nullptr, nullptr, nullptr, kRect, 0xFFFF, ScreenContainer::KindPrintPage, nullptr);
  EXPECT_FALSE(page.IsInvisible());
  EXPECT_TRUE(page.IsPrintPage());
  auto* control = new CountingControl(page);
  control->SubscribeTag(a);
  EXPECT_EQ(a->GetInt32(), 42);
  EXPECT_EQ(page.GetSubscriptions().GetPairCount(), 0u);
  EXPECT_FALSE(page.Activate());
  EXPECT_EQ(Users(a), 0u);
  control->UnsubscribeTag(a);
  EXPECT_EQ(Users(a), 0u);
}

TEST_F(ScreenContainerTest, CloseEmptiesTheRegistryWithTheChildrenAndASecondCloseDoesNothing) {
  Screen screen(nullptr, nullptr, nullptr, kRect, 1, 0, nullptr);
  auto* control = new CountingControl(screen, 1022, 7);
  control->SubscribeTag(a);
  Show(screen);
  EXPECT_EQ(screen.FindListBox(7), control);
  screen.Close();
  EXPECT_TRUE(screen.IsClosed());
  EXPECT_EQ(screen.GetNumberOfChildren(), 0u);
  EXPECT_TRUE(screen.GetControlsByType().IsEmpty());
  EXPECT_EQ(screen.FindListBox(7), nullptr);
  EXPECT_EQ(Users(a), 0u);
  screen.Close();
  EXPECT_EQ(Users(a), 0u);
}

TEST_F(ScreenContainerTest, LookUpsByTypeAskTheHeaderScreenFirst) {
  Host host;
  Screen header(nullptr, nullptr, &host, kRect, 2, 0, nullptr);
  Screen screen(nullptr, nullptr, &host, kRect, 1, 0, nullptr);
  host.header = &header;
  auto* own = new CountingControl(screen, 1007, 3);
  auto* inHeader = new CountingControl(header, 1007, 3);
  auto* viewer = new CountingControl(screen, 1023, 9);
  auto* value = new CountingControl(screen, 1005, 1);
  EXPECT_EQ(screen.FindGraph(3), inHeader);
  EXPECT_EQ(header.FindGraph(3), inHeader);
  EXPECT_EQ(screen.FindHtmlViewer(0xFFFF), viewer);
  EXPECT_EQ(screen.FindHtmlViewer(8), nullptr);
  std::vector<Control*> values;
  screen.CollectControls(1004, values);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0], value);
  host.header = nullptr;
  EXPECT_EQ(screen.FindGraph(3), own);
}

TEST_F(ScreenContainerTest, TimeOutsAreMinutesTimesSixtyThousand) {
  struct Case {
    uint16_t minutes;
    uint32_t ms;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 60000}, Case{90, 5400000}, Case{65535, 3932100000u}}) {
    Host host;
    Screen screen(nullptr, nullptr, &host, kRect, 1, 0, nullptr);
    screen.SetInactivityTimeout(c.minutes);
    screen.SetSecondTimeout(c.minutes);
    screen.SetTimeoutScreen(4);
    EXPECT_EQ(screen.GetScreenTimeout(), c.ms) << c.minutes;
    EXPECT_EQ(screen.GetSecondTimeout(), c.ms) << c.minutes;
    screen.ArmInactivityTimeout();
    EXPECT_EQ(host.timeout, c.ms);
    EXPECT_EQ(host.timeoutScreen, 4);
  }
  // A plain container has no time-outs.
  ScreenContainer plain(nullptr, nullptr, nullptr, kRect, 1, 0, nullptr);
  plain.SetInactivityTimeout(5);
  EXPECT_EQ(plain.GetScreenTimeout(), 0u);
}

TEST_F(ScreenContainerTest, ANestedContainerIsVisibleAndWaitsForTheScreenOfItsParent) {
  Screen outer(nullptr, nullptr, nullptr, kRect, 1, 0, nullptr);
  ScreenContainer nested(nullptr, nullptr, nullptr, kRect, 0xFFFF, ScreenContainer::KindNested, &outer);
  EXPECT_FALSE(nested.IsInvisible());
  EXPECT_FALSE(nested.Activate());
  outer.SetInvisible(false);
  EXPECT_TRUE(nested.Activate());
}
