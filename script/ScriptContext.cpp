#include "script/ScriptContext.h"

#include "script/ScriptEnvironmentAbs.h"
#include "script/ScriptManager.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "project/values/ValueText.h"
#include "sysmsg/SystemMessage.h"

#include <cstring>

namespace {

const char* GroupName(uint8_t group)
{
    static const char* const names[] = {" Group < Intern > ",  " Group < Standard > ", " Group < Tag > ",
                                        " Group < Recipe > ",  " Group < Time > ",     " Group < SpecFunc > ",
                                        " Group < PlcText > ", " Group < User Management > "};
    return group < 8 ? names[group] : "";
}

// n little-endian bytes from at.
uint64_t LittleEndian(const std::vector<uint8_t>& code, uint32_t at, int n)
{
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | code[at + i];
    return v;
}

// The run bracket of the environment, closed on every way out.
class RunBracket {
public:
    explicit RunBracket(ScriptEnvironmentAbs& environment) : environment_(environment) { environment_.BeginScriptRun(); }
    ~RunBracket() { environment_.EndScriptRun(); }

private:
    ScriptEnvironmentAbs& environment_;
};

}  // namespace

ScriptContext::ScriptContext(ScriptManager& manager, uint16_t index, std::vector<uint8_t> code)
    : manager_(manager), code_(std::move(code)), index_(index)
{
}

bool ScriptContext::Run()
{
    // A loaded script that calls itself runs a copy: each run keeps its own
    // place in the code.
    if (running_) {
        ScriptContext copy(manager_, index_, code_);
        return copy.Run();
    }
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);
    RunBracket bracket(manager_.GetEnvironment());
    stop_ = false;
    overrun_ = false;
    pc_ = 0;
    uint64_t budget = manager_.GetCommandBudget();
    for (;;) {
        if (code_.size() < 2 || pc_ > code_.size() - 2) {
            overrun_ = true;
            group_ = pc_ < code_.size() ? code_[pc_] : group_;
            ReportCommandError("Command < ?? > ");
            return true;
        }
        group_ = code_[pc_];
        command_ = code_[pc_ + 1];
        pc_ += 2;
        switch (group_) {
        case Intern: ExecIntern(); break;
        case Standard: ExecStandard(); break;
        case TagGroup: ExecTag(); break;
        case Recipe: ExecRecipe(); break;
        case SpecFunc: ExecSpecFunc(); break;
        case PlcText: ExecPlcText(); break;
        case UserManagement: ExecUserManagement(); break;
        default: ReportCommandError("Group < ?? > "); return false;
        }
        if (overrun_ && !stop_) ReportCommandError("Command < ?? > ");
        if (stop_) return true;
        if (--budget == 0) {
            ReportCommandError("Limit < ?? > ");
            return true;
        }
    }
}

std::string ScriptContext::CommandErrorText(const std::string& detail) const
{
    return manager_.GetScriptName(index_) + " (" + detail + GroupName(group_) + " - Command: " +
           std::to_string(unsigned(command_)) + ")";
}

void ScriptContext::ReportCommandError(const std::string& detail)
{
    stop_ = true;
    SystemMessage::ScriptError(CommandErrorText(detail), SystemMessage::ActionContinue);
}

bool ScriptContext::Take(std::size_t n)
{
    if (overrun_ || n > code_.size() || pc_ > code_.size() - n) {
        overrun_ = true;
        pc_ = uint32_t(code_.size());
        return false;
    }
    return true;
}

uint8_t ScriptContext::ReadU8()
{
    if (!Take(1)) return 0;
    return code_[pc_++];
}

uint16_t ScriptContext::ReadU16()
{
    if (!Take(2)) return 0;
    const uint16_t v = uint16_t(LittleEndian(code_, pc_, 2));
    pc_ += 2;
    return v;
}

uint32_t ScriptContext::ReadU32()
{
    if (!Take(4)) return 0;
    const uint32_t v = uint32_t(LittleEndian(code_, pc_, 4));
    pc_ += 4;
    return v;
}

uint64_t ScriptContext::ReadU64()
{
    if (!Take(8)) return 0;
    const uint64_t v = LittleEndian(code_, pc_, 8);
    pc_ += 8;
    return v;
}

std::vector<uint8_t> ScriptContext::ReadBytes(std::size_t n)
{
    if (!Take(n)) return {};
    std::vector<uint8_t> out(code_.begin() + pc_, code_.begin() + pc_ + n);
    pc_ += uint32_t(n);
    return out;
}

Value* ScriptContext::ReadTagPlain()
{
    const uint32_t id = ReadU32();
    return overrun_ ? nullptr : manager_.GetValues().GetValue(id);
}

Value* ScriptContext::ReadTag()
{
    Value* value = ReadTagPlain();
    // System values are brought up to date before a script reads them.
    if (value && value->IsSystemValue()) value->Refresh();
    return value;
}

std::string ScriptContext::ReadText()
{
    const uint32_t id = ReadU32();
    return overrun_ ? std::string() : manager_.GetEnvironment().GetText(id);
}

void ScriptContext::LoadConstant(Value& target, uint8_t kind)
{
    switch (kind) {
    case 1: target.Set(std::int64_t(ReadU64())); break;
    case 2: {
        const uint64_t bits = ReadU64();
        double d;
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

Value& ScriptContext::ReadConstantOperand(unsigned bank)
{
    uint8_t kind = ReadU8();
    if (kind > 3) kind = 0;
    Value& reg = manager_.GetRegister(bank, kind);
    LoadConstant(reg, kind);
    return reg;
}

void ScriptContext::AssignValue(Value& destination, const Value& source)
{
    if (!destination.IsNumeric())
        SetValueFromText(destination, ValueToString(source));
    else if (destination.IsFloatingPoint())
        destination.Set(source.AsDouble());
    else if (destination.IsSigned())
        destination.Set(source.AsInt64());
    else
        destination.Set(source.AsUInt64());
}

uint64_t ScriptContext::Bits(const Value& value)
{
    return value.IsSigned() && !value.IsFloatingPoint() ? uint64_t(value.AsInt64()) : value.AsUInt64();
}
