#include "CommFixture.h"

#include "platform/comm/kq/Core/Command/Commands.h"

#include <atomic>
#include <future>
#include <random>
#include <stdexcept>

using namespace commtest;

namespace {

// Counts value changes and remembers the threads they came on.
struct ChangeLog : DataModel::ObserverAbs {
  std::atomic<int> changes{0};
  std::atomic<bool> onCaller{false};
  std::thread::id caller = std::this_thread::get_id();
  void OnValueChanged(DataModel::DataAbs*) override {
    ++changes;
    if (std::this_thread::get_id() == caller) onCaller = true;
  }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}
};

}  // namespace

TEST_F(CommFixture, SubscribedDataObjectsFollowThePlcOnAManagerThread) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nValue.a=1\nValue.t=hello\nValue.d=250ms\nUpdateCycle=5000\n");
  DataModel::Data<int> a;
  DataModel::Data<DataModel::String> t(DataModel::String(DataModel::StrEncoding::Utf8, 20, ""));
  DataModel::Data<DataModel::Duration> d;
  ASSERT_TRUE(Register(proxy, a, "a"));
  ASSERT_TRUE(Register(proxy, t, "t"));
  ASSERT_TRUE(Register(proxy, d, "d"));
  ChangeLog log;
  a.AddObserver(&log);
  std::promise<bool> committed;
  ASSERT_TRUE(proxy.Subscribe({&a, &t, &d}, {}, [&](bool ok) { committed.set_value(ok); }));
  EXPECT_TRUE(committed.get_future().get());
  EXPECT_EQ(1, a.GetValue());
  EXPECT_EQ("hello", t.GetValue().GetText());
  EXPECT_EQ(20u, t.GetValue().GetCapacity());
  EXPECT_EQ(250, d.GetValue().milliseconds);

  // A PLC-side change arrives without waiting for the next cycle.
  Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(7));
  EXPECT_TRUE(WaitUntil([&] { return a.GetValue() == 7; }, 2000));

  // The "being written" flag keeps the runtime's datum.
  a.SetRestrictedAccess(true);
  Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(8));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(7, a.GetValue());
  a.SetRestrictedAccess(false);
  EXPECT_TRUE(WaitUntil([&] { return a.GetValue() == 8; }, 2000));

  // Removing and adding in one commit.
  DataModel::Data<int> b;
  ASSERT_TRUE(Register(proxy, b, "b"));
  ASSERT_TRUE(proxy.Subscribe({&b}, {&a}, boost::function<void(bool)>()));
  Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(9));
  Plc()->SetValue("b", kq::Simulation::PlcValue::FromInt(3));
  EXPECT_TRUE(WaitUntil([&] { return b.GetValue() == 3; }, 2000));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(8, a.GetValue());
  EXPECT_FALSE(log.onCaller);
  // Registered data objects must outlive their communication.
  kq::Manager::Destroy();
  a.RemoveObserver(&log);
}

// A subscribed tag the runtime holds keeps the runtime's value through any
// number of cycles and PLC changes; once let go it shows what the PLC holds
// now, and follows it again.
TEST_F(CommFixture, AHeldTagShowsThePlcsLatestValueOnceLetGo) {
  for (const char* cycle : {"20", "300"}) {
    kq::CommunicationProxy proxy = Load(std::string("[Communication0]\nValue.a=1\nUpdateCycle=") + cycle + "\n");
    DataModel::Data<int> a;
    ASSERT_TRUE(Register(proxy, a, "a"));
    std::promise<bool> committed;
    ASSERT_TRUE(proxy.Subscribe({&a}, {}, [&](bool ok) { committed.set_value(ok); }));
    ASSERT_TRUE(committed.get_future().get());
    ASSERT_EQ(1, a.GetValue()) << cycle;
    a.SetRestrictedAccess(true);
    for (int value : {5, 6, 7}) {
      Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(value));
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      EXPECT_EQ(1, a.GetValue()) << cycle;
    }
    a.SetRestrictedAccess(false);
    EXPECT_TRUE(WaitUntil([&] { return a.GetValue() == 7; }, 3000)) << cycle << " " << a.GetValue();
    Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(8));
    EXPECT_TRUE(WaitUntil([&] { return a.GetValue() == 8; }, 3000)) << cycle << " " << a.GetValue();
    kq::Manager::Destroy();
  }
}

