// The typed operators of the expression command. The target's type decides
// the number domain: double for a floating-point target, signed 64-bit for a
// signed one, unsigned 64-bit otherwise. Signed arithmetic wraps through
// unsigned numbers, so no operand makes it undefined.
#include "script/ScriptContext.h"

#include "script/ScriptEnvironmentAbs.h"
#include "script/ScriptManager.h"

#include "project/tags/SystemValueIds.h"
#include "project/values/Value.h"
#include "project/values/ValueText.h"
#include "utility/ClockTime.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ArithmeticOperator {
namespace {

enum Family { None, Greater, Equal, NotEqual, Less, GreaterEqual, LessEqual, And, Or, Add, Sub, Mul, Div, Mod, Pow };

struct Row {
  uint8_t first;
  Family family;
  bool allForms;  // four forms 0..3; otherwise 0, 1 and (first + 3) form 3
};

const Row kRows[] = {
    {4, Greater, true},       {8, Equal, false},     {12, NotEqual, false}, {16, Less, true},
    {20, GreaterEqual, true}, {24, LessEqual, true}, {28, And, false},      {32, Or, false},
    {58, Sub, true},          {65, Div, true},       {78, Mod, true},       {82, Pow, true},
};

// Family and operand form of an operator byte of a two-operand row.
Family Decode(uint8_t op, int& form) {
  if (op >= 55 && op <= 57) {
    form = op == 57 ? 3 : op - 55;
    return Add;
  }
  if (op >= 62 && op <= 64) {
    form = op == 64 ? 3 : op - 62;
    return Mul;
  }
  for (const Row& r : kRows) {
    if (op < r.first || op > r.first + 3) continue;
    form = op - r.first;
    if (!r.allForms && form == 2) return None;
    return r.family;
  }
  return None;
}

template <class T>
bool Compare(Family f, T a, T b) {
  switch (f) {
    case Greater: return a > b;
    case Equal: return a == b;
    case NotEqual: return a != b;
    case Less: return a < b;
    case GreaterEqual: return a >= b;
    default: return a <= b;
  }
}

bool IsComparison(Family f) { return f >= Greater && f <= LessEqual; }

double Remainder(double a, double b) { return std::fmod(a, b); }
uint64_t Remainder(uint64_t a, uint64_t b) { return a % b; }

// +, -, x, / and modulo of the double and the unsigned domain; division and
// modulo by 0 give 0.
template <class T>
T Result(Family f, T a, T b) {
  switch (f) {
    case Add: return a + b;
    case Sub: return a - b;
    case Mul: return a * b;
    case Div: return b == T(0) ? T(0) : a / b;
    default: return b == T(0) ? T(0) : Remainder(a, b);
  }
}

int64_t SignedResult(Family f, int64_t a, int64_t b) {
  const uint64_t ua = uint64_t(a), ub = uint64_t(b);
  switch (f) {
    case Add: return int64_t(ua + ub);
    case Sub: return int64_t(ua - ub);
    case Mul: return int64_t(ua * ub);
    case Div:
      if (b == 0) return 0;
      if (b == -1) return int64_t(0 - ua);  // INT64_MIN / -1 wraps to itself
      return a / b;
    default:
      if (b == 0 || b == -1) return 0;
      return a % b;
  }
}

bool TwoOperands(ScriptContext& context, Family family, int form, Value* target) {
  Value* a = nullptr;
  Value* b = nullptr;
  if (form == 0 || form == 1)
    a = context.ReadTag();
  else
    a = &context.ReadConstantOperand(0);
  if (form == 0 || form == 2)
    b = context.ReadTag();
  else
    b = &context.ReadConstantOperand(form == 3 ? 1 : 0);
  if (context.IsOverrun() || !target || !a || !b) return false;

  if ((family == Equal || family == NotEqual) && a->IsString() && b->IsString()) {
    const bool same = ValueToString(*a) == ValueToString(*b);
    target->Set(family == Equal ? same : !same);
    return true;
  }
  if (!target->IsNumeric()) return false;

  if (family == Pow) {
    double x, y;
    if (target->IsFloatingPoint()) {
      x = a->AsDouble();
      y = b->AsDouble();
    } else if (target->IsSigned()) {
      x = double(a->AsInt64());
      y = double(b->AsInt64());
    } else {
      x = double(ScriptContext::Bits(*a));
      y = double(ScriptContext::Bits(*b));
    }
    target->Set(std::pow(x, y));
    return true;
  }
  if (target->IsFloatingPoint()) {
    const double x = a->AsDouble(), y = b->AsDouble();
    if (IsComparison(family))
      target->Set(Compare(family, x, y));
    else if (family == And || family == Or)
      return false;
    else
      target->Set(Result(family, x, y));
  } else if (target->IsSigned()) {
    const int64_t x = a->AsInt64(), y = b->AsInt64();
    if (IsComparison(family))
      target->Set(Compare(family, x, y));
    else if (family == And)
      target->Set(int64_t(uint64_t(x) & uint64_t(y)) > 0);
    else if (family == Or)
      target->Set(int64_t(uint64_t(x) | uint64_t(y)) > 0);
    else
      target->Set(SignedResult(family, x, y));
  } else {
    const uint64_t x = ScriptContext::Bits(*a), y = ScriptContext::Bits(*b);
    if (IsComparison(family))
      target->Set(Compare(family, x, y));
    else if (family == And)
      target->Set((x & y) != 0);
    else if (family == Or)
      target->Set((x | y) != 0);
    else
      target->Set(Result(family, x, y));
  }
  return true;
}

// The operators of one operand or none.
enum SingleOperator : uint8_t {
  kNotTag = 36,
  kNotConstant = 37,
  kGate = 38,  // the gate system value
  kCurrentScreen = 69,
  kRound = 70,
  kToInt64 = 71,
  kTickCount = 72,
};

constexpr uint32_t kGateFunctionId = SystemValueId::AllSynchronised;

}  // namespace

bool Evaluate(ScriptContext& context, uint8_t op, Value* target) {
  ScriptEnvironmentAbs& environment = context.GetManager().GetEnvironment();
  switch (op) {
    case kNotTag: {
      Value* tag = context.ReadTag();
      if (context.IsOverrun() || !tag || !target) return false;
      target->Set(ScriptContext::Bits(*tag) == 0);
      return true;
    }
    case kNotConstant: {
      Value& reg = context.ReadConstantOperand(0);
      if (context.IsOverrun() || !target) return false;
      reg.Set(reg.AsInt64() == 0);
      reg.AssignTo(*target);
      return true;
    }
    case kGate: {
      Value* gate = environment.FindSystemValue(kGateFunctionId);
      if (!gate || !target) return false;
      target->Set(gate->AsBool());
      return true;
    }
    case kCurrentScreen:
      if (!target) return false;
      target->Set(static_cast<unsigned short>(environment.GetCurrentScreen()));
      return true;
    case kRound: {
      Value* tag = context.ReadTag();
      if (context.IsOverrun() || !tag || !target) return false;
      const double d = tag->AsDouble();
      target->Set(d < 0 ? d - 0.5 : d + 0.5);
      return true;
    }
    case kToInt64: {
      Value* tag = context.ReadTag();
      if (context.IsOverrun() || !tag || !target) return false;
      target->Set(tag->AsInt64());
      return true;
    }
    case kTickCount:
      if (!target) return false;
      target->Set(static_cast<unsigned int>(KPN::Utility::GetTickCount()));
      return true;
    default: break;
  }
  int form = 0;
  const Family family = Decode(op, form);
  if (family == None) return false;
  return TwoOperands(context, family, form, target);
}

}  // namespace ArithmeticOperator
