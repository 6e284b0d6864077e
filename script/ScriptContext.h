// One script's byte code and its interpreter: Run decodes command after
// command (group byte, command byte, operands) and hands each to its group's
// handler until a command sets the stop flag. Every operand read is checked
// against the end of the code: a command that runs past it reports
// "Command < ?? > " and ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ScriptManager;
class Value;

class ScriptContext {
 public:
  enum Group : uint8_t {
    Intern = 0,
    Standard = 1,
    TagGroup = 2,
    Recipe = 3,
    Time = 4,
    SpecFunc = 5,
    PlcText = 6,
    UserManagement = 7,
  };

  ScriptContext(ScriptManager& manager, uint16_t index, std::vector<uint8_t> code);

  // True when a command stopped the run, false on an unknown group.
  bool Run();
  // Posts the script error (message 17) with the group and command and stops.
  void ReportCommandError(const std::string& detail);
  // The message text ReportCommandError posts.
  std::string CommandErrorText(const std::string& detail) const;

  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  uint64_t ReadU64();
  // Null when no value is registered under the id (or the code ended).
  Value* ReadTag();
  // A tag id resolved without refreshing a system value.
  Value* ReadTagPlain();
  std::string ReadText();
  // A constant operand into the register of its kind of the bank.
  Value& ReadConstantOperand(unsigned bank);
  void LoadConstant(Value& target, uint8_t kind);
  // A block of n operand bytes; empty and overrun when they are not there.
  std::vector<uint8_t> ReadBytes(std::size_t n);
  static void AssignValue(Value& destination, const Value& source);
  // The value as unsigned 64-bit with a signed value's bits kept (two's
  // complement), where the tag model would clamp a negative number to 0.
  static uint64_t Bits(const Value& value);
  static bool IsTextParamKind(uint8_t kind) { return kind == 0 || kind == 10 || kind == 27 || kind == 34; }

  // The operands read so far ran past the end of the code.
  bool IsOverrun() const { return m_overrun; }
  void Stop() { m_stop = true; }
  bool IsStopped() const { return m_stop; }
  uint16_t GetIndex() const { return m_index; }
  uint32_t GetPc() const { return m_pc; }
  void SetPc(uint32_t pc) { m_pc = pc; }
  uint8_t GetGroupByte() const { return m_group; }
  uint8_t GetCommandByte() const { return m_command; }
  void SetGroupAndCommand(uint8_t group, uint8_t command) {
    m_group = group;
    m_command = command;
  }
  const std::vector<uint8_t>& GetCode() const { return m_code; }
  ScriptManager& GetManager() const { return m_manager; }

 private:
  bool Take(std::size_t n);
  void ExecIntern();
  void ExecStandard();
  void ExecTag();
  void ExecRecipe();
  void ExecSpecFunc();
  void ExecPlcText();
  void ExecUserManagement();
  void EvaluateExpression(Value* target);
  void EvaluateTimeCondition(Value* target);
  void ChangeScreen(uint16_t screenId, uint8_t flag);
  bool ReadSpecialParameter(uint32_t& number, std::string& text);

  ScriptManager& m_manager;
  std::vector<uint8_t> m_code;
  uint8_t m_group = 0;
  uint8_t m_command = 0;
  uint32_t m_pc = 0;
  uint16_t m_index;
  bool m_stop = false;
  bool m_overrun = false;
  bool m_running = false;
};

// The typed operators of the expression command (expression type 1): the
// target decides the domain (double, signed or unsigned 64-bit).
namespace ArithmeticOperator {
// Reads the operator's operands from the context and writes the target;
// false when nothing was written.
bool Evaluate(ScriptContext& context, uint8_t op, Value* target);
}  // namespace ArithmeticOperator
