// The tag RPC's pieces in one process: value lists on the wire, the
// publishing model's batching, the user log adapter and each mode's set of
// tag services.
#include "TagsFixture.h"

#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"
#include "rpc/Module.h"
#include "tags/comm/AssignAndSyncWriteKDX.h"
#include "tags/comm/AssignAndSyncWriteKVB.h"
#include "rpc/SessionKey.h"
#include "tags/cs/ServiceKDX.h"
#include "tags/module/ControlStatusOfService.h"
#include "tags/module/Installation.h"
#include "tags/module/ServiceFactory.h"
#include "tags/module/ServicesRemote.h"
#include "tags/rpc/Publishing.h"
#include "tags/rpc/SerializedValues.h"
#include "tags/rpc/UpdateTagsRequester.h"
#include "tags/rpc/UserLogger.h"
#include "tags/store/InternalTags.h"
#include "tags/store/TagSubscriber.h"
#include "tags/store/TagSubscriberKDX.h"
#include "tags/store/TagSubscriberKVB.h"

#include <gtest/gtest.h>

namespace {

using namespace Tag::Rpc;

// Entry i gets tag id i and a payload filled with the low byte of i, so a test can tell by the id
// which entries survived a split and in what order. A byte count of 0 gives entries with empty
// payloads, which are still entries.
SerializedValues MakeValues(std::size_t count, std::size_t bytes) {
  SerializedValues values(count);
  for (std::size_t i = 0; i < count; ++i) {
    values[i].tagId = static_cast<std::uint32_t>(i);
    values[i].bytes.assign(bytes, static_cast<unsigned char>(i));
  }
  return values;
}

// Both limits are inclusive: exactly MaxListCount entries stay in one list and a value of exactly
// MaxValueBytes is kept. One entry more opens a second list with the single remainder. One byte
// more drops the value, and when no value is left the result holds no list at all, rather than one
// empty list.
TEST(TagRpcValueListTest, ListsAreSplitAtTheCountLimitAndOversizeValuesRefused) {
  struct Case {
    std::size_t count;
    std::size_t bytes;
    std::vector<std::size_t> lists;
  } cases[] = {
      {0, 4, {}},
      {1, 4, {1}},
      {MaxListCount, 1, {MaxListCount}},
      {MaxListCount + 1, 1, {MaxListCount, 1}},
      {2 * MaxListCount + 3, 0, {MaxListCount, MaxListCount, 3}},
      {2, MaxValueBytes, {2}},
      {2, MaxValueBytes + 1, {}},
  };
  for (const Case& c : cases) {
    const auto lists = SplitForSending(MakeValues(c.count, c.bytes));
    std::vector<std::size_t> sizes;
    for (const auto& list : lists) sizes.push_back(list.size());
    // The streamed count and size name the failing row, since the rows share this one expectation.
    EXPECT_EQ(sizes, c.lists) << c.count << " x " << c.bytes;
  }
  // Only the oversize value goes; its neighbours are kept in order.
  SerializedValues mixed = MakeValues(3, 2);
  // Ids 0, 1 and 2 go in and the middle one is too large, so 0 and 2 come out and the second entry
  // of the only list has id 2.
  mixed[1].bytes.assign(MaxValueBytes + 1, 0);
  const auto lists = SplitForSending(mixed);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].size(), 2u);
  EXPECT_EQ(lists[0][1].tagId, 2u);
}

// The last expectation pins the wire size: a list with one four-byte value must serialize to 12
// bytes, its own overhead included, for 12 + 1 + 12 to give 25. A change to the value format shows
// up here.
TEST(TagRpcValueListTest, ListsRoundTripAndOneWordPublishIsTwentyFiveBytes) {
  const SerializedValues values = MakeValues(3, 4);
  const std::size_t size = SerializedValuesSize(values.begin(), values.end());
  std::vector<unsigned char> buffer(size);
  boost::asio::mutable_buffer out(buffer.data(), buffer.size());
  Q2Q::detail::MarshallWriter writer(out);
  WriteSerializedValues(writer, values.begin(), values.end());
  // The buffer was sized by SerializedValuesSize, so nothing left over means that function and
  // WriteSerializedValues agree on the layout. The two have to be changed together.
  EXPECT_EQ(writer.Left(), 0u);
  boost::asio::const_buffer in(buffer.data(), buffer.size());
  Q2Q::detail::MarshallReader reader(in);
  SerializedValues read;
  ReadSerializedValues(reader, read);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[2].tagId, 2u);
  EXPECT_EQ(read[2].bytes, values[2].bytes);
  const SerializedValues one = MakeValues(1, 4);
  EXPECT_EQ(12 + 1 + SerializedValuesSize(one.begin(), one.end()), 25u);
}

