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
    bool IsOverrun() const { return overrun_; }
    void Stop() { stop_ = true; }
    bool IsStopped() const { return stop_; }
    uint16_t GetIndex() const { return index_; }
    uint32_t GetPc() const { return pc_; }
    void SetPc(uint32_t pc) { pc_ = pc; }
    uint8_t GetGroupByte() const { return group_; }
    uint8_t GetCommandByte() const { return command_; }
    void SetGroupAndCommand(uint8_t group, uint8_t command)
    {
        group_ = group;
        command_ = command;
    }
    const std::vector<uint8_t>& GetCode() const { return code_; }
    ScriptManager& GetManager() const { return manager_; }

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

    ScriptManager& manager_;
    std::vector<uint8_t> code_;
    uint8_t group_ = 0;
    uint8_t command_ = 0;
    uint32_t pc_ = 0;
    uint16_t index_;
    bool stop_ = false;
    bool overrun_ = false;
    bool running_ = false;
};

// The typed operators of the expression command (expression type 1): the
// target decides the domain (double, signed or unsigned 64-bit).
namespace ArithmeticOperator {
// Reads the operator's operands from the context and writes the target;
// false when nothing was written.
bool Evaluate(ScriptContext& context, uint8_t op, Value* target);
}  // namespace ArithmeticOperator
