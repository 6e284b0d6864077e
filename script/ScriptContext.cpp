/*
 * Decodes and runs one script's byte code: the loop fetches a group and a command byte, then the
 * group's handler pulls its operands through the read functions, which advance the shared position
 * m_pc. Handlers answer through two flags. m_stop ends the run; m_overrun, once a read passes the
 * end, makes later reads return 0, null or empty. A handler can therefore check it once, after its
 * last operand and before it acts.
 */
#include "script/ScriptContext.h"

#include "script/ScriptEnvironmentAbs.h"
#include "script/ScriptManager.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "project/values/ValueText.h"
#include "sysmsg/SystemMessage.h"

#include <cstring>

namespace {

const char* GroupName(uint8_t group) {
  static const char* const names[] = {" Group < Intern > ",  " Group < Standard > ",       " Group < Tag > ",
                                      " Group < Recipe > ",  " Group < Time > ",           " Group < SpecFunc > ",
                                      " Group < PlcText > ", " Group < User Management > "};
  return group < 8 ? names[group] : "";
}

// n little-endian bytes from at.
uint64_t LittleEndian(const std::vector<uint8_t>& code, uint32_t at, int n) {
  // Starts at the highest byte, so the bytes 34 12 give 0x12 and then 0x1234. There is no range
  // check here: callers must have passed Take for n bytes first.
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | code[at + i];
  return v;
}

// The run bracket of the environment, closed on every way out.
class RunBracket {
 public:
  explicit RunBracket(ScriptEnvironmentAbs& environment) : m_environment(environment) {
    m_environment.BeginScriptRun();
  }
  ~RunBracket() { m_environment.EndScriptRun(); }

 private:
  ScriptEnvironmentAbs& m_environment;
};

}  // namespace

ScriptContext::ScriptContext(ScriptManager& manager, uint16_t index, std::vector<uint8_t> code)
    : m_manager(manager), m_code(std::move(code)), m_index(index) {}

bool ScriptContext::Run() {
  // A loaded script that calls itself runs a copy: each run keeps its own
  // place in the code.
  if (m_running) {
    ScriptContext copy(m_manager, m_index, m_code);
    return copy.Run();
  }
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(m_running);
  // Declared after the running guard and so destroyed before it: EndScriptRun is called while
  // m_running is still true.
  RunBracket bracket(m_manager.GetEnvironment());
  m_stop = false;
  m_overrun = false;
  m_pc = 0;
  uint64_t budget = m_manager.GetCommandBudget();
  for (;;) {
    // The size is tested first because size() - 2 is unsigned and would wrap for shorter code.
    // With 5 bytes and m_pc at 4, only a group byte is left, and the run ends with an error. A
    // jump beyond the end is caught here too.
    if (m_code.size() < 2 || m_pc > m_code.size() - 2) {
      m_overrun = true;
      m_group = m_pc < m_code.size() ? m_code[m_pc] : m_group;
      ReportCommandError("Command < ?? > ");
      return true;
    }
    m_group = m_code[m_pc];
    m_command = m_code[m_pc + 1];
    m_pc += 2;
    switch (m_group) {
      case Intern: ExecIntern(); break;
      case Standard: ExecStandard(); break;
      case TagGroup: ExecTag(); break;
      case Recipe: ExecRecipe(); break;
      case SpecFunc: ExecSpecFunc(); break;
      case PlcText: ExecPlcText(); break;
      case UserManagement: ExecUserManagement(); break;
      default: ReportCommandError("Group < ?? > "); return false;
    }
    // Handlers return silently on an overrun, so it is reported here, unless the run was already
    // stopped.
    if (m_overrun && !m_stop) ReportCommandError("Command < ?? > ");
    if (m_stop) return true;
    if (--budget == 0) {
      ReportCommandError("Limit < ?? > ");
      return true;
    }
  }
}

std::string ScriptContext::CommandErrorText(const std::string& detail) const {
  return m_manager.GetScriptName(m_index) + " (" + detail + GroupName(m_group) +
         " - Command: " + std::to_string(unsigned(m_command)) + ")";
}