// Takes the publisher's place as the template argument of PublishingModel and records each call.
// Publish and Resync append to one common string because the two separate vectors could not show
// how the calls interleave.
struct FakePublisher {
  std::uint32_t threadId = 0;
  std::vector<std::vector<const DataModel::DataAbs*>> published;
  std::string order;  // 'P' per publish, 'R' per read-again request
  std::vector<std::vector<const DataModel::DataAbs*>> resynced;
  std::uint32_t GetThreadId() const { return threadId; }
  void Publish(const std::vector<const DataModel::DataAbs*>& data) {
    published.push_back(data);
    order += 'P';
  }
  void Resync(const std::vector<const DataModel::DataAbs*>& data) {
    resynced.push_back(data);
    order += 'R';
  }
};

// Five notifications end up as three jobs: the burst a, b, a leaves as one list that keeps its
// order and its duplicate, and the b after EndUpdate gets a list of its own. The empty burst must
// add nothing, or the count of 2 would not hold. The fifth notification is the one whose publisher
// is gone.
TEST(TagRpcPublishingTest, BurstsLeaveAsOneListAndEmptyBurstsAsNone) {
  auto publisher = boost::make_shared<FakePublisher>();
  KPN::Utility::WorkQueue& queue = KPN::Utility::WorkQueue::Instance();
  PublishingModel<FakePublisher> model(publisher, queue);
  NumericValue<int> a, b;
  model.BeginUpdate();
  model.EndUpdate();
  model.BeginUpdate();
  model.Notify(a.GetData());
  model.Notify(b.GetData());
  model.Notify(a.GetData());
  model.EndUpdate();
  model.Notify(b.GetData());
  EXPECT_TRUE(publisher->published.empty());  // nothing runs on the notifying thread
  // The queue is shared by the whole process, so both publishing tests run it before they end; a
  // job left behind would run inside a later test.
  queue.ProcessPending();
  ASSERT_EQ(publisher->published.size(), 2u);
  EXPECT_EQ(publisher->published[0], (std::vector<const DataModel::DataAbs*>{a.GetData(), b.GetData(), a.GetData()}));
  EXPECT_EQ(publisher->published[1], (std::vector<const DataModel::DataAbs*>{b.GetData()}));
  // A job that runs after the publisher is gone does nothing.
  model.Notify(a.GetData());
  // The reset has to come between Notify and ProcessPending, so that the job is already queued
  // when the publisher goes.
  publisher.reset();
  queue.ProcessPending();
}

// The expected order traces as follows: a notified gives P, a read again gives R, the burst of b
// and a gives one P, and b's request gives the last R. That request is made before a is notified,
// yet it follows the whole list, so a value is not read again ahead of a publish that was due
// first.
TEST(TagRpcPublishingTest, AReadAgainFollowsThePublishesOfTheChangesBeforeIt) {
  auto publisher = boost::make_shared<FakePublisher>();
  KPN::Utility::WorkQueue& queue = KPN::Utility::WorkQueue::Instance();
  PublishingModel<FakePublisher> model(publisher, queue);
  NumericValue<int> a, b;
  model.Notify(a.GetData());
  model.Resync(a.GetData());
  // Inside a burst it waits for the burst's list.
  model.BeginUpdate();
  model.Notify(b.GetData());
  model.Resync(b.GetData());
  model.Notify(a.GetData());
  model.EndUpdate();
  EXPECT_TRUE(publisher->order.empty());
  queue.ProcessPending();
  EXPECT_EQ(publisher->order, "PRPR");
  ASSERT_EQ(publisher->resynced.size(), 2u);
  EXPECT_EQ(publisher->resynced[0], (std::vector<const DataModel::DataAbs*>{a.GetData()}));
  EXPECT_EQ(publisher->resynced[1], (std::vector<const DataModel::DataAbs*>{b.GetData()}));
}

// In collect mode a text is stored with its kind and does not reach the callback, so only "direct"
// is written. An index past the end, 5 with one entry stored, yields an empty text.
TEST(TagRpcUserLoggerTest, CollectsOnlyInCollectMode) {
  std::vector<std::string> written;
  UserLogger logger([&](std::uint8_t, const std::string& text) { written.push_back(text); });
  logger.Log(1, "direct");
  logger.SetCollectMode(1);
  logger.Log(2, "kept");
  EXPECT_EQ(logger.GetCollectedCount(), 1u);
  EXPECT_EQ(logger.GetCollected(0).kind, 2);
  EXPECT_EQ(logger.GetCollected(5).text, "");
  logger.SetCollectMode(0);
  logger.ClearCollected();
  EXPECT_EQ(logger.GetCollectedCount(), 0u);
  EXPECT_EQ(written, std::vector<std::string>{"direct"});
}

// Ignores what is registered and hands out a null status observer, so no status is tracked in
// these tests.
class FakeAggregate : public Tag::StatusAggregateAbs {
 public:
  void RegisterValue(NumericValue<bool>&) override {}
  void RegisterChangeObserver(KPN::Utility::OptionalOwner<DataModel::ObserverAbs>&&) override {}
  std::uint8_t GetState() const override { return 0; }
  std::unique_ptr<DataModel::ObserverAbs> CreateStatusObserver(NumericValue<bool>&, std::size_t) override {
    return nullptr;
  }
};