// The lists of one Subscribe call hold the changes since the last one
// without their order: what they add up to applies.
struct NetCase {
  const char* name;
  bool subscribedBefore;
  int added, removed;  // entries of the tag in the two lists
  bool followed;
};

class SubscriptionNet : public CommFixture, public ::testing::WithParamInterface<NetCase> {};

TEST_P(SubscriptionNet, ATagInBothListsFollowsThePlcOnlyWhenItsChangesAddUpToASubscription) {
  const NetCase& c = GetParam();
  kq::CommunicationProxy proxy = Load("[Communication0]\nValue.x=0\nValue.k=0\nUpdateCycle=5000\n");
  DataModel::Data<int> x, k;
  ASSERT_TRUE(Register(proxy, x, "x"));
  ASSERT_TRUE(Register(proxy, k, "k"));
  kq::Core::DataList first{&k};
  if (c.subscribedBefore) first.push_back(&x);
  ASSERT_TRUE(proxy.Subscribe(first, {}, boost::function<void(bool)>()));
  const kq::Core::DataList added(c.added, &x), removed(c.removed, &x);
  std::promise<bool> committed;
  ASSERT_TRUE(proxy.Subscribe(added, removed, [&](bool ok) { committed.set_value(ok); }));
  EXPECT_TRUE(committed.get_future().get());
  // Once k has been read twice after x changed, x has been read too if it
  // is subscribed.
  Plc()->SetValue("x", kq::Simulation::PlcValue::FromInt(5));
  for (int i = 1; i <= 2; ++i) {
    Plc()->SetValue("k", kq::Simulation::PlcValue::FromInt(i));
    ASSERT_TRUE(WaitUntil([&] { return k.GetValue() == i; }, 2000));
  }
  EXPECT_EQ(c.followed ? 5 : 0, x.GetValue());
  kq::Manager::Destroy();
}

INSTANTIATE_TEST_SUITE_P(Changes, SubscriptionNet,
                         ::testing::Values(NetCase{"SubscribedAndUnsubscribedAgain", false, 1, 1, false},
                                           NetCase{"UnsubscribedAndSubscribedAgain", true, 1, 1, true},
                                           NetCase{"SubscribedUnsubscribedSubscribed", false, 2, 1, true},
                                           NetCase{"UnsubscribedSubscribedUnsubscribed", true, 1, 2, false},
                                           NetCase{"Unsubscribed", true, 0, 1, false}),
                         [](const ::testing::TestParamInfo<NetCase>& info) { return std::string(info.param.name); });

// A subscribed tag registered again under another address is read from
// the new one in the cycles after, still subscribed; a tag registered after
// the subscription changes nothing of it.
TEST_F(CommFixture, ASubscribedTagRegisteredAgainFollowsItsNewAddress) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nValue.x=1\nValue.y=2\nValue.k=0\nUpdateCycle=5000\n");
  DataModel::Data<int> x, k, later;
  ASSERT_TRUE(Register(proxy, x, "x"));
  ASSERT_TRUE(Register(proxy, k, "k"));
  std::promise<bool> committed;
  ASSERT_TRUE(proxy.Subscribe({&x, &k}, {}, [&](bool ok) { committed.set_value(ok); }));
  EXPECT_TRUE(committed.get_future().get());
  EXPECT_EQ(1, x.GetValue());
  ASSERT_TRUE(Register(proxy, later, "z"));
  ASSERT_TRUE(Register(proxy, x, "y"));
  // Once k has been read twice after the change, x has been read too.
  Plc()->SetValue("x", kq::Simulation::PlcValue::FromInt(10));
  Plc()->SetValue("y", kq::Simulation::PlcValue::FromInt(20));
  for (int i = 1; i <= 2; ++i) {
    Plc()->SetValue("k", kq::Simulation::PlcValue::FromInt(i));
    ASSERT_TRUE(WaitUntil([&] { return k.GetValue() == i; }, 2000));
  }
  EXPECT_EQ(20, x.GetValue());
  kq::Manager::Destroy();
}

