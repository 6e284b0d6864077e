// What a caller sees for each fault injected through comm.ini: the result,
// the completion, and the error reports with their order.
#include "CommFixture.h"

#include "platform/comm/kq/Core/Command/Commands.h"

#include <future>

using namespace commtest;

namespace {

struct InjectionCase {
  const char* name;
  const char* ini;        // the communication's settings
  const char* operation;  // "readSync", "readAsync", "writeSync", "writeAsync"
  bool result;
  std::vector<std::uint32_t> kinds;  // error reports, in order
  const char* firstText;             // part of the first report
};

// Tags "a" (holds 5 on the PLC) and "b" (holds 6) are registered.
const InjectionCase kCases[] = {
    {"plain", "", "readSync", true, {}, ""},
    {"missing", "Missing=b", "readSync", false, {4}, "address 'b' does not exist"},
    {"missingBoth", "Missing=a,b", "readAsync", false, {4, 4}, "address 'a' does not exist"},
    {"writeOnly", "WriteOnly=b", "readSync", false, {5}, "tag 'b' cannot be read"},
    {"writeOnlyWrite", "WriteOnly=b", "writeSync", true, {}, ""},
    {"failingRead", "FailRead=a", "readAsync", false, {1}, "reading 'a' failed"},
    {"slowRead", "BlockRead.a=50", "readSync", true, {}, ""},
    {"blockedTooLong", "BlockRead.a=3000\nSyncTimeout=100", "readSync", false, {6}, "read timed out after 100 ms"},
    {"lostConnection", "ConnectionLost=1\nErrorKind=3\nErrorText=line down", "readSync", false, {3}, "line down"},
    {"lostConnectionWrite", "ConnectionLost=1\nErrorInterval=100000", "writeAsync", false, {3}, "no connection"},
    {"missingWrite", "Missing=a", "writeSync", false, {4}, "address 'a' does not exist"},
};

class Injection : public CommFixture, public ::testing::WithParamInterface<InjectionCase> {};

}  // namespace

TEST_P(Injection, CallerSeesResultCompletionAndReportsInOrder) {
  const InjectionCase& c = GetParam();
  kq::CommunicationProxy proxy = Load(std::string("[Communication0]\nName=P\nValue.a=5\nValue.b=6\n") + c.ini + "\n");
  DataModel::Data<int> a(1), b(2);
  ASSERT_TRUE(Register(proxy, a, "a"));
  ASSERT_TRUE(Register(proxy, b, "b"));
  proxy.RegistrationFinished();
  kq::Core::DataList list{&a, &b};
  std::string op = c.operation;
  bool result;
  if (op == "readSync") {
    result = proxy.PriorityReadSync(list);
  } else if (op == "writeSync") {
    result = proxy.PriorityWriteSync(list);
  } else {
    std::promise<bool> completion;
    std::atomic<int> calls{0};
    std::size_t reportsAtCompletion = 0;
    auto done = [&](bool ok) {
      reportsAtCompletion = errors->Count();
      if (++calls == 1) completion.set_value(ok);
    };
    bool accepted = op == "readAsync" ? proxy.PriorityReadAsync(list, done) : proxy.PriorityWriteAsync(list, done);
    ASSERT_TRUE(accepted);
    result = completion.get_future().get();
    // The reports of a request reach the observers before its completion.
    EXPECT_EQ(c.kinds.size(), reportsAtCompletion);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(1, calls.load());
  }
  EXPECT_EQ(c.result, result);
  // Synchronous calls: the reports were delivered before they returned.
  std::lock_guard<std::mutex> lock(errors->mutex);
  ASSERT_LE(c.kinds.size(), errors->kinds.size());
  std::vector<std::uint32_t> first(errors->kinds.begin(), errors->kinds.begin() + c.kinds.size());
  EXPECT_EQ(c.kinds, first);
  if (!c.kinds.empty()) {
    EXPECT_NE(std::string::npos, errors->texts[0].find(c.firstText)) << errors->texts[0];
    EXPECT_NE(std::this_thread::get_id(), errors->threads[0]);
  }
  if (result && op == "readSync") {
    EXPECT_EQ(5, a.GetValue());
    EXPECT_EQ(6, b.GetValue());
  }
  if (result && op == "writeSync") {
    EXPECT_EQ("write a=1", Plc()->GetRecord().at(0));
    EXPECT_EQ("write b=2", Plc()->GetRecord().at(1));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Injection, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InjectionCase>& info) { return info.param.name; });

TEST_F(CommFixture, RejectedTagsAndUnregisteredDataAreRefused) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nRejectTags=bad,arr[1]\n");
  DataModel::Data<int> good, bad, loose;
  EXPECT_TRUE(Register(proxy, good, "good"));
  EXPECT_FALSE(Register(proxy, bad, "bad"));
  kq::Core::Tag::ArrayTag array(Symbol("arr"));
  DataModel::Data<int> e0, e1;
  array.Add(new kq::Core::Tag::SimpleTag(&e0, Symbol(""), 5, 10));
  array.Add(new kq::Core::Tag::SimpleTag(&e1, Symbol(""), 5, 10));
  EXPECT_FALSE(proxy.RegisterTag(array));
  EXPECT_FALSE(proxy.PriorityReadSync({&loose}));
  EXPECT_FALSE(proxy.Subscribe({&loose}, {}, boost::function<void(bool)>()));
}

TEST_F(CommFixture, LostConnectionReportsEveryIntervalUntilItComesBack) {
  kq::CommunicationProxy proxy =
      Load("[Communication0]\nName=P\nConnectionLost=1\nErrorInterval=20\nErrorKind=9\nUpdateCycle=10\n");
  std::mutex mutex;
  std::vector<bool> attempts;
  std::vector<std::thread::id> threads;
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::ConnectionCallback([&](bool ok) {
    std::lock_guard<std::mutex> lock(mutex);
    attempts.push_back(ok);
    threads.push_back(std::this_thread::get_id());
  })));
  DataModel::Data<bool> status(true);
  ASSERT_TRUE(proxy.RegisterTag(kq::Core::Tag::Special::CommunicationStatusTag(&status)));
  ASSERT_TRUE(WaitUntil([&] { return errors->Count() >= 3; }));
  EXPECT_TRUE(WaitUntil([&] { return !status.GetValue(); }));
  {
    std::lock_guard<std::mutex> lock(errors->mutex);
    for (std::uint32_t kind : errors->kinds) EXPECT_EQ(9u, kind);
    EXPECT_EQ("Communication 'P': no connection to the PLC", errors->texts[0]);
  }
  Plc()->SetConnectionLost(false);
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return !attempts.empty() && attempts.back();
  }));
  EXPECT_TRUE(WaitUntil([&] { return status.GetValue(); }));
  kq::Manager::Destroy();
  EXPECT_FALSE(attempts.front());
  EXPECT_NE(std::this_thread::get_id(), threads.front());
}

TEST_F(CommFixture, SuspendedErrorReportingDropsReportsUntilEnabled) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nMissing=m\n");
  DataModel::Data<int> m;
  ASSERT_TRUE(Register(proxy, m, "m"));
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::PlainCommandA()));
  EXPECT_FALSE(proxy.PriorityReadSync({&m}));
  EXPECT_EQ(0u, errors->Count());
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::EnableErrorReporting()));
  EXPECT_FALSE(proxy.PriorityReadSync({&m}));
  EXPECT_EQ(1u, errors->Count());
}
