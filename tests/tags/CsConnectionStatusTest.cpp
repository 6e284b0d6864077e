#include "TagsFixture.h"

#include "tags/status/ConnectionStatusAggregator.h"

#include "project/values/BoolValue.h"

using namespace tagtest;

namespace {

class CsConnectionStatusTest : public TagsFixture {
 protected:
  Tag::detail::ConnectionStatusVisualizer::Settings Settings() {
    Tag::detail::ConnectionStatusVisualizer::Settings settings;
    settings.displayText = [](unsigned index) { return "Line " + std::to_string(index); };
    settings.raiseInfo = [this](const std::string& text) { messages.push_back(text); };
    settings.startTimer = [this](std::uint32_t ms, const boost::function<void()>& function) {
      EXPECT_EQ(ms, 15000u);
      timers.push_back(function);
      return std::uint32_t(timers.size());
    };
    settings.cancelTimer = [this](std::uint32_t id) { cancelled.push_back(id); };
    return settings;
  }
  void Set(NumericValue<bool>& value, bool on) {
    value.Set(on);
    KPN::Utility::WorkQueue::Instance().ProcessPending();
  }

  std::vector<std::string> messages;
  std::vector<boost::function<void()>> timers;
  std::vector<std::uint32_t> cancelled;
};

class CountingObserver : public DataModel::ObserverAbs {
 public:
  void OnValueChanged(DataModel::DataAbs* data) override {
    EXPECT_EQ(data, nullptr);
    ++count;
  }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}
  int count = 0;
};

TEST_F(CsConnectionStatusTest, ObserversHearOnlyWhenTheAggregateFlips) {
  Tag::detail::ConnectionStatusAggregator aggregator(Settings());
  NumericValue<bool> a(false), b(false);
  CountingObserver observer;
  aggregator.AddObserver(KPN::Utility::OptionalOwner<DataModel::ObserverAbs>::Borrow(&observer));
  aggregator.AddValue(a);
  aggregator.AddValue(b);
  Set(a, true);
  EXPECT_FALSE(aggregator.IsAllTrue());  // b starts at 0
  Set(b, true);
  EXPECT_TRUE(aggregator.IsAllTrue());
  EXPECT_EQ(observer.count, 1);
  Set(a, false);
  EXPECT_EQ(observer.count, 2);
  Set(a, true);
  EXPECT_EQ(observer.count, 3);
  aggregator.Clear();
  Set(a, false);
  EXPECT_EQ(observer.count, 3);
}

TEST_F(CsConnectionStatusTest, ConfirmationComesOncePerReconnection) {
  LoadCommunications({""});
  NumericValue<bool> state(false);
  auto visualizer = std::make_shared<Tag::detail::ConnectionStatusVisualizer>(state, 0, Settings());
  state.GetData()->AddObserver(visualizer.get());
  // Flicker: true, false, true; only the last timer confirms.
  Set(state, true);
  Set(state, false);
  Set(state, true);
  ASSERT_EQ(timers.size(), 2u);
  EXPECT_EQ(cancelled, std::vector<std::uint32_t>{1});
  timers.back()();
  EXPECT_EQ(messages, std::vector<std::string>{"Line 0: Communication OK"});
  EXPECT_FALSE(visualizer->IsTimerActive());

  // Not connected when the timer fires: no message.
  Set(state, false);
  Plc()->SetConnectionLost(true);
  Set(state, true);
  timers.back()();
  EXPECT_EQ(messages.size(), 1u);

  // Destroyed while waiting: the timer is cancelled and a late call does nothing.
  Set(state, false);
  Set(state, true);
  auto late = timers.back();
  state.GetData()->RemoveObserver(visualizer.get());
  visualizer.reset();
  EXPECT_EQ(cancelled.back(), timers.size());
  Plc()->SetConnectionLost(false);
  late();
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CsConnectionStatusTest, TheProjectsConnectionStatusUsesTheAggregator) {
  LoadCommunications({"", ""});
  struct Owner : Tag::ConnectionStatusOwnerAbs {
    void OnConnectionStatusChanged(std::uint8_t state) override { states.push_back(state); }
    std::vector<std::uint8_t> states;
  } owner;
  Tag::ConnectionStatus status(
      &owner, std::unique_ptr<Tag::StatusAggregateAbs>(new Tag::detail::ConnectionStatusAggregator(Settings())));
  status.AddCommunication();
  status.AddCommunication();
  Set(*status.GetValue(0), true);
  Set(*status.GetValue(1), true);
  EXPECT_EQ(owner.states, std::vector<std::uint8_t>{1});
  ASSERT_EQ(timers.size(), 2u);
  timers[1]();
  EXPECT_EQ(messages, std::vector<std::string>{"Line 1: Communication OK"});
}

}  // namespace
