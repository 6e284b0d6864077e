// The Intern group: stop, jump, copy, gate and the expression command with
// its tag tests, recipe test, time conditions and text comparisons (the
// typed operators live in ScriptTypedOperators.cpp).
#include "script/ScriptContext.h"

#include "script/ScriptEnvironmentAbs.h"
#include "script/ScriptManager.h"

#include "project/values/Value.h"
#include "project/values/ValueText.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t kGateFunctionId = 112;

// The Intern group's command bytes.
enum InternCommand : uint8_t { NoCommand = 0, StopRun = 1, Jump = 2, Evaluate = 3, Assign = 4, Gate = 5 };
// The expression types of Evaluate, and their operators.
enum ExpressionType : uint8_t {
  TypedOperators = 1,
  TagTest = 2,
  RecipeTest = 3,
  TimeConditions = 4,
  TextComparison = 6,
};
// An operator byte has a meaning only within its expression type: 9 is TagChanged for a tag test,
// but a weekly test for a time condition.
enum TagTestOperator : uint8_t { TagChanged = 9, TagBit = 27 };
enum RecipeTestOperator : uint8_t { RecipeLoaded = 0 };
// Two tags' texts or a tag's and a project text's, compared with or without
// regard to case.
enum TextComparisonOperator : uint8_t {
  TagsEqualIgnoringCase = 3,
  TagsEqual = 4,
  TextEqualIgnoringCase = 15,
  TextEqual = 16,
};

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char above 127 may have.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

void WriteBool(Value* target, bool value) {
  // An expression without a target is still evaluated; only its result is dropped.
  if (target) target->Set(value);
}

}  // namespace

void ScriptContext::ExecIntern() {
  switch (m_command) {
    case NoCommand: break;
    case StopRun: m_stop = true; break;
    case Jump: {
      // Taken before the read because the offset counts from its own first byte. At 10, an offset
      // of 4 leads to the next command at 14. The 32-bit sum wraps, so 0xFFFFFFF8 jumps back 8, to
      // 2. A target beyond the code is caught by Run.
      const uint32_t at = m_pc;
      const uint32_t offset = ReadU32();
      if (!m_overrun) m_pc = at + offset;
      break;
    }
    case Evaluate: {
      Value* target = ReadTag();
      if (!m_overrun) EvaluateExpression(target);
      break;
    }
    case Assign: {
      // Both ids are read before either is tested. If one tag is missing nothing is copied, and
      // the run continues.
      Value* destination = ReadTag();
      Value* source = ReadTag();
      if (!m_overrun && destination && source) AssignValue(*destination, *source);
      break;
    }
    case Gate:
      // The passed state is kept in the manager, not in this context, so the system value is not
      // consulted again while it is set. A closed gate ends the run without a message.
      if (!m_manager.IsGatePassed()) {
        // Without the gate value the gate stays closed.
        Value* gate = m_manager.GetEnvironment().FindSystemValue(kGateFunctionId);
        if (gate && gate->AsBool())
          m_manager.SetGatePassed();
        else
          m_stop = true;
      }
      break;
    default: ReportCommandError("Command < ?? > "); break;
  }
}

void ScriptContext::EvaluateExpression(Value* target) {
  const uint8_t type = ReadU8();
  const uint8_t op = ReadU8();
  if (m_overrun) return;
  // Replaces the bytes set by Run, so errors name the expression: type 2 with operator 5 is
  // reported as group Tag, command 5. EvaluateTimeCondition also takes its operator from
  // m_command, so this must come first.
  SetGroupAndCommand(type, op);
  ScriptEnvironmentAbs& environment = m_manager.GetEnvironment();
  switch (type) {
    case TypedOperators: ArithmeticOperator::Evaluate(*this, op, target); break;
    case TagTest:
      if (op == TagChanged) {
        Value* tag = ReadTag();
        if (m_overrun) return;
        if (!tag) return ReportCommandError("Tag < ?? >");
        WriteBool(target, environment.IsTagChanged(tag->GetData()));
      } else if (op == TagBit) {
        Value* tag = ReadTag();
        const uint8_t bit = ReadU8();
        if (m_overrun) return;
        if (!tag) return ReportCommandError("Tag < ?? >");
        // The value has 64 bits; a larger bit number is refused.
        if (bit > 63) return ReportCommandError("Operand < ?? >");
        // Bits keeps a negative number's pattern, so bit 63 of -1 is 1. For a value of 5, bit 2
        // gives true and bit 1 false.
        WriteBool(target, ((Bits(*tag) >> bit) & 1u) != 0);
      } else {
        // An unknown operator writes false before it stops the run. The errors for a missing tag
        // or a bad bit number leave the target as it was.
        WriteBool(target, false);
        ReportCommandError("Operand < ?? >");
      }
      break;
    case RecipeTest:
      if (op == RecipeLoaded) {
        const uint16_t recipe = ReadU16();
        if (m_overrun) return;
        bool loaded = false;
        // An unknown recipe stops the run with an error and does not write the target, unlike a
        // recipe that is merely not loaded, which gives false.
        if (!environment.TakeRecipeLoaded(recipe, loaded)) return ReportCommandError("Operand < ?? >");
        WriteBool(target, loaded);
      } else {
        WriteBool(target, false);
        ReportCommandError("Operand < ?? >");
      }
      break;
    case TimeConditions: EvaluateTimeCondition(target); break;
    case TextComparison: {
      // Checked before any operand is read, because the operator decides whether the second id
      // names a tag or a project text.
      if (op != TagsEqualIgnoringCase && op != TagsEqual && op != TextEqualIgnoringCase && op != TextEqual) {
        WriteBool(target, false);
        return ReportCommandError("Operand < ?? >");
      }
      Value* a = ReadTag();
      Value* b = nullptr;
      std::string right;
      const bool twoTags = op == TagsEqualIgnoringCase || op == TagsEqual;
      if (twoTags)
        b = ReadTag();
      else
        right = ReadText();
      if (m_overrun) return;
      // A null b is an error only when two tags are compared; in the text form it is normal, and
      // right already holds the text.
      if (!a || (twoTags && !b)) return ReportCommandError("Tag < ?? >");
      std::string left = ValueToString(*a);
      if (b) right = ValueToString(*b);
      const bool ignoreCase = op == TagsEqualIgnoringCase || op == TextEqualIgnoringCase;
      WriteBool(target, ignoreCase ? Lower(left) == Lower(right) : left == right);
      break;
    }
    default: ReportCommandError("Command < ?? > "); break;
  }
}