// A PLC program writes its memory by place: the writes by slot reach the
// subscribed tags as the writes by address do, and a slot the PLC never
// gave out is refused.
TEST_F(CommFixture, ThePlcSideWritesBySlotAsByAddress) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nValue.a=1\nValue.b=2\nUpdateCycle=5000\n");
  DataModel::Data<int> a, b;
  ASSERT_TRUE(Register(proxy, a, "a"));
  ASSERT_TRUE(Register(proxy, b, "b"));
  std::promise<bool> committed;
  ASSERT_TRUE(proxy.Subscribe({&a, &b}, {}, [&](bool ok) { committed.set_value(ok); }));
  EXPECT_TRUE(committed.get_future().get());
  const auto slotA = Plc()->Resolve("a"), slotB = Plc()->Resolve("b");
  EXPECT_NE(slotA, slotB);
  // The first wakes nobody; the second wakes the cycle, which takes both.
  Plc()->SetValueAtInCycle(slotA, kq::Simulation::PlcValue::FromInt(11));
  Plc()->SetValueAt(slotB, kq::Simulation::PlcValue::FromInt(22));
  EXPECT_TRUE(WaitUntil([&] { return a.GetValue() == 11 && b.GetValue() == 22; }, 2000));
  EXPECT_EQ(11, Plc()->GetValue("a").AsInt());
  EXPECT_THROW(Plc()->SetValueAt(slotB + 1000, kq::Simulation::PlcValue::FromInt(1)), std::out_of_range);
  EXPECT_THROW(Plc()->SetValueAtInCycle(slotB + 1000, kq::Simulation::PlcValue::FromInt(1)), std::out_of_range);
  kq::Manager::Destroy();
}

TEST_F(CommFixture, ARequestNamingAnUnregisteredObjectIsRefusedWithoutCompletionButSubscribesTheOthers) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nValue.k=0\nUpdateCycle=5000\n");
  DataModel::Data<int> k, loose;
  ASSERT_TRUE(Register(proxy, k, "k"));
  std::atomic<int> completions{0};
  EXPECT_FALSE(proxy.Subscribe({&loose, &k}, {}, [&](bool) { ++completions; }));
  Plc()->SetValue("k", kq::Simulation::PlcValue::FromInt(3));
  EXPECT_TRUE(WaitUntil([&] { return k.GetValue() == 3; }, 2000));
  // Nor when the communication goes.
  kq::Manager::Destroy();
  EXPECT_EQ(0, completions);
}

TEST_F(CommFixture, ASubscribedTagThatCannotBeReadIsReportedOnce) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nMissing=m\nValue.k=0\nUpdateCycle=5\n");
  DataModel::Data<int> m, k;
  const CommunicationsEnd ended;
  ASSERT_TRUE(Register(proxy, m, "m"));
  ASSERT_TRUE(Register(proxy, k, "k"));
  ASSERT_TRUE(proxy.Subscribe({&m, &k}, {}, boost::function<void(bool)>()));
  // Each value of k that arrives shows one more update of the whole
  // subscription, the unreadable tag included.
  for (int i = 1; i <= 4; ++i) {
    Plc()->SetValue("k", kq::Simulation::PlcValue::FromInt(i));
    ASSERT_TRUE(WaitUntil([&] { return k.GetValue() == i; }));
  }
  // A synchronous call returns once the reports made so far are delivered.
  EXPECT_TRUE(proxy.PriorityReadSync({&k}));
  EXPECT_EQ(1u, errors->Count());
  kq::Manager::Destroy();
}

TEST_F(CommFixture, ArraysAndStructuresAreFlattenedToElementAddresses) {
  kq::CommunicationProxy proxy = Load(
      "[Communication0]\nValue.arr[0]=10\nValue.arr[1]=11\n"
      "Value.st.x=1.5\nValue.st.#1.y=true\nValue.st.list[1]=4\n");
  auto empty = Symbol("");
  kq::Core::Tag::ArrayTag array(Symbol("arr"));
  DataModel::Data<int> e0, e1;
  array.Add(new kq::Core::Tag::SimpleTag(&e0, empty, 5, 10));
  array.Add(new kq::Core::Tag::SimpleTag(&e1, empty, 5, 10));
  ASSERT_TRUE(proxy.RegisterTag(array));

  DataModel::Data<double> x;
  DataModel::Data<bool> y;
  DataModel::Data<short> l0, l1;
  kq::Core::Tag::StructTag root(Symbol("st"));
  root.Add(new kq::Core::Tag::SimpleTag(&x, Symbol("x"), 5, 10));
  auto* nested = new kq::Core::Tag::StructTag(empty);
  nested->Add(new kq::Core::Tag::SimpleTag(&y, Symbol("y"), 5, 10));
  root.Add(nested);
  auto* list = new kq::Core::Tag::ArrayTag(Symbol("list"));
  list->Add(new kq::Core::Tag::SimpleTag(&l0, empty, 5, 10));
  list->Add(new kq::Core::Tag::SimpleTag(&l1, empty, 5, 10));
  root.Add(list);
  std::unique_ptr<kq::Core::Tag::Description> clone(root.Clone());
  EXPECT_EQ(64u + 1 + 32, clone->GetBufferSize());
  ASSERT_TRUE(proxy.RegisterTag(*clone));
  clone.reset();  // the communication keeps what it needs

  EXPECT_TRUE(proxy.PriorityReadSync({&e0, &e1, &x, &y, &l0, &l1}));
  EXPECT_EQ(10, e0.GetValue());
  EXPECT_EQ(11, e1.GetValue());
  EXPECT_EQ(1.5, x.GetValue());
  EXPECT_TRUE(y.GetValue());
  EXPECT_EQ(4, l1.GetValue());
  kq::Core::Command::TagIOModeQuery query(&l0);
  EXPECT_TRUE(proxy.Execute(query));
  EXPECT_EQ(5u, query.mode);
}

