// The simulated PLC's own program: values that move by themselves while the
// communication runs (a level that rises while a pump bit is set, a
// temperature that follows its setpoint, a generator), as comm.ini's
// "Ramp.", "Lag.", "Sine." and "Sawtooth." keys describe them (see
// platform/comm/README.md). Stepped by the communication's cycle; tests step
// it with their own clock.
#pragma once

#include <string>
#include <vector>

namespace kq {
namespace Simulation {

class SimulatedPlc;

struct DynamicRule {
  enum Kind { Ramp, Lag, Sine, Sawtooth };
  Kind kind = Ramp;
  std::string address;
  // Ramp: rate per second while `source` is set (always without a
  // source), `rateWhileClear` otherwise, kept within [low, high].
  // Lag: follows `source` with the time constant `seconds`.
  // Sine: `low` is the offset, `high` the amplitude, `seconds` the period.
  // Sawtooth: from `low` to `high` in `seconds`, then again from `low`.
  std::string source;
  double rate = 0;
  double rateWhileClear = 0;
  double low = 0;
  double high = 0;
  double seconds = 0;

  // Reads "<Kind>.<address>" = "<arguments>"; false (with the reason)
  // when the key is no rule or its arguments do not fit.
  static bool Parse(const std::string& key, const std::string& arguments, DynamicRule& rule, std::string& error);
};

class Dynamics {
 public:
  explicit Dynamics(std::vector<DynamicRule> rules) : m_Rules(std::move(rules)) {}
  bool IsEmpty() const { return m_Rules.empty(); }
  // Moves every value on by `elapsedSeconds`, in the order of the rules
  // (a rule reads what the rules before it wrote in the same step). Only
  // values that change are stored.
  void Step(SimulatedPlc& plc, double elapsedSeconds);

 private:
  std::vector<DynamicRule> m_Rules;
  double m_Time = 0;
};

}  // namespace Simulation
}  // namespace kq
