#include "CommFixture.h"

#include "platform/comm/CommEmulQ2Q/Rpc/IOAbs.h"
#include "platform/comm/kq/Core/Command/Commands.h"

#include <future>

using namespace commtest;

namespace {

// Stands in for the web process's request client.
struct FakeIo : CommEmulQ2Q::Rpc::IOAbs {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<boost::function<void(bool)>> pending;
  bool answer = true;

  void Note(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(call);
  }
  bool ReadSync(unsigned comm, const kq::Core::DataList& d) override {
    Note("readSync " + std::to_string(comm) + " " + std::to_string(d.size()));
    return answer;
  }
  bool WriteSync(unsigned comm, const kq::Core::DataList&) override {
    Note("writeSync " + std::to_string(comm));
    return answer;
  }
  bool ReadAsync(unsigned comm, const kq::Core::DataList&, boost::function<void(bool)> done) override {
    Note("readAsync " + std::to_string(comm));
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back(done);
    return answer;
  }
  bool WriteAsync(unsigned comm, const kq::Core::DataList&, boost::function<void(bool)> done) override {
    Note("writeAsync " + std::to_string(comm));
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back(done);
    return answer;
  }
  bool Execute(unsigned comm, const kq::Core::Command::Abs&) override {
    Note("execute " + std::to_string(comm));
    return answer;
  }
};

kq::CommunicationPropertyBag EmulationBag(const boost::shared_ptr<FakeIo>& io) {
  kq::CommunicationPropertyBag bag;
  bag.Set("LibraryPath", static_cast<const char*>("CommEmulQ2QDriver.dll"));
  bag.Set("CommunicationID", 918531u);
  bag.Set("Io", boost::shared_ptr<CommEmulQ2Q::Rpc::IOAbs>(io));
  return bag;
}

}  // namespace

TEST_F(CommFixture, EmulatedCommunicationsForwardToTheIoObjectByIndex) {
  auto io = boost::make_shared<FakeIo>();
  kq::detail::Manager& manager = kq::Manager::Instance();
  ASSERT_EQ(0, manager.CreateCommunication(EmulationBag(io)));
  ASSERT_EQ(1, manager.CreateCommunication(EmulationBag(io)));
  kq::CommunicationProxy second = manager.GetCommunication(1);
  EXPECT_FALSE(manager.GetSimulatedPlc(1));
  DataModel::Data<int> a;
  EXPECT_TRUE(CommFixture::Register(second, a, "anything"));
  EXPECT_TRUE(second.PriorityReadSync({&a, &a}));
  EXPECT_TRUE(second.PriorityWriteSync({&a}));
  EXPECT_TRUE(second.Execute(kq::Core::Command::PrepareTestCommand()));

  std::promise<std::thread::id> where;
  ASSERT_TRUE(second.PriorityReadAsync({&a}, [&](bool ok) {
    EXPECT_TRUE(ok);
    where.set_value(std::this_thread::get_id());
  }));
  boost::function<void(bool)> forwarded = io->pending.at(0);
  forwarded(true);
  forwarded(true);  // a second answer of the peer is not passed on
  EXPECT_NE(std::this_thread::get_id(), where.get_future().get());
  std::vector<std::string> expected{"readSync 1 2", "writeSync 1", "execute 1", "readAsync 1"};
  EXPECT_EQ(expected, io->calls);
}

TEST_F(CommFixture, EmulatedRequestsStillOpenCompleteWithFalseOnDestroy) {
  auto io = boost::make_shared<FakeIo>();
  kq::detail::Manager& manager = kq::Manager::Instance();
  ASSERT_EQ(0, manager.CreateCommunication(EmulationBag(io)));
  kq::CommunicationProxy proxy = manager.GetCommunication(0);
  DataModel::Data<int> a;
  std::atomic<int> calls{0}, successes{0};
  ASSERT_TRUE(proxy.PriorityWriteAsync({&a}, [&](bool ok) {
    ++calls;
    successes += ok;
  }));
  kq::Manager::Destroy();
  EXPECT_EQ(1, calls.load());
  EXPECT_EQ(0, successes.load());
  io->pending.at(0)(true);  // the late answer reaches nobody
  EXPECT_EQ(1, calls.load());

  io->answer = false;
  ASSERT_EQ(0, manager.CreateCommunication(EmulationBag(io)));
  EXPECT_FALSE(manager.GetCommunication(0).PriorityReadAsync({&a}, [&](bool) { ++calls; }));
  EXPECT_EQ(1, calls.load());
}

TEST_F(CommFixture, EmulationWithoutIoOrWithAnotherIdIsRefused) {
  kq::detail::Manager& manager = kq::Manager::Instance();
  kq::CommunicationPropertyBag bag;
  bag.Set("LibraryPath", std::string("CommEmulQ2QDriver.dll"));
  bag.Set("CommunicationID", 918531u);
  EXPECT_EQ(0x7FFFFFFF, manager.CreateCommunication(bag));
  EXPECT_EQ("The emulation driver has no IO object", manager.GetLastErrorMessage(true)->GetMessageW());
  bag.Set("CommunicationID", 1u);
  EXPECT_EQ(0x7FFFFFFF, manager.CreateCommunication(bag));
  EXPECT_TRUE(manager.GetLastErrorMessage(true));
}