TEST_F(CommFixture, ValuesConvertBetweenPlcAndDataTypes) {
  kq::CommunicationProxy proxy =
      Load("[Communication0]\nValue.big=100000\nValue.neg=-5\nValue.real=2.75\nValue.text=42\nValue.long=abcdefgh\n");
  DataModel::Data<signed char> big;
  DataModel::Data<unsigned short> neg;
  DataModel::Data<int> real;
  DataModel::Data<std::uint64_t> text;
  ASSERT_TRUE(Register(proxy, big, "big"));
  ASSERT_TRUE(Register(proxy, neg, "neg"));
  ASSERT_TRUE(Register(proxy, real, "real"));
  ASSERT_TRUE(Register(proxy, text, "text"));
  EXPECT_TRUE(proxy.PriorityReadSync({&big, &neg, &real, &text}));
  EXPECT_EQ(127, big.GetValue());
  EXPECT_EQ(0, neg.GetValue());
  EXPECT_EQ(2, real.GetValue());
  EXPECT_EQ(42u, text.GetValue());
  // A PLC text never exceeds the string's capacity.
  DataModel::Data<DataModel::String> shortText(DataModel::String(DataModel::StrEncoding::Utf16LE, 6, ""));
  ASSERT_TRUE(Register(proxy, shortText, "long"));
  EXPECT_TRUE(proxy.PriorityReadSync({&shortText}));
  EXPECT_EQ("abc", shortText.GetValue().GetText());
}

TEST_F(CommFixture, ManyThreadsReadAndWriteWhileThePlcChangesAndASubscriptionRuns) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nUpdateCycle=2\nSyncTimeout=20000\n");
  const int kTags = 64;
  std::vector<std::unique_ptr<DataModel::Data<int>>> data;
  kq::Core::DataList all;
  for (int i = 0; i < kTags; ++i) {
    data.emplace_back(new DataModel::Data<int>(0));
    ASSERT_TRUE(Register(proxy, *data.back(), "t" + std::to_string(i)));
    all.push_back(data.back().get());
  }
  kq::Core::DataList half(all.begin(), all.begin() + kTags / 2);
  ASSERT_TRUE(proxy.Subscribe(half, {}, boost::function<void(bool)>()));
  ChangeLog log;
  for (auto* d : half) d->AddObserver(&log);

  std::atomic<bool> stop{false};
  std::atomic<int> failures{0}, completions{0}, accepted{0}, plcChanges{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    std::mt19937 random(1);
    int n = 0;
    while (!stop) {
      Plc()->SetValue("t" + std::to_string(random() % kTags), kq::Simulation::PlcValue::FromInt(++n));
      ++plcChanges;
      std::this_thread::yield();
    }
  });
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // A busy machine may not schedule the PLC thread for a while; the
      // requests are only meant to overlap its changes.
      while (plcChanges == 0) std::this_thread::yield();
      std::mt19937 random(t + 10);
      for (int i = 0; i < 150; ++i) {
        kq::Core::DataList some{all[random() % kTags], all[random() % kTags]};
        switch (random() % 4) {
          case 0: failures += !proxy.PriorityReadSync(some); break;
          case 1: failures += !proxy.PriorityWriteSync(some); break;
          case 2:
            accepted += proxy.PriorityReadAsync(some, [&](bool ok) {
              failures += !ok;
              ++completions;
            });
            break;
          default:
            accepted += proxy.PriorityWriteAsync(some, [&](bool ok) {
              failures += !ok;
              ++completions;
            });
        }
      }
    });
  }
  for (std::size_t i = 1; i < threads.size(); ++i) threads[i].join();
  EXPECT_TRUE(WaitUntil([&] { return completions == accepted; }, 10000));
  // Once no request can write the runtime's values back, the PLC changes
  // some more tags; the subscription has to bring those in on its own.
  const int changesBefore = plcChanges;
  EXPECT_TRUE(WaitUntil([&] { return plcChanges >= changesBefore + kTags; }, 10000));
  stop = true;
  threads[0].join();
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(0u, errors->Count());
  EXPECT_TRUE(WaitUntil([&] { return log.changes > 0; }, 10000));
  EXPECT_FALSE(log.onCaller);
  // Subscribed objects end at the PLC's final values.
  EXPECT_TRUE(WaitUntil([&] {
    for (int i = 0; i < kTags / 2; ++i) {
      kq::Simulation::PlcValue v = Plc()->GetValue("t" + std::to_string(i));
      if (!v.IsEmpty() && v.AsInt() != data[i]->GetValue()) return false;
    }
    return true;
  }));
  kq::Manager::Destroy();
  for (auto* d : half) d->RemoveObserver(&log);
}

