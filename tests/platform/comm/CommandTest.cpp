#include "CommFixture.h"

#include <future>

#include "platform/comm/kq/Core/Command/Commands.h"

using namespace commtest;
using namespace kq::Core::Command;

TEST_F(CommFixture, TestToolQueriesAnswerFromRegistrationAndCommIni) {
  kq::CommunicationProxy proxy =
      Load("[Communication0]\nName=Line 1\nTypeId=0x000E0102\nWriteOnly=w\nAccess.forced=4\n");
  DataModel::Data<int> readable, writeOnly, forced, plain, unknown;
  ASSERT_TRUE(Register(proxy, readable, "r", 5));
  ASSERT_TRUE(Register(proxy, writeOnly, "w", 5));
  ASSERT_TRUE(Register(proxy, forced, "forced", 2));
  ASSERT_TRUE(Register(proxy, plain, "p", 2));

  struct Case {
    DataModel::DataAbs* data;
    bool ok;
    std::uint32_t mode;
  } cases[] = {
      {&readable, true, 5}, {&writeOnly, true, 2}, {&forced, true, 4}, {&plain, true, 2}, {&unknown, false, 0}};
  for (const Case& c : cases) {
    TagIOModeQuery query(c.data);
    EXPECT_EQ(c.ok, proxy.Execute(query));
    EXPECT_EQ(c.mode, query.mode);
  }
  // The same answers for the whole list at once, in its order; an unknown
  // tag is marked and does not fail the others.
  const kq::Core::DataList list{&unknown, &readable, &writeOnly, &forced, &plain, &readable};
  TagIOModeQuery all(list);
  ASSERT_TRUE(proxy.Execute(all));
  EXPECT_EQ((std::vector<std::uint32_t>{TagIOModeQuery::UnknownTag, 5, 2, 4, 2, 5}), all.modes);
  const kq::Core::DataList none;
  TagIOModeQuery empty(none);
  EXPECT_TRUE(proxy.Execute(empty));
  EXPECT_TRUE(empty.modes.empty());
  CommunicationKindQuery kind;
  EXPECT_TRUE(proxy.Execute(kind));
  EXPECT_EQ(0x000E0102u, kind.kind);
  std::string name;
  EXPECT_TRUE(proxy.Execute(TextQuery(&name)));
  EXPECT_EQ("Line 1", name);
  EXPECT_FALSE(proxy.Execute(TextQuery(nullptr)));
}

TEST_F(CommFixture, ListsInAnyOrderFindEachTagWithoutAccessSettings) {
  // No access settings: a tag's IO mode is its registration's. Lists
  // mostly follow the registration order; any other order, repeats,
  // gaps and unknown objects must find the same tags.
  kq::CommunicationProxy proxy = Load("[Communication0]\nValue.a=1\nValue.b=2\nValue.c=3\nValue.d=4\n");
  DataModel::Data<int> a, b, c, d, unknown;
  ASSERT_TRUE(Register(proxy, a, "a", 5));
  ASSERT_TRUE(Register(proxy, b, "b", 2));
  ASSERT_TRUE(Register(proxy, c, "c", 4));
  ASSERT_TRUE(Register(proxy, d, "d", 1));
  // A tag registered again keeps its place and takes the new mode.
  ASSERT_TRUE(Register(proxy, b, "b", 3));
  struct Case {
    const char* what;
    kq::Core::DataList list;
    std::vector<std::uint32_t> modes;
  } cases[] = {
      {"registration order", {&a, &b, &c, &d}, {5, 3, 4, 1}},
      {"reversed", {&d, &c, &b, &a}, {1, 4, 3, 5}},
      {"gaps and repeats", {&a, &c, &c, &a, &d}, {5, 4, 4, 5, 1}},
      {"unknown between", {&a, &unknown, &b, &unknown}, {5, TagIOModeQuery::UnknownTag, 3, TagIOModeQuery::UnknownTag}},
      {"starting late", {&c, &d, &a, &b}, {4, 1, 5, 3}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    TagIOModeQuery query(t.list);
    ASSERT_TRUE(proxy.Execute(query));
    EXPECT_EQ(t.modes, query.modes);
  }
  // Reads of a list in another order store each value in its own object.
  ASSERT_TRUE(proxy.PriorityReadSync({&d, &b, &c, &a}));
  EXPECT_EQ(1, a.GetValue());
  EXPECT_EQ(2, b.GetValue());
  EXPECT_EQ(3, c.GetValue());
  EXPECT_EQ(4, d.GetValue());
  EXPECT_FALSE(proxy.PriorityReadSync({&c, &unknown, &a}));
}

TEST_F(CommFixture, SwitchCommandsCompleteAndDisableTheCommunication) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nValue.a=3\n");
  DataModel::Data<int> a;
  ASSERT_TRUE(Register(proxy, a, "a"));
  EXPECT_TRUE(proxy.isCommunicationEnabled());
  CommunicationOff off;
  EXPECT_TRUE(proxy.Execute(off));
  bool value = false;
  ASSERT_TRUE(off.GetCompletion()->WaitFor(1000, value));
  EXPECT_TRUE(value);
  EXPECT_FALSE(proxy.isCommunicationEnabled());
  FlagCommandA state;
  EXPECT_TRUE(proxy.Execute(state));
  EXPECT_EQ(0, state.flag);
  // A switched-off communication is not read, and says nothing about it.
  EXPECT_FALSE(proxy.PriorityReadSync({&a}));
  EXPECT_EQ(0u, errors->Count());

  CommunicationOn on;
  auto own = boost::make_shared<Completion>();
  on.SetCompletion(own);
  EXPECT_TRUE(proxy.Execute(on));
  EXPECT_TRUE(own->Wait());
  EXPECT_TRUE(proxy.PriorityReadSync({&a}));
  EXPECT_EQ(3, a.GetValue());
  FlagCommandB connection;
  EXPECT_TRUE(proxy.Execute(connection));
  EXPECT_EQ(1, connection.flag);
}

