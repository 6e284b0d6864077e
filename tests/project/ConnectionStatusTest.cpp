// Status values per communication and the combined state reported to the owner.
#include "project/values/ConnectionStatus.h"

#include <gtest/gtest.h>

namespace {

using KPN::Utility::OptionalOwner;

// Combines the states as "all connected" and forwards every change.
class FakeAggregate : public Tag::StatusAggregateAbs {
 public:
  // Passes a value's change on to the registered change observer, if there is one yet.
  struct StatusObserver : DataModel::ObserverAbs {
    StatusObserver(FakeAggregate* a, std::size_t p) : aggregate(a), position(p) {}
    void OnValueChanged(DataModel::DataAbs* data) override {
      if (aggregate->change) aggregate->change->OnValueChanged(data);
    }
    void OnBeginUpdate(DataModel::DataAbs*) override {}
    void OnEndUpdate(DataModel::DataAbs*) override {}
    FakeAggregate* aggregate;
    std::size_t position;
  };
  // The flag belongs to the test, so it can still be read after the aggregate is gone.
  explicit FakeAggregate(bool* destroyed) : destroyed(destroyed) {}
  ~FakeAggregate() override { *destroyed = true; }
  void RegisterValue(NumericValue<bool>& value) override { values.push_back(&value); }
  void RegisterChangeObserver(OptionalOwner<DataModel::ObserverAbs>&& observer) override {
    change = std::move(observer);
  }
  std::uint8_t GetState() const override {
    // A single false value gives 0; with no values at all the result is 1.
    for (auto* v : values)
      if (!v->GetBool()) return 0;
    return 1;
  }
  std::unique_ptr<DataModel::ObserverAbs> CreateStatusObserver(NumericValue<bool>&, std::size_t position) override {
    positions.push_back(position);
    return std::make_unique<StatusObserver>(this, position);
  }
  std::vector<NumericValue<bool>*> values;
  std::vector<std::size_t> positions;
  OptionalOwner<DataModel::ObserverAbs> change;
  bool* destroyed;
};

class RecordingOwner : public Tag::ConnectionStatusOwnerAbs {
 public:
  void OnConnectionStatusChanged(std::uint8_t state) override { states.push_back(state); }
  std::vector<std::uint8_t> states;
};

TEST(ConnectionStatus, OneValuePerCommunication) {
  RecordingOwner owner;
  bool destroyed = false;
  {
    auto aggregate = std::make_unique<FakeAggregate>(&destroyed);
    // Ownership moves to status on the next line, so a plain pointer is kept to look at the
    // positions. It is valid only while status lives.
    FakeAggregate* fake = aggregate.get();
    Tag::ConnectionStatus status(&owner, std::move(aggregate));
    // AddCommunication returns the new count, while the positions given to the aggregate start at
    // 0.
    EXPECT_EQ(1u, status.AddCommunication());
    EXPECT_EQ(2u, status.AddCommunication());
    EXPECT_EQ(3u, status.AddCommunication());
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 2}), fake->positions);
    EXPECT_FALSE(status.GetValue(2)->GetBool());
    EXPECT_EQ(nullptr, status.GetValue(3));
    status.GetValue(0)->Set(true);
    status.GetValue(1)->Set(true);
    status.GetValue(2)->Set(true);
    // Each Set reports the combined state once: after the first and the second call a value is
    // still false, which gives 0, and the third call makes it 1. A combined state that stays the
    // same is reported too.
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 1}), owner.states);
    EXPECT_EQ(1u, status.GetValue(0)->GetData()->GetObserverCount());
  }
  EXPECT_TRUE(destroyed);
}

}  // namespace