// The number of tags to come is a hint: tags registered before and after it,
// beyond it, twice under one address and moved to another address are all
// read from their own addresses.
TEST_F(CommFixture, TagsRegisteredAroundAReservationAreReadFromTheirAddresses) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nValue.t0=100\nUpdateCycle=5000\n");
  const int count = 300;
  std::vector<std::unique_ptr<DataModel::Data<int>>> data;
  for (int i = 0; i < count + 1; ++i) data.emplace_back(new DataModel::Data<int>);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Register(proxy, *data[i], "t" + std::to_string(i)));
  proxy.ReserveTags(200);
  for (int i = 3; i < count; ++i) ASSERT_TRUE(Register(proxy, *data[i], "t" + std::to_string(i)));
  ASSERT_TRUE(Register(proxy, *data[count], "t5"));  // shares t5's cell
  ASSERT_TRUE(Register(proxy, *data[7], "t8"));      // moves to t8
  for (int i = 1; i < count; ++i) Plc()->SetValue("t" + std::to_string(i), kq::Simulation::PlcValue::FromInt(100 + i));
  kq::Core::DataList list;
  for (auto& d : data) list.push_back(d.get());
  ASSERT_TRUE(proxy.PriorityReadSync(list));
  for (int i = 0; i < count; ++i) EXPECT_EQ(i == 7 ? 108 : 100 + i, data[i]->GetValue()) << i;
  EXPECT_EQ(105, data[count]->GetValue());
}

// Addresses of every form in one group each reach the PLC address their
// bag names: a symbol alone, a symbol with an index, a numeric address with
// and without its text, between symbols alone.
TEST_F(CommFixture, AddressesOfEveryFormRegisteredTogetherReachTheirPlcAddresses) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nUpdateCycle=5000\n");
  const auto bag = [](std::initializer_list<std::pair<const char*, const char*>> entries) {
    auto b = boost::make_shared<kq::TagAddressBag>();
    for (const auto& e : entries) b->Set(e.first, e.second);
    return b;
  };
  DataModel::Data<int> data[6];
  const struct {
    boost::shared_ptr<kq::TagAddressBag> address;
    const char* plcAddress;
  } cases[] = {
      {Symbol("alone"), "alone"},
      {bag({{"Symbol", "array"}, {"Index", "2"}}), "array[2]"},
      {bag({{"Area", "2"}, {"Address", "1.2.3.4"}, {"Text", "DB1"}}), "2:1.2.3.4:DB1"},
      {Symbol("a symbol longer than a short string holds"), "a symbol longer than a short string holds"},
      {bag({{"Area", "3"}, {"Address", "0.0.0.9"}, {"Text", ""}}), "3:0.0.0.9"},
      {Symbol("last"), "last"},
  };
  std::vector<kq::Core::Tag::SimpleTag> tags;
  for (std::size_t i = 0; i < 6; ++i) tags.emplace_back(&data[i], cases[i].address, 5, 10);
  std::vector<const kq::Core::Tag::Description*> list;
  for (const auto& t : tags) list.push_back(&t);
  std::vector<std::uint8_t> accepted;
  proxy.RegisterTags(list, accepted);
  EXPECT_EQ(std::vector<std::uint8_t>(6, 1), accepted);
  kq::Core::DataList read;
  for (std::size_t i = 0; i < 6; ++i) {
    Plc()->SetValue(cases[i].plcAddress, kq::Simulation::PlcValue::FromInt(int(10 + i)));
    read.push_back(&data[i]);
  }
  ASSERT_TRUE(proxy.PriorityReadSync(read));
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(int(10 + i), data[i].GetValue()) << cases[i].plcAddress;
}