// Counts resets through a reference to the test's own integer, which must therefore outlive this
// object.
class FakeControlStatus : public Tag::ControlStatusAbs {
 public:
  explicit FakeControlStatus(int& resets) : m_resets(resets) {}
  void OnConnectionStatusChanged(std::uint8_t) override {}
  void ResetModifierReferences() override { ++m_resets; }
  std::unique_ptr<Tag::StatusAggregateAbs> CreateStatusAggregate() override {
    return std::unique_ptr<Tag::StatusAggregateAbs>(new FakeAggregate);
  }

 private:
  int& m_resets;
};

class TagRpcServicesTest : public tagtest::TagsFixture {
 protected:
  // The subscriber and the writer are installed in process-wide instances, so they are taken out
  // here before the base fixture tears down the rest.
  void TearDown() override {
    TagSubscriber::Instance().Install(nullptr);
    Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(nullptr);
    TagsFixture::TearDown();
  }

  template <class Implementation>
  static bool Installed() {
    return dynamic_cast<Implementation*>(&TagSubscriber::Instance().GetImplementation()) != nullptr;
  }
  // Also false when no writer is set, because a dynamic_cast of a null pointer gives null.
  template <class Service>
  static bool Writer() {
    return dynamic_cast<Service*>(Tag::CommunicationAccess::Instance().GetAssignAndSyncWrite().get()) != nullptr;
  }
};

// The inner scope ends the life of the services, and the counters are read after it. By then the
// modifier references were reset once, the callback ran once and the internal tag, present while
// the services lived, is gone from the value manager.
TEST_F(TagRpcServicesTest, KDXBuildsItsServicesAndTearsThemDownInOrder) {
  int resets = 0, callbacks = 0;
  auto controlStatus = boost::make_shared<FakeControlStatus>(resets);
  {
    Tag::ServicesKDX services(controlStatus, [&] { ++callbacks; });
    EXPECT_TRUE(Installed<TagSubscriberKDX>());
    EXPECT_TRUE(Writer<Tag::AssignAndSyncWriteKDX>());
    EXPECT_NE(ValueManager::Instance()->GetValue(InternalTags::TagId(0)), nullptr);
    EXPECT_EQ(services.GetControlStatusService(), controlStatus);
    EXPECT_NE(services.GetConnectionStatus(), nullptr);
    EXPECT_EQ(services.GetStringMap(), nullptr);  // never handed over
  }
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(ValueManager::Instance()->GetValue(InternalTags::TagId(0)), nullptr);
}

TEST_F(TagRpcServicesTest, TheControlStatusServiceIsHeldWithItsConnectionStatus) {
  auto controlStatus = Tag::ServiceFactoryKDX().CreateControlStatusService();
  EXPECT_NE(dynamic_cast<Tag::CS::ServiceKDX*>(controlStatus->GetService().get()), nullptr);
  // The temporaries of this chain live until the end of the full expression, so the raw pointer is
  // still valid when it is compared.
  EXPECT_NE(
      dynamic_cast<Tag::CS::ServiceKVB*>(Tag::ServiceFactoryKVB().CreateControlStatusService()->GetService().get()),
      nullptr);
  Tag::ServicesKDX services(controlStatus);
  EXPECT_EQ(services.GetControlStatusService(), controlStatus);
  EXPECT_NE(services.GetConnectionStatus(), nullptr);
}

// Both sets of services install into the same process-wide places. The daemon's set is therefore
// ended by its scope before the web set is built, and each check sees only the set it is about.
// The web module connects to the port the daemon reports, so the daemon has to exist first.
TEST_F(TagRpcServicesTest, DaemonAndWebModesBuildTheirRpcServices) {
  Q2Q::SessionKey::ForServer();
  Q2Q::ModuleKDXDaemon daemon(0);
  {
    Tag::ServicesKDXDaemon services(nullptr, daemon.GetRpcClient());
    EXPECT_TRUE(Installed<TagSubscriberKDX>());
    EXPECT_TRUE(Writer<Tag::AssignAndSyncWriteKDX>());
    EXPECT_NE(services.GetServer(), nullptr);
    EXPECT_NE(services.GetIDMapper(), nullptr);
    // The values are local: no traffic.
    EXPECT_TRUE(services.GetUpdateTagsRequester()->Update({1, 2}));
  }
  daemon.GetRpcClient()->Start();
  Q2Q::ModuleKVB web(daemon.GetPort());
  {
    Tag::ServicesKVB services(nullptr, web.GetRpcClient());
    EXPECT_TRUE(Installed<TagSubscriberKVB>());
    EXPECT_TRUE(Writer<Tag::AssignAndSyncWriteKVB>());
    EXPECT_NE(services.GetClient(), nullptr);
  }
  // Given no client, the call leaves the null subscriber in place instead of a KVB one.
  Tag::InstallTagSubscriberKVB(nullptr);
  EXPECT_TRUE(Installed<TagSubscriberNull>());
}

}  // namespace