TEST_F(CommFixture, CommandsAreRecordedInOrderAndCallbacksRunOnAManagerThread) {
  kq::CommunicationProxy proxy = Load("[Communication0]\n");
  EXPECT_TRUE(proxy.Execute(PrepareTestCommand()));
  EXPECT_TRUE(proxy.Execute(PrepareAllCommand(1, 2)));
  EXPECT_TRUE(proxy.Execute(ScriptStart()));
  EXPECT_TRUE(proxy.Execute(ValueCommand(42)));
  std::promise<std::thread::id> where;
  EXPECT_TRUE(proxy.Execute(CallbackCommand([&](bool ok) {
    EXPECT_TRUE(ok);
    where.set_value(std::this_thread::get_id());
  })));
  EXPECT_NE(std::this_thread::get_id(), where.get_future().get());
  std::vector<std::string> expected{"command PrepareTestCommand", "command DriverCommand 1 2", "command ScriptStart",
                                    "command ValueCommand 42", "command CallbackCommand"};
  EXPECT_EQ(expected, Plc()->GetRecord());
}

TEST_F(CommFixture, VisitorNullRefusesEveryKind) {
  VisitorNull visitor;
  EXPECT_FALSE(CommunicationOn().Accept(visitor));
  EXPECT_FALSE(TagIOModeQuery().Accept(visitor));
  EXPECT_FALSE(PrepareTestCommand().Accept(visitor));
}

// The runtime's "turn off when the connection fails" wiring: the callback
// switches the communication off on a failed attempt (once), and on again
// when the connection comes back, without looping.
TEST_F(CommFixture, ConnectionCallbackSwitchingOffAndOnSettles) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nConnectionLost=1\nErrorInterval=10\nUpdateCycle=5\n");
  std::atomic<int> offs{0}, ons{0};
  kq::CommunicationProxyWeak weak(proxy);
  ASSERT_TRUE(proxy.Execute(ConnectionCallback([&, weak](bool established) {
    kq::CommunicationProxy self = weak.Lock();
    if (established) {
      ++ons;
      self.Execute(CommunicationOn());
      return;
    }
    FlagCommandA state;
    if (self.Execute(state) && state.flag) {
      ++offs;
      self.Execute(CommunicationOff());
    }
  })));
  ASSERT_TRUE(WaitUntil([&] { return offs == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(1, offs.load());
  // The report goes out on the manager's reporting thread, which a busy
  // machine may not have run yet.
  EXPECT_TRUE(WaitUntil([&] { return errors->Count() > 0; }));
  EXPECT_EQ(1u, errors->Count());
  EXPECT_FALSE(proxy.isCommunicationEnabled());
  Plc()->SetConnectionLost(false);
  ASSERT_TRUE(WaitUntil([&] { return proxy.isCommunicationEnabled(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_LE(ons.load(), 2);
  EXPECT_EQ(1, offs.load());
  kq::Manager::Destroy();
}