// Tags offered by their symbols answer and act as the same tags offered
// one by one with their symbol bags, on a second communication of the same
// settings: a refused address, a tag without data object, a data object
// moved to another address, two tags of one address in one call, the empty
// symbol and a long one take the same PLC slots in the same order, read the
// same values and keep the same modes.
TEST_F(CommFixture, TagsOfferedByTheirSymbolsAreTakenAsTheirBagsOneByOne) {
  const std::string section = "RejectTags=bad\nUpdateCycle=5000\n";
  kq::CommunicationProxy named = Load("[Communication0]\n" + section + "[Communication1]\n" + section);
  const int second = Create(1);
  ASSERT_NE(kq::detail::Manager::Refused, second);
  kq::CommunicationProxy single = kq::Manager::Instance().GetCommunication(second);
  const std::string longSymbol = "a symbol longer than a short string holds";
  const struct {
    int data;  // -1: none
    const char* symbol;
    std::uint32_t mode;
  } cases[] = {
      {0, "first", 5}, {1, "bad", 5}, {-1, "none", 5}, {2, "b", 5},
      {0, "a", 2},     {3, "a", 5},   {4, "", 9},      {5, longSymbol.c_str(), 1},
      {6, "b", 3},
  };
  const std::size_t objects = 7;
  DataModel::Data<int> namedData[objects], singleData[objects];
  std::vector<kq::Core::Tag::NamedTag> tags;
  std::vector<std::uint8_t> expected;
  for (const auto& c : cases) {
    tags.push_back({c.data < 0 ? nullptr : &namedData[c.data], c.symbol, c.mode, 10});
    kq::Core::Tag::SimpleTag tag(c.data < 0 ? nullptr : &singleData[c.data], Symbol(c.symbol), c.mode, 10);
    expected.push_back(single.RegisterTag(tag) ? 1 : 0);
  }
  ASSERT_EQ((std::vector<std::uint8_t>{1, 0, 0, 1, 1, 1, 1, 1, 1}), expected);
  std::vector<std::uint8_t> accepted;
  named.RegisterNamedTags(tags, accepted);
  EXPECT_EQ(expected, accepted);

  const std::vector<std::string> addresses = {"first", "b", "a", "", longSymbol, "bad", "none"};
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    EXPECT_EQ(Plc(0)->Resolve(addresses[i]), Plc(second)->Resolve(addresses[i])) << addresses[i];
    Plc(0)->SetValue(addresses[i], kq::Simulation::PlcValue::FromInt(int(20 + i)));
    Plc(second)->SetValue(addresses[i], kq::Simulation::PlcValue::FromInt(int(20 + i)));
  }
  for (std::size_t d = 0; d < objects; ++d) {
    const bool read = named.PriorityReadSync({&namedData[d]});
    EXPECT_EQ(single.PriorityReadSync({&singleData[d]}), read) << d;
    EXPECT_EQ(singleData[d].GetValue(), namedData[d].GetValue()) << d;
    kq::Core::Command::TagIOModeQuery namedMode(&namedData[d]), singleMode(&singleData[d]);
    EXPECT_EQ(single.Execute(singleMode), named.Execute(namedMode)) << d;
    EXPECT_EQ(singleMode.mode, namedMode.mode) << d;
  }
  // Seen from the values: the moved object reads "a", the long symbol and
  // the empty one their own cells.
  EXPECT_EQ(22, namedData[0].GetValue());
  EXPECT_EQ(23, namedData[4].GetValue());
  EXPECT_EQ(24, namedData[5].GetValue());

  // An empty proxy refuses them all.
  kq::CommunicationProxy().RegisterNamedTags(tags, accepted);
  EXPECT_EQ(std::vector<std::uint8_t>(tags.size(), 0), accepted);
}