void ScriptContext::ReportCommandError(const std::string& detail) {
  m_stop = true;
  SystemMessage::ScriptError(CommandErrorText(detail), SystemMessage::ActionContinue);
}

bool ScriptContext::Take(std::size_t n) {
  // Comparing with size() - n avoids overflow in m_pc + n, and testing n first keeps that
  // subtraction from wrapping. With 10 bytes, a read of 4 passes at 6 and fails at 7.
  if (m_overrun || n > m_code.size() || m_pc > m_code.size() - n) {
    m_overrun = true;
    m_pc = uint32_t(m_code.size());
    return false;
  }
  return true;
}

uint8_t ScriptContext::ReadU8() {
  if (!Take(1)) return 0;
  return m_code[m_pc++];
}

uint16_t ScriptContext::ReadU16() {
  if (!Take(2)) return 0;
  const uint16_t v = uint16_t(LittleEndian(m_code, m_pc, 2));
  m_pc += 2;
  return v;
}

uint32_t ScriptContext::ReadU32() {
  if (!Take(4)) return 0;
  const uint32_t v = uint32_t(LittleEndian(m_code, m_pc, 4));
  m_pc += 4;
  return v;
}

uint64_t ScriptContext::ReadU64() {
  if (!Take(8)) return 0;
  const uint64_t v = LittleEndian(m_code, m_pc, 8);
  m_pc += 8;
  return v;
}

std::vector<uint8_t> ScriptContext::ReadBytes(std::size_t n) {
  if (!Take(n)) return {};
  std::vector<uint8_t> out(m_code.begin() + m_pc, m_code.begin() + m_pc + n);
  m_pc += uint32_t(n);
  return out;
}

Value* ScriptContext::ReadTagPlain() {
  const uint32_t id = ReadU32();
  // Null means either an overrun or an unknown id; callers check m_overrun to tell them apart.
  return m_overrun ? nullptr : m_manager.GetValues().GetValue(id);
}

Value* ScriptContext::ReadTag() {
  Value* value = ReadTagPlain();
  // System values are brought up to date before a script reads them.
  if (value && value->IsSystemValue()) value->Refresh();
  return value;
}

std::string ScriptContext::ReadText() {
  const uint32_t id = ReadU32();
  return m_overrun ? std::string() : m_manager.GetEnvironment().GetText(id);
}

void ScriptContext::LoadConstant(Value& target, uint8_t kind) {
  switch (kind) {
    // Kinds 0 to 2 take eight bytes, kind 3 a four-byte text id. After an overrun the target is
    // still written, from 0 or an empty text.
    case 1: target.Set(std::int64_t(ReadU64())); break;
    case 2: {
      const uint64_t bits = ReadU64();
      double d;
      // Copies the bit pattern: 0x3FF0000000000000 becomes 1.0, where a numeric conversion would
      // give about 4.6e18.
      std::memcpy(&d, &bits, sizeof d);
      target.Set(d);
      break;
    }
    case 3: {
      const std::string text = ReadText();
      SetValueFromText(target, text);
      break;
    }
    default: target.Set(std::uint64_t(ReadU64())); break;
  }
}

Value& ScriptContext::ReadConstantOperand(unsigned bank) {
  uint8_t kind = ReadU8();
  if (kind > 3) kind = 0;
  Value& reg = m_manager.GetRegister(bank, kind);
  LoadConstant(reg, kind);
  return reg;
}

void ScriptContext::AssignValue(Value& destination, const Value& source) {
  // The destination's type picks the conversion. Floating point is tested before signedness, so a
  // floating-point destination receives a double whatever IsSigned answers.
  if (!destination.IsNumeric())
    SetValueFromText(destination, ValueToString(source));
  else if (destination.IsFloatingPoint())
    destination.Set(source.AsDouble());
  else if (destination.IsSigned())
    destination.Set(source.AsInt64());
  else
    destination.Set(source.AsUInt64());
}

uint64_t ScriptContext::Bits(const Value& value) {
  return value.IsSigned() && !value.IsFloatingPoint() ? uint64_t(value.AsInt64()) : value.AsUInt64();
}
