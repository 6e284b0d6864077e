// A value the runtime writes must not be undone by a read of the PLC that
// was already under way: the read's answer predates the write. The reads
// here are held half-delivered by an observer on a tag that is stored
// before the one under test, so every interleaving is fixed, not timed.
#include "CommFixture.h"

#include "platform/comm/DataModel/StoreHold.h"
#include "platform/comm/kq/Core/Command/Commands.h"

#include <condition_variable>
#include <future>

using namespace commtest;

namespace {

// Stops the manager thread inside the delivery of a read until released.
struct Gate : DataModel::ObserverAbs {
  std::mutex mutex;
  std::condition_variable signal;
  bool reached = false;
  bool released = false;

  void OnValueChanged(DataModel::DataAbs*) override {
    std::unique_lock<std::mutex> lock(mutex);
    reached = true;
    signal.notify_all();
    signal.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
  }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}

  bool WaitReached() {
    std::unique_lock<std::mutex> lock(mutex);
    return signal.wait_for(lock, std::chrono::seconds(10), [&] { return reached; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    signal.notify_all();
  }
};

class WriteReadOrder : public CommFixture {
 protected:
  void SetUp() override {
    CommFixture::SetUp();
    proxy = Load("[Communication0]\nValue.gate=1\nValue.sel=0\nUpdateCycle=60000\n");
    ASSERT_TRUE(Register(proxy, gate, "gate"));
    ASSERT_TRUE(Register(proxy, sel, "sel"));
    gate.AddObserver(&held);
  }
  void TearDown() override {
    held.Release();
    kq::Manager::Destroy();
    gate.RemoveObserver(&held);
    CommFixture::TearDown();
  }

  // Starts a read of [gate, sel] and waits until it has taken the PLC's
  // values and is held while storing them.
  std::future<bool> ReadHeld() {
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    EXPECT_TRUE(proxy.PriorityReadAsync({&gate, &sel}, [done](bool ok) { done->set_value(ok); }));
    EXPECT_TRUE(held.WaitReached());
    return result;
  }

  std::future<bool> WriteSel() {
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    EXPECT_TRUE(proxy.PriorityWriteAsync({&sel}, [done](bool ok) { done->set_value(ok); }));
    return result;
  }

  // One cycle of the subscriptions, run to its end.
  void Cycle() {
    std::promise<bool> done;
    ASSERT_TRUE(proxy.Subscribe({}, {}, [&](bool ok) { done.set_value(ok); }));
    ASSERT_TRUE(done.get_future().get());
  }

  kq::CommunicationProxy proxy;
  DataModel::Data<int> gate;
  DataModel::Data<int> sel;
  Gate held;
};

std::int64_t PlcSel(const std::shared_ptr<kq::Simulation::SimulatedPlc>& plc) { return plc->GetValue("sel").AsInt(); }

}  // namespace

TEST_F(WriteReadOrder, AReadUnderWayWhenTheRuntimeStoresDoesNotUndoTheWrite) {
  std::future<bool> read = ReadHeld();
  sel.SetValue(2);
  std::future<bool> written = WriteSel();
  held.Release();
  EXPECT_TRUE(read.get());
  ASSERT_TRUE(written.get());
  EXPECT_EQ(2, sel.GetValue());
  EXPECT_EQ(2, PlcSel(Plc()));
  EXPECT_EQ("write sel=2", Plc()->GetRecord().back());
}

TEST_F(WriteReadOrder, AReadStartedBeforeASyncWriteDoesNotUndoIt) {
  std::future<bool> read = ReadHeld();
  sel.SetValue(2);
  std::future<bool> written = std::async(std::launch::async, [&] { return proxy.PriorityWriteSync({&sel}); });
  held.Release();
  EXPECT_TRUE(read.get());
  ASSERT_TRUE(written.get());
  EXPECT_EQ(2, sel.GetValue());
  EXPECT_EQ(2, PlcSel(Plc()));
}

TEST_F(WriteReadOrder, AReadQueuedBeforeAWriteThatIsAlreadyRequestedKeepsTheRuntimeDatum) {
  // The first read holds the manager thread; the second is queued behind
  // it and starts only after the runtime stored and asked for the write,
  // which is queued behind the second read.
  std::future<bool> first = ReadHeld();
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> second = done->get_future();
  ASSERT_TRUE(proxy.PriorityReadAsync({&sel}, [done](bool ok) { done->set_value(ok); }));
  sel.SetValue(2);
  std::future<bool> written = WriteSel();
  held.Release();
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  ASSERT_TRUE(written.get());
  EXPECT_EQ(2, sel.GetValue());
  EXPECT_EQ(2, PlcSel(Plc()));
}

TEST_F(WriteReadOrder, ThePlcAnswerAfterTheWriteIsTaken) {
  std::future<bool> read = ReadHeld();
  sel.SetValue(2);
  std::future<bool> written = WriteSel();
  held.Release();
  read.get();
  ASSERT_TRUE(written.get());
  // The PLC program changes the tag after the write: the next read brings it.
  Plc()->SetValue("sel", kq::Simulation::PlcValue::FromInt(5));
  EXPECT_TRUE(proxy.PriorityReadSync({&sel}));
  EXPECT_EQ(5, sel.GetValue());
}

TEST_F(WriteReadOrder, AFailedWriteStillLetsLaterReadsThrough) {
  Plc()->SetMissing("sel", true);
  sel.SetValue(2);
  EXPECT_FALSE(proxy.PriorityWriteSync({&sel}));
  Plc()->SetMissing("sel", false);
  Plc()->SetValue("sel", kq::Simulation::PlcValue::FromInt(4));
  held.Release();
  EXPECT_TRUE(proxy.PriorityReadSync({&sel}));
  EXPECT_EQ(4, sel.GetValue());
}

TEST_F(WriteReadOrder, AReadWithNoWriteAroundIsStored) {
  std::future<bool> read = ReadHeld();
  held.Release();
  EXPECT_TRUE(read.get());
  EXPECT_EQ(1, gate.GetValue());
  EXPECT_EQ(0, sel.GetValue());
  Plc()->SetValue("sel", kq::Simulation::PlcValue::FromInt(3));
  EXPECT_TRUE(proxy.PriorityReadSync({&sel}));
  EXPECT_EQ(3, sel.GetValue());
}

TEST_F(WriteReadOrder, ACycleBetweenAScriptsSetAndItsWriteDoesNotBringTheOldValueBack) {
  // A script sets sel and writes it a few commands later; a cycle that
  // reads the PLC in between answers the value from before the set. The
  // script's run holds what it stores, as the runtime's script block does.
  held.Release();
  std::promise<bool> subscribed;
  ASSERT_TRUE(proxy.Subscribe({&gate, &sel}, {}, [&](bool ok) { subscribed.set_value(ok); }));
  ASSERT_TRUE(subscribed.get_future().get());
  {
    DataModel::StoreHold run;
    ASSERT_TRUE(proxy.Execute(kq::Core::Command::ScriptStart()));
    sel.SetValue(2);
    Plc()->SetValue("gate", kq::Simulation::PlcValue::FromInt(7));
    Cycle();
    EXPECT_EQ(2, sel.GetValue());
    // What the script did not set still follows the PLC.
    EXPECT_EQ(7, gate.GetValue());
    ASSERT_TRUE(proxy.PriorityWriteSync({&sel}));
    EXPECT_EQ(2, PlcSel(Plc()));
    ASSERT_TRUE(proxy.Execute(kq::Core::Command::ScriptEnd()));
  }
  // After the script the cycles bring the PLC's values again, also over
  // a value the runtime set and did not write.
  Plc()->SetValue("sel", kq::Simulation::PlcValue::FromInt(5));
  Cycle();
  EXPECT_EQ(5, sel.GetValue());
  sel.SetValue(9);
  Cycle();
  EXPECT_EQ(5, sel.GetValue());
  // An end without its start, and an inner run that ends, leave the
  // next script's hold whole.
  ASSERT_TRUE(proxy.Execute(kq::Core::Command::ScriptEnd()));
  {
    DataModel::StoreHold run;
    ASSERT_TRUE(proxy.Execute(kq::Core::Command::ScriptStart()));
    {
      DataModel::StoreHold inner;
      sel.SetValue(3);
    }
    Cycle();
    EXPECT_EQ(3, sel.GetValue());
    ASSERT_TRUE(proxy.Execute(kq::Core::Command::ScriptEnd()));
  }
}

TEST_F(WriteReadOrder, AReadOfAnotherThreadBetweenAScriptsSetAndItsWriteDoesNotBringTheOldValueBack) {
  // Not a cycle: a read that another part of the runtime asks for (a web
  // process's read, forwarded) while the script runs. It begins after the
  // set, so only the script's hold keeps its answer out.
  held.Release();
  {
    DataModel::StoreHold run;
    sel.SetValue(2);
    EXPECT_TRUE(std::async(std::launch::async, [&] { return proxy.PriorityReadSync({&sel}); }).get());
    EXPECT_EQ(2, sel.GetValue());
    ASSERT_TRUE(proxy.PriorityWriteSync({&sel}));
    EXPECT_EQ(2, PlcSel(Plc()));
    // A tag the script released (it reads it itself) takes the PLC's
    // value again.
    Plc()->SetValue("sel", kq::Simulation::PlcValue::FromInt(4));
    DataModel::StoreHold::Release(sel);
    EXPECT_FALSE(DataModel::StoreHold::IsHeld(sel));
    EXPECT_TRUE(proxy.PriorityReadSync({&sel}));
    EXPECT_EQ(4, sel.GetValue());
  }
  // The hold ends with the run.
  Plc()->SetValue("sel", kq::Simulation::PlcValue::FromInt(6));
  sel.SetValue(8);
  EXPECT_TRUE(std::async(std::launch::async, [&] { return proxy.PriorityReadSync({&sel}); }).get());
  EXPECT_EQ(6, sel.GetValue());
}