// Descriptions registered together answer and act as the same registered
// one by one: a refused address, a tag without data object, a data object
// moved to another address, two tags of one address; a group with a
// structure in it is taken one by one.
TEST_F(CommFixture, TagsRegisteredTogetherAreTakenAsOneByOne) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nRejectTags=bad\nUpdateCycle=5000\n");
  DataModel::Data<int> a, refused, b, shared;
  std::vector<kq::Core::Tag::SimpleTag> tags = {
      {&a, Symbol("first"), 5, 10}, {&refused, Symbol("bad"), 5, 10}, {nullptr, Symbol("none"), 5, 10},
      {&b, Symbol("b"), 5, 10},     {&a, Symbol("a"), 2, 10},         {&shared, Symbol("a"), 5, 10},
  };
  std::vector<const kq::Core::Tag::Description*> list;
  for (const auto& t : tags) list.push_back(&t);
  std::vector<std::uint8_t> accepted;
  proxy.RegisterTags(list, accepted);
  EXPECT_EQ((std::vector<std::uint8_t>{1, 0, 0, 1, 1, 1}), accepted);
  Plc()->SetValue("first", kq::Simulation::PlcValue::FromInt(1));
  Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(7));
  Plc()->SetValue("b", kq::Simulation::PlcValue::FromInt(8));
  ASSERT_TRUE(proxy.PriorityReadSync({&a, &b, &shared}));
  EXPECT_EQ(7, a.GetValue());  // moved from "first" to "a"
  EXPECT_EQ(8, b.GetValue());
  EXPECT_EQ(7, shared.GetValue());
  EXPECT_FALSE(proxy.PriorityReadSync({&refused}));
  kq::Core::Command::TagIOModeQuery mode(&a);
  ASSERT_TRUE(proxy.Execute(mode));
  EXPECT_EQ(2u, mode.mode);

  DataModel::Data<int> member, later;
  kq::Core::Tag::StructTag structure(Symbol("s"));
  structure.Add(new kq::Core::Tag::SimpleTag(&member, Symbol("m"), 5, 10));
  kq::Core::Tag::SimpleTag after(&later, Symbol("later"), 5, 10);
  proxy.RegisterTags({&structure, &after}, accepted);
  EXPECT_EQ((std::vector<std::uint8_t>{1, 1}), accepted);
  Plc()->SetValue("s.m", kq::Simulation::PlcValue::FromInt(3));
  Plc()->SetValue("later", kq::Simulation::PlcValue::FromInt(4));
  ASSERT_TRUE(proxy.PriorityReadSync({&member, &later}));
  EXPECT_EQ(3, member.GetValue());
  EXPECT_EQ(4, later.GetValue());

  // An empty proxy refuses them all.
  kq::CommunicationProxy().RegisterTags({&after}, accepted);
  EXPECT_EQ((std::vector<std::uint8_t>{0}), accepted);
}

// A cycle with nothing changed stores nothing: its cost does not grow with
// the subscribed tags. Each store of a data object, changed or not, moves
// its read stamp, which shows what a cycle stored.
TEST_F(CommFixture, ACycleStoresOnlyWhatChangedAtThePlcOrWasStoredByTheRuntime) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nUpdateCycle=5\nValue.t9=5\n");
  std::vector<std::unique_ptr<DataModel::Data<int>>> tags;
  kq::Core::DataList all;
  for (int i = 0; i < 50; ++i) {
    tags.emplace_back(new DataModel::Data<int>);
    ASSERT_TRUE(Register(proxy, *tags.back(), "t" + std::to_string(i)));
    all.push_back(tags.back().get());
  }
  auto cycle = [&] {
    std::promise<bool> done;
    ASSERT_TRUE(proxy.Subscribe({}, {}, [&](bool ok) { done.set_value(ok); }));
    ASSERT_TRUE(done.get_future().get());
  };
  std::promise<bool> committed;
  ASSERT_TRUE(proxy.Subscribe(all, {}, [&](bool ok) { committed.set_value(ok); }));
  ASSERT_TRUE(committed.get_future().get());
  Plc()->SetValue("t3", kq::Simulation::PlcValue::FromInt(4));
  cycle();
  ASSERT_EQ(4, tags[3]->GetValue());
  std::vector<std::uint32_t> stamps;
  for (const auto& tag : tags) stamps.push_back(tag->GetReadStamp());
  // Many cycles of the 5 ms update cycle, and some asked for.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  for (int i = 0; i < 3; ++i) cycle();
  for (std::size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(stamps[i], tags[i]->GetReadStamp()) << "t" << i;
  // A PLC change is stored into its tag alone; a store of the runtime
  // into a subscribed tag is replaced by the PLC's value in the next cycle
  // (and stamps its tag by itself).
  Plc()->SetValue("t7", kq::Simulation::PlcValue::FromInt(70));
  tags[9]->SetValue(99);
  stamps[9] = tags[9]->GetReadStamp();
  cycle();
  EXPECT_EQ(70, tags[7]->GetValue());
  EXPECT_TRUE(WaitUntil([&] { return tags[9]->GetValue() == 5; }, 2000));
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i != 7 && i != 9) {
      EXPECT_EQ(stamps[i], tags[i]->GetReadStamp()) << "t" << i;
    }
  }
  kq::Manager::Destroy();
}

