// The simulated PLC's moving values: ramps with their limits and condition,
// lags, generators, stepped by a clock of the test's own; the rules as
// comm.ini writes them; and a running communication whose level rises while
// its pump bit is set.
#include "CommFixture.h"

#include "platform/comm/kq/Simulation/Dynamics.h"

#include <cmath>

using namespace commtest;
using kq::Simulation::DynamicRule;
using kq::Simulation::Dynamics;
using kq::Simulation::PlcValue;
using kq::Simulation::Settings;
using kq::Simulation::SimulatedPlc;

namespace {

DynamicRule Rule(const std::string& key, const std::string& arguments) {
  DynamicRule rule;
  std::string error;
  EXPECT_TRUE(DynamicRule::Parse(key, arguments, rule, error)) << error;
  return rule;
}

double Real(const SimulatedPlc& plc, const std::string& address) { return plc.GetValue(address).AsReal(); }

}  // namespace

TEST(SimulatedDynamics, ValuesMoveStepByStep) {
  struct Case {
    const char* what;
    std::string key, arguments;
    std::vector<std::pair<std::string, PlcValue>> start;
    int steps;
    double stepSeconds;
    double expected;
  };
  const Case cases[] = {
      {"a ramp rises by its rate", "Ramp.level", "2,0,100", {}, 5, 1.0, 10},
      {"a ramp stops at its maximum", "Ramp.level", "2,0,100", {{"level", PlcValue::FromReal(99)}}, 3, 1.0, 100},
      {"a ramp falls to its minimum", "Ramp.level", "-5,10,100", {{"level", PlcValue::FromInt(20)}}, 4, 1.0, 10},
      {"a ramp runs while its bit is set",
       "Ramp.level",
       "2,0,100,pump,-1",
       {{"level", PlcValue::FromReal(50)}, {"pump", PlcValue::FromBool(true)}},
       10,
       0.5,
       60},
      {"a ramp takes its other rate while the bit is clear",
       "Ramp.level",
       "2,0,100,pump,-1",
       {{"level", PlcValue::FromReal(50)}, {"pump", PlcValue::FromBool(false)}},
       10,
       0.5,
       45},
      {"a ramp without a second rate stands while the bit is clear",
       "Ramp.level",
       "2,0,100,pump",
       {{"level", PlcValue::FromReal(50)}, {"pump", PlcValue::FromInt(0)}},
       10,
       0.5,
       50},
      {"an address that holds nothing starts at 0", "Ramp.level", "1,-10,10", {}, 3, 1.0, 3},
      {"a lag covers 63 % of the way in one time constant",
       "Lag.temp",
       "setpoint,10",
       {{"temp", PlcValue::FromReal(20)}, {"setpoint", PlcValue::FromReal(120)}},
       100,
       0.1,
       20 + 100 * (1 - std::exp(-1.0))},
      {"a lag of 0 s follows at once", "Lag.temp", "setpoint,0", {{"setpoint", PlcValue::FromInt(7)}}, 1, 0.1, 7},
      {"a lag reaches its source instead of creeping on",
       "Lag.temp",
       "setpoint,1",
       {{"temp", PlcValue::FromReal(0)}, {"setpoint", PlcValue::FromReal(50)}},
       200,
       0.1,
       50},
      {"a lag without a source value stands", "Lag.temp", "setpoint,1", {{"temp", PlcValue::FromReal(3)}}, 5, 0.1, 3},
      {"a sine is at its peak after a quarter period", "Sine.wave", "10,5,4", {}, 10, 0.1, 15},
      {"a sine is back at its offset after a whole period", "Sine.wave", "10,5,4", {}, 40, 0.1, 10},
      {"a sawtooth climbs from its minimum", "Sawtooth.saw", "0,100,10", {}, 25, 0.1, 25},
      {"a sawtooth starts again after its period", "Sawtooth.saw", "0,100,10", {}, 12, 1.0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedPlc plc{Settings()};
    for (const auto& value : c.start) plc.SetValue(value.first, value.second);
    Dynamics dynamics({Rule(c.key, c.arguments)});
    for (int i = 0; i < c.steps; ++i) dynamics.Step(plc, c.stepSeconds);
    EXPECT_NEAR(c.expected, Real(plc, c.key.substr(c.key.find('.') + 1)), 1e-2);
  }
}

TEST(SimulatedDynamics, RulesReadTheValuesAsTheStepFoundThem) {
  // The lag follows the ramp's value of the step before, whatever the order.
  SimulatedPlc plc{Settings()};
  plc.SetValue("a", PlcValue::FromReal(0));
  Dynamics dynamics({Rule("Lag.b", "a,0"), Rule("Ramp.a", "1,0,10")});
  dynamics.Step(plc, 1.0);
  EXPECT_EQ(1.0, Real(plc, "a"));
  EXPECT_EQ(0.0, Real(plc, "b"));
  dynamics.Step(plc, 1.0);
  EXPECT_EQ(1.0, Real(plc, "b"));
}

TEST(SimulatedDynamics, AValueThatDoesNotMoveIsNotStoredAgain) {
  // A ramp at its limit leaves the PLC's value as the runtime wrote it.
  SimulatedPlc plc{Settings()};
  plc.SetValue("level", PlcValue::FromInt(100));
  Dynamics dynamics({Rule("Ramp.level", "2,0,100")});
  dynamics.Step(plc, 1.0);
  EXPECT_EQ(PlcValue::Int, plc.GetValue("level").kind);
}

TEST(SimulatedDynamics, RulesThatDoNotFitAreRefusedWithTheirForm) {
  struct Case {
    std::string key, arguments;
    std::string expected;
  };
  const Case cases[] = {
      {"Ramp.level", "2,0", "Ramp.<address>=<rate>,<min>,<max>"},
      {"Ramp.level", "2,100,0", "is not of the form"},
      {"Ramp.level", "x,0,100", "is not of the form"},
      {"Ramp.level", "1,0,100,pump,-1,3", "is not of the form"},
      {"Ramp.level", "1,0,100,,2", "is not of the form"},
      {"Ramp.", "1,0,100", "is not of the form"},
      {"Lag.temp", "setpoint", "Lag.<address>=<source address>,<seconds>"},
      {"Lag.temp", "setpoint,-1", "is not of the form"},
      {"Sine.wave", "0,1,0", "Sine.<address>=<offset>,<amplitude>,<period seconds>"},
      {"Sawtooth.saw", "0,1,nan", "Sawtooth.<address>=<min>,<max>,<period seconds>"},
      {"Jump.x", "1", "is no rule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.arguments);
    DynamicRule rule;
    std::string error;
    EXPECT_FALSE(DynamicRule::Parse(c.key, c.arguments, rule, error));
    EXPECT_NE(std::string::npos, error.find(c.expected)) << error;
  }
}

TEST_F(CommFixture, APumpBitRaisesTheLevelOfARunningCommunication) {
  kq::CommunicationProxy proxy = Load(
      "[Communication0]\nUpdateCycle=10\nValue.level=10\nValue.pump=false\n"
      "Ramp.level = 200, 0, 100, pump, -200\nLag.temp=level,0\nRamp.bad=1\n");
  DataModel::Data<int> level, temp;
  DataModel::Data<bool> pump;
  const CommunicationsEnd ended;
  ASSERT_TRUE(Register(proxy, level, "level"));
  ASSERT_TRUE(Register(proxy, temp, "temp"));
  ASSERT_TRUE(Register(proxy, pump, "pump"));
  ASSERT_TRUE(proxy.Subscribe({&level, &temp}, {}, boost::function<void(bool)>()));
  // The pump is off: the level drains to its minimum.
  ASSERT_TRUE(WaitUntil([&] { return level.GetValue() == 0 && temp.GetValue() == 0; }));
  pump.SetValue(true);
  ASSERT_TRUE(proxy.PriorityWriteSync({&pump}));
  ASSERT_TRUE(WaitUntil([&] { return level.GetValue() == 100 && temp.GetValue() == 100; }));
  // The rule that does not parse was told once, with its form.
  ASSERT_TRUE(WaitUntil([&] { return errors->Count() >= 1; }));
  std::lock_guard<std::mutex> lock(errors->mutex);
  ASSERT_EQ(1u, errors->texts.size());
  EXPECT_NE(std::string::npos, errors->texts[0].find("simulated dynamics: 'Ramp.bad=1' is not of the form"))
      << errors->texts[0];
}
