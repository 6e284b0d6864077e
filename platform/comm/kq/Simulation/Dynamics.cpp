/*
 * Turns rule texts into DynamicRule records and moves the PLC values they name forward in time.
 * Parse checks one key with its arguments, and Step later relies on what it has checked, such as a
 * period above zero. Step first works out the changes from the PLC's current values and only then
 * writes them back. Ramp and Lag go on from the stored value, while Sine and Sawtooth follow from
 * the summed time alone.
 */
#include "platform/comm/kq/Simulation/Dynamics.h"

#include "platform/comm/kq/Simulation/SimulatedPlc.h"

#include <boost/algorithm/string.hpp>

#include <cmath>
#include <cstdlib>

namespace kq {
namespace Simulation {

namespace {

const double Pi = 3.14159265358979323846;

// Accepts a text only when the whole of it is one finite number: "1.5" passes, while "1.5s", "inf"
// and an empty text do not.
bool ToNumber(const std::string& text, double& out) {
  const std::string t = boost::algorithm::trim_copy(text);
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// A value's truth as a bit: a number that is not zero, or a true text.
bool IsSet(const PlcValue& value) {
  if (value.kind == PlcValue::Text) return value.text == "true" || value.text == "1";
  return value.AsReal() != 0;
}

}  // namespace

bool DynamicRule::Parse(const std::string& key, const std::string& arguments, DynamicRule& rule, std::string& error) {
  static const struct {
    const char* prefix;
    Kind kind;
    std::size_t fewest, most;
    const char* form;
  } forms[] = {
      {"Ramp.", Ramp, 3, 5, "<rate>,<min>,<max>[,<while address>[,<rate while clear>]]"},
      {"Lag.", Lag, 2, 2, "<source address>,<seconds>"},
      {"Sine.", Sine, 3, 3, "<offset>,<amplitude>,<period seconds>"},
      {"Sawtooth.", Sawtooth, 3, 3, "<min>,<max>,<period seconds>"},
  };
  // The first prefix that matches decides the result, and `rule` is overwritten even when the
  // arguments then turn out not to fit.
  for (const auto& form : forms) {
    const std::size_t n = std::char_traits<char>::length(form.prefix);
    if (key.compare(0, n, form.prefix) != 0) continue;
    rule = DynamicRule();
    rule.kind = form.kind;
    rule.address = boost::algorithm::trim_copy(key.substr(n));
    std::vector<std::string> parts;
    boost::algorithm::split(parts, arguments, boost::algorithm::is_any_of(","));
    for (std::string& part : parts) boost::algorithm::trim(part);
    std::vector<double> numbers(parts.size(), 0);
    bool fits = !rule.address.empty() && parts.size() >= form.fewest && parts.size() <= form.most;
    auto number = [&](std::size_t i, double& out) { fits = fits && ToNumber(parts[i], out); };
    // The count check above has to come first, because the cases index `parts` up to the fewest
    // arguments of their form without looking again.
    if (fits) {
      switch (form.kind) {
        case Ramp:
          number(0, rule.rate);
          number(1, rule.low);
          number(2, rule.high);
          fits = fits && rule.low <= rule.high;
          // "5,0,100,Pump" rises by 5 a second while Pump is set and otherwise holds, as
          // `rateWhileClear` stays 0; a fifth argument of -2 makes it fall by 2 a second instead.
          if (parts.size() > 3) {
            rule.source = parts[3];
            fits = fits && !rule.source.empty();
          }
          if (parts.size() > 4) number(4, rule.rateWhileClear);
          break;
        case Lag:
          rule.source = parts[0];
          number(1, rule.seconds);
          fits = fits && !rule.source.empty() && rule.seconds >= 0;
          break;
        case Sine:
        case Sawtooth:
          // Two numbers and a period: offset and amplitude, or the
          // limits of the tooth.
          number(0, rule.low);
          number(1, rule.high);
          number(2, rule.seconds);
          fits = fits && rule.seconds > 0;
          break;
      }
    }
    if (!fits) error = "'" + key + "=" + arguments + "' is not of the form " + form.prefix + "<address>=" + form.form;
    return fits;
  }
  error = "'" + key + "' is no rule";
  return false;
}

void Dynamics::Step(SimulatedPlc& plc, double elapsedSeconds) {
  // Written as a negation so that NaN is turned away too, which would otherwise stay in `m_Time`
  // for good.
  if (!(elapsedSeconds > 0)) return;
  m_Time += elapsedSeconds;
  // Every rule reads the values as the step found them, so the order of
  // the rules does not count.
  std::vector<std::pair<const DynamicRule*, double>> changes;
  for (const DynamicRule& rule : m_Rules) {
    const PlcValue current = plc.GetValue(rule.address);
    const double now = current.IsEmpty() ? 0 : current.AsReal();
    double next = now;
    switch (rule.kind) {
      case DynamicRule::Ramp: {
        const bool running = rule.source.empty() || IsSet(plc.GetValue(rule.source));
        next = now + (running ? rule.rate : rule.rateWhileClear) * elapsedSeconds;
        // At 99.5 with rate 2, high 100 and half a second gone, the sum of 100.5 is cut to 100.
        next = std::min(rule.high, std::max(rule.low, next));
        break;
      }
      case DynamicRule::Lag: {
        const PlcValue source = plc.GetValue(rule.source);
        // Skips the write below as well, so the value stays untouched until its source holds
        // something.
        if (source.IsEmpty()) continue;
        const double target = source.AsReal();
        // The exponential form cannot overshoot, however long the step: from 0 towards 100 with 10
        // seconds, a step of 10 seconds gives about 63.2. Zero seconds jumps to the target and
        // avoids the division.
        next = rule.seconds <= 0 ? target : now + (target - now) * (1 - std::exp(-elapsedSeconds / rule.seconds));
        // Close enough is there: a value that crept on for ever would
        // keep every subscriber of it busy.
        if (std::fabs(target - next) < 1e-3 * std::max(1.0, std::fabs(target))) next = target;
        break;
      }
      case DynamicRule::Sine: next = rule.low + rule.high * std::sin(2 * Pi * m_Time / rule.seconds); break;
      case DynamicRule::Sawtooth:
        // With limits 0 and 10, a period of 4 and time 5, the remainder 1 gives 2.5. The upper
        // limit itself is never reached before the drop.
        next = rule.low + (rule.high - rule.low) * std::fmod(m_Time, rule.seconds) / rule.seconds;
        break;
    }
    // An empty value is written even when the result is 0, so that it comes to exist.
    if (current.IsEmpty() || next != now) changes.emplace_back(&rule, next);
  }
  for (const auto& change : changes) plc.SetValueInCycle(change.first->address, PlcValue::FromReal(change.second));
}

}  // namespace Simulation
}  // namespace kq