namespace {

// Until the PLC's cycle count stands still over several update cycles.
bool WaitUntilResting(const std::shared_ptr<kq::Simulation::SimulatedPlc>& plc) {
  return WaitUntil(
      [&] {
        const std::uint64_t before = plc->GetCycleCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return plc->GetCycleCount() == before;
      },
      5000);
}

}  // namespace

// With nothing that can change on its own, the simulated PLC's cycle rests
// instead of reading every update cycle; each kind of change still reaches
// the runtime as a running cycle would bring it, and the cycle rests again.
TEST_F(CommFixture, ACycleWithNothingThatCanChangeRestsAndStillTakesEveryChange) {
  kq::CommunicationProxy proxy = Load("[Communication0]\nUpdateCycle=5\nValue.a=1\nValue.b=2\n");
  DataModel::Data<int> a, b;
  const CommunicationsEnd ended;
  ASSERT_TRUE(Register(proxy, a, "a"));
  ASSERT_TRUE(Register(proxy, b, "b"));
  std::promise<bool> committed;
  ASSERT_TRUE(proxy.Subscribe({&a, &b}, {}, [&](bool ok) { committed.set_value(ok); }));
  ASSERT_TRUE(committed.get_future().get());
  ASSERT_EQ(1, a.GetValue());
  ASSERT_TRUE(WaitUntilResting(Plc()));
  struct Change {
    const char* name;
    std::function<void()> make;
    std::function<bool()> arrived;
  };
  const std::vector<Change> changes = {
      {"a PLC value written in its cycle", [&] { Plc()->SetValueInCycle("a", kq::Simulation::PlcValue::FromInt(10)); },
       [&] { return a.GetValue() == 10; }},
      {"a PLC value", [&] { Plc()->SetValue("a", kq::Simulation::PlcValue::FromInt(11)); },
       [&] { return a.GetValue() == 11; }},
      {"a store of the runtime, which the PLC's value replaces", [&] { a.SetValue(99); },
       [&] { return a.GetValue() == 11; }},
      {"a held tag let go",
       [&] {
         b.SetRestrictedAccess(true);
         Plc()->SetValue("b", kq::Simulation::PlcValue::FromInt(20));
         // The cycle finds it held, and rests.
         ASSERT_TRUE(WaitUntilResting(Plc()));
         ASSERT_EQ(2, b.GetValue());
         b.SetRestrictedAccess(false);
       },
       [&] { return b.GetValue() == 20; }},
      {"a fault setting", [&] { Plc()->SetReadFailure("b", true); }, [&] { return errors->Count() == 1; }},
  };
  for (const Change& change : changes) {
    const std::uint64_t before = Plc()->GetCycleCount();
    change.make();
    EXPECT_TRUE(WaitUntil(change.arrived)) << change.name;
    EXPECT_GT(Plc()->GetCycleCount(), before) << change.name;
    EXPECT_TRUE(WaitUntilResting(Plc())) << change.name;
  }
}

// A PLC program of its own or a control file keep the cycle reading.
TEST_F(CommFixture, ACycleWithDynamicsOrAControlFileNeverRests) {
  for (const std::string& setting : {std::string("Sine.s=0,1,10"), "ControlFile=" + dir + "/control.txt"}) {
    kq::CommunicationProxy proxy = Load("[Communication0]\nUpdateCycle=5\nValue.a=1\n" + setting + "\n");
    DataModel::Data<int> a;
    ASSERT_TRUE(Register(proxy, a, "a"));
    std::promise<bool> committed;
    ASSERT_TRUE(proxy.Subscribe({&a}, {}, [&](bool ok) { committed.set_value(ok); }));
    ASSERT_TRUE(committed.get_future().get());
    const std::uint64_t before = Plc()->GetCycleCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(Plc()->GetCycleCount(), before + 5) << setting;
    kq::Manager::Destroy();
  }
}