void ScriptContext::EvaluateTimeCondition(Value* target) {
  ScriptTimeCondition c;
  c.op = m_command;
  c.slot = ReadU16();
  bool missing = false;
  // A tag operand of the given width; a missing tag spoils the condition.
  auto tag8 = [&]() -> uint8_t {
    Value* v = ReadTag();
    // Only noted, so that the remaining operands are still read. A null caused by an overrun is
    // not counted, since Run reports that case itself.
    missing = missing || (!v && !m_overrun);
    return v ? v->GetUInt8() : 0;
  };
  auto tag16 = [&]() -> uint16_t {
    Value* v = ReadTag();
    missing = missing || (!v && !m_overrun);
    return v ? v->AsUInt16() : 0;
  };
  // Hour, minute and second tags as seconds since midnight.
  auto tagTime = [&]() -> uint32_t {
    // The three tags are read in the order hour, minute, second. 6, 30 and 15 give 21600 + 1800 +
    // 15 = 23415.
    const uint32_t h = tag8(), m = tag8(), s = tag8();
    return h * 3600u + m * 60u + s;
  };
  switch (c.op) {
    case kTimeAtSeconds:
      c.a = ReadU32();
      c.b = ReadU32();
      break;
    case kTimeAtDateFromTags: {
      c.hour = tag8();
      c.minute = tag8();
      c.second = tag8();
      c.day = tag8();
      c.month = tag8();
      c.year = tag16();
      break;
    }
    case kTimeEveryMinutes:
    // Minutes and seconds share the count; op, passed along in the condition, tells the unit.
    case kTimeEverySeconds: c.count = ReadU16(); break;
    case kTimeEveryMinutesFromTag: c.count = tag16(); break;
    case kTimeHourly: c.minute = ReadU8(); break;
    case kTimeHourlyFromTag: c.minute = tag8(); break;
    case kTimeDaily:
      c.weekdays = ReadU8();
      c.timeOfDay = ReadU32();
      break;
    case kTimeDailyFromTags:
      c.weekdays = tag8();
      c.timeOfDay = tagTime();
      break;
    case kTimeWeekly:
      c.day = ReadU8();
      c.timeOfDay = ReadU32();
      break;
    case kTimeWeeklyFromTags:
      c.day = tag8();
      c.timeOfDay = tagTime();
      break;
    case kTimeMonthly:
      c.day = ReadU8();
      c.timeOfDay = ReadU32();
      c.monthMask = ReadU16();
      break;
    case kTimeMonthlyFromTags:
      c.day = tag8();
      c.timeOfDay = tagTime();
      c.monthMask = tag16();
      break;
    case kTimeYearly:
      // The yearly forms store month before day, whereas the date from tags above has day before
      // month.
      c.month = ReadU8();
      c.day = ReadU8();
      c.timeOfDay = ReadU32();
      break;
    case kTimeYearlyFromTags:
      c.month = tag8();
      c.day = tag8();
      c.timeOfDay = tagTime();
      break;
    default: WriteBool(target, false); return ReportCommandError("Operand < ?? >");
  }
  // The overrun is tested before missing tags, so truncated code gets Run's command error and not
  // a tag error. In both cases the condition is not tested and the target stays unchanged.
  if (m_overrun) return;
  if (missing) return ReportCommandError("Tag < ?? >");
  WriteBool(target, m_manager.GetEnvironment().TestTimeCondition(c));
}
