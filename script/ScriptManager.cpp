#include "script/ScriptManager.h"

#include "script/ScriptContext.h"
#include "script/ScriptEnvironmentAbs.h"
#include "script/ScriptTagAccess.h"

#include "project/file/ByteFields.h"
#include "project/file/SectionReader.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/UpdateObserver.h"
#include "utility/Log.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "platform/comm/DataModel/StoreHold.h"

#include <algorithm>
#include <cctype>
#include <fstream>

using KPN::DeSer::SectionReader;
using KPN::DeSer::U16At;
using KPN::DeSer::U32At;

namespace {

const char* const kSection = "scripts";

// Posts the load error of its kind unless disarmed.
class ScriptLoadErrorReport {
public:
    ScriptLoadErrorReport(ScriptEnvironmentAbs& environment, int kind) : environment_(environment), kind_(kind) {}
    ~ScriptLoadErrorReport()
    {
        try {
            switch (kind_) {
            case 1: SystemMessage::CannotReadFile(environment_.GetProjectFilePath(), SystemMessage::ActionContinue); break;
            case 2: SystemMessage::OutOfMemory("Script Memory", SystemMessage::ActionContinue); break;
            case 3: SystemMessage::ScriptError("(Script  No. < ?? >)", SystemMessage::ActionContinue); break;
            default: break;
            }
        } catch (...) {
        }
    }
    void Arm(int kind) { kind_ = kind; }
    void Disarm() { kind_ = 0; }

private:
    ScriptEnvironmentAbs& environment_;
    int kind_;
};

// Restricted data-model access for a set of data objects while it lives.
class RestrictedAccess {
public:
    explicit RestrictedAccess(std::vector<DataModel::DataAbs*> data) : data_(std::move(data))
    {
        for (DataModel::DataAbs* d : data_) d->SetRestrictedAccess(true);
    }
    ~RestrictedAccess()
    {
        for (DataModel::DataAbs* d : data_) d->SetRestrictedAccess(false);
    }

private:
    std::vector<DataModel::DataAbs*> data_;
};

std::vector<DataModel::DataAbs*> DataOf(const std::vector<Value*>& values)
{
    std::vector<DataModel::DataAbs*> out;
    for (Value* v : values)
        if (v && v->GetData()) out.push_back(v->GetData());
    return out;
}

// The script block sent to every communication around a run, also when the
// run ends by an exception. What the run stores is held from reads of the
// PLC until the run ends: a script sets a tag and writes it a few commands
// later, and a read that lands in between must not bring the old value back
// (the write would send it).
class ScriptBlock {
public:
    explicit ScriptBlock(ScriptTagAccess& access) : access_(access) { access_.BeginBlock(); }
    ~ScriptBlock() { access_.EndBlock(); }

private:
    ScriptTagAccess& access_;
    DataModel::StoreHold hold_;
};

bool ReadArray(SectionReader& reader, uint32_t offset, uint32_t count, std::size_t itemSize, void* out)
{
    if (count == 0) return true;
    if (!reader.Fits(offset, count, itemSize)) return false;
    reader.Seek(offset, kSection);
    return reader.TryRead(out, std::size_t(count) * itemSize);
}

template <class T>
bool ReadList(SectionReader& reader, uint32_t offset, uint32_t count, std::vector<T>& out)
{
    std::vector<uint8_t> bytes(std::size_t(count) * sizeof(T));
    if (!ReadArray(reader, offset, count, sizeof(T), bytes.data())) return false;
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = sizeof(T) == 2 ? T(U16At(bytes.data(), i * 2u)) : T(U32At(bytes.data(), i * 4u));
    return true;
}

}  // namespace

// Enters one invocation depth: its frame becomes the current one until it
// ends, then the caller's frame is current again.
class ScriptInvocation {
public:
    explicit ScriptInvocation(ScriptManager& manager) : manager_(manager), depth_(manager.depth_)
    {
        ++manager_.depth_;
        while (manager_.frames_.size() <= depth_) manager_.frames_.resize(manager_.frames_.size() * 2);
        manager_.current_ = &manager_.frames_[depth_];
    }
    ~ScriptInvocation()
    {
        --manager_.depth_;
        manager_.current_ = &manager_.frames_[depth_];
    }

private:
    ScriptManager& manager_;
    unsigned depth_;
};

ScriptManager::ScriptManager(ScriptEnvironmentAbs& environment, ValueStoreAbs& values, ScriptTagAccess& access)
    : environment_(environment), values_(values), access_(access), frames_(4)
{
    current_ = &frames_[0];
    for (auto& bank : registers_) {
        bank[0].reset(new NumericValue<std::uint64_t>(0));
        bank[1].reset(new NumericValue<std::int64_t>(0));
        bank[2].reset(new NumericValue<double>(0));
        bank[3].reset(new StringValue(kRegisterTextLength, DataModel::StrEncoding::Utf8));
    }
}

ScriptManager::~ScriptManager()
{
    if (HasInstalled() && &Installed() == this) Install(nullptr);
    loaded_.clear();
    ClearCurrentFrame();
}

bool ScriptManager::Deserialize(SectionReader& reader, const uint8_t* header)
{
    // Reading again replaces what an earlier read left.
    table_.clear();
    readTags_.clear();
    watchedTags_.clear();
    calledScripts_.clear();
    externIds_.clear();
    keys_.clear();
    bindings_.clear();
    keyPositions_.clear();
    keyScripts_.clear();
    loaded_.clear();
    count_ = U16At(header, 384);
    nameTableOffset_ = U32At(header, 392);
    keyCount_ = U16At(header, 410);
    keyOffset_ = U32At(header, 412);
    loadCounts_.assign(count_, 0);
    if (!ReadScriptTable(reader, U32At(header, 388))) return false;

    const uint16_t externCount = U16At(header, 408);
    std::vector<uint8_t> bytes(std::size_t(externCount) * 4);
    if (!ReadArray(reader, U32At(header, 404), externCount, 4, bytes.data())) return false;
    for (uint16_t i = 0; i < externCount; ++i)
        externIds_.insert(std::make_pair(U16At(bytes.data(), i * 4u + 2), U16At(bytes.data(), i * 4u)));

    bytes.assign(std::size_t(keyCount_) * 4, 0);
    if (!ReadArray(reader, keyOffset_, keyCount_, 4, bytes.data())) return false;
    keys_.resize(keyCount_);
    for (uint16_t i = 0; i < keyCount_; ++i) keys_[i] = {U16At(bytes.data(), i * 4u), U16At(bytes.data(), i * 4u + 2)};

    bindings_.assign(keyCount_, {});
    uint64_t at = uint64_t(keyOffset_) + 4u * keyCount_;
    for (uint16_t i = 0; i < keyCount_; ++i) {
        uint8_t countBytes[4] = {0, 0, 0, 0};
        if (reader.Fits(at, 1, 4)) {
            reader.Seek(at, kSection);
            reader.TryRead(countBytes, 4);
        }
        const uint32_t n = U32At(countBytes, 0);
        at += 4;
        if (!reader.Fits(at, n, 12)) return false;
        std::vector<uint8_t> records(std::size_t(n) * 12);
        if (n) {
            reader.Seek(at, kSection);
            if (!reader.TryRead(records.data(), records.size())) return false;
        }
        at += uint64_t(n) * 12;
        bindings_[i].resize(n);
        for (uint32_t b = 0; b < n; ++b)
            bindings_[i][b] = {U32At(records.data(), b * 12u), U32At(records.data(), b * 12u + 4),
                               records[b * 12u + 8]};
        keyPositions_[keys_[i].key] = i;
        keyScripts_[keys_[i].key] = keys_[i].script;
    }
    return true;
}

bool ScriptManager::ReadScriptTable(SectionReader& reader, uint32_t offset)
{
    if (count_ == 0) return true;
    ScriptLoadErrorReport report(environment_, 1);
    std::vector<uint8_t> bytes(std::size_t(count_) * 32);
    if (!ReadArray(reader, offset, count_, 32, bytes.data())) return false;
    table_.resize(count_);
    for (uint16_t i = 0; i < count_; ++i) {
        const uint8_t* e = bytes.data() + i * 32u;
        table_[i] = {U32At(e, 0), U32At(e, 4), U32At(e, 8), U32At(e, 12), U32At(e, 16), U32At(e, 20), U32At(e, 24),
                     U32At(e, 28)};
    }
    for (const ScriptTableEntry& e : table_) {
        std::vector<uint32_t> read, watched;
        std::vector<uint16_t> called;
        if (!ReadList(reader, e.readOffset, e.readCount, read)) return false;
        readTags_.push_back(std::move(read));
        if (!ReadList(reader, e.watchOffset, e.watchCount, watched)) return false;
        watchedTags_.push_back(std::move(watched));
        if (!ReadList(reader, e.calledOffset, e.calledCount, called)) return false;
        calledScripts_.push_back(std::move(called));
    }
    report.Disarm();
    return true;
}

uint16_t ScriptManager::GetScriptIndex(uint16_t externalId) const
{
    auto it = externIds_.find(externalId);
    return it == externIds_.end() ? kNoScript : it->second;
}

uint16_t ScriptManager::GetKeyScriptIndex(uint16_t key) const
{
    auto it = keyScripts_.find(key);
    return it == keyScripts_.end() ? kNoScript : it->second;
}

const std::vector<ScriptParameterBinding>* ScriptManager::GetBindings(uint16_t key) const
{
    auto it = keyPositions_.find(key);
    return it == keyPositions_.end() ? nullptr : &bindings_[it->second];
}

std::string ScriptManager::GetScriptName(uint16_t index) const
{
    ScriptLoadErrorReport report(environment_, 1);
    std::ifstream file(environment_.GetProjectFilePath(), std::ios::binary);
    if (!file) return std::string();
    uint32_t textId = 0xFFFFFFFF;
    if (index < count_) {
        uint8_t bytes[4];
        file.seekg(std::streamoff(nameTableOffset_) + 4 * std::streamoff(index));
        if (!file.read(reinterpret_cast<char*>(bytes), 4)) return std::string();
        textId = U32At(bytes, 0);
    }
    report.Disarm();
    std::string name = environment_.GetText(textId);
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return name;
}

std::unique_ptr<ScriptContext> ScriptManager::MakeContext(uint16_t index) const
{
    std::ifstream file(environment_.GetProjectFilePath(), std::ios::binary);
    if (!file) return nullptr;
    const ScriptTableEntry& e = table_[index];
    // A length beyond the file's end is read as far as the file goes: the
    // interpreter stops where the code ends.
    file.seekg(0, std::ios::end);
    const uint64_t size = uint64_t(std::max<std::streamoff>(0, file.tellg()));
    const uint64_t available = e.codeOffset < size ? size - e.codeOffset : 0;
    std::vector<uint8_t> code(std::size_t(std::min<uint64_t>(e.codeLength, available)), 0);
    file.seekg(std::streamoff(e.codeOffset));
    file.read(reinterpret_cast<char*>(code.data()), std::streamsize(code.size()));
    return std::unique_ptr<ScriptContext>(new ScriptContext(const_cast<ScriptManager&>(*this), index, std::move(code)));
}

bool ScriptManager::ReportTooDeep(uint16_t index)
{
    SystemMessage::ScriptError(GetScriptName(index) + " (Nesting < ?? > - Depth: " + std::to_string(depth_) + ")",
                               SystemMessage::ActionContinue);
    return false;
}

bool ScriptManager::RunEventScript(uint16_t index, bool nested)
{
    if (index >= count_) return false;
    if (depth_ >= kMaxDepth) return ReportTooDeep(index);
    const bool timing = KPN::Utility::IsLogEnabled(kq::Logger::Log::Test, "Scripts");
    const std::string name = timing ? GetScriptName(index) : std::string();
    if (timing) {
        KPN_LOG(kq::Logger::Log::Test, "Scripts") << "[MTSTART]: Script_RunEventScript_" << name << "\n";
    }
    bool result = false;
    {
        ScriptInvocation invocation(*this);
        ScriptLoadErrorReport report(environment_, 1);
        {
            std::ifstream probe(environment_.GetProjectFilePath(), std::ios::binary);
            if (!probe) return false;
        }
        if (!PrepareScript(index)) return false;
        std::unique_ptr<ScriptContext> context = MakeContext(index);
        if (!context) return false;
        report.Disarm();
        result = Execute(*context, nested);
    }
    if (timing) {
        KPN_LOG(kq::Logger::Log::Test, "Scripts") << "[MTSTOP]: Script_RunEventScript_" << name << "\n";
    }
    return result;
}

bool ScriptManager::PrepareScript(uint16_t index)
{
    if (index >= readTags_.size()) {
        ScriptLoadErrorReport report(environment_, 1);
        return false;
    }
    if (readTags_[index].empty()) return true;
    bool keyScript = false;
    for (const ScriptCallKey& k : keys_) keyScript = keyScript || k.script == index;
    if (!keyScript) ClearCurrentFrame();
    QueueAndReadTags(readTags_[index]);
    return true;
}

void ScriptManager::QueueAndReadTags(const std::vector<uint32_t>& ids)
{
    for (uint32_t id : ids) {
        Value* value = values_.GetValue(id);
        if (value && !IsTagReadByOuterRun(*value)) QueueTag(*value, true);
    }
    ReadQueuedTags();
}

bool ScriptManager::IsTagReadByOuterRun(const Value& value) const
{
    const uint8_t c = value.GetCommunicationIndex();
    if (c >= ScriptFrame::kCommunications || depth_ < 2) return false;
    const DataModel::DataAbs* data = value.GetData();
    for (unsigned f = 0; f + 2 <= depth_; ++f) {
        const auto& touched = frames_[f].touched[c];
        if (std::find(touched.begin(), touched.end(), data) != touched.end()) return true;
    }
    return false;
}

void ScriptManager::QueueTag(Value& value, bool read)
{
    const uint8_t c = value.GetCommunicationIndex();
    // Internal tags belong to no communication; indices a project cannot
    // have (8 to 254) are refused as well.
    if (c >= ScriptFrame::kCommunications || !value.GetData()) return;
    auto& touched = current_->touched[c];
    if (std::find(touched.begin(), touched.end(), value.GetData()) == touched.end()) touched.push_back(value.GetData());
    if (read) {
        auto& toRead = current_->toRead[c];
        if (std::find(toRead.begin(), toRead.end(), value.GetData()) == toRead.end()) toRead.push_back(value.GetData());
    }
}

void ScriptManager::ReadQueuedTags()
{
    const unsigned n = std::min<unsigned>(access_.GetCommunicationCount(), ScriptFrame::kCommunications);
    for (unsigned c = 0; c < n; ++c) {
        auto& toRead = current_->toRead[c];
        if (toRead.empty()) continue;
        const kq::Core::DataList list(toRead.begin(), toRead.end());
        toRead.clear();
        KPN_LOG(kq::Logger::Log::Debug, "Scripts")
            << "Reading " << list.size() << " tag(s) of communication " << c << " before a script run\n";
        // A run inside another's block reads what the PLC holds, also of a
        // tag the outer run set.
        for (DataModel::DataAbs* data : list) DataModel::StoreHold::Release(*data);
        access_.ReadSync(c, list);
    }
}

void ScriptManager::ClearCurrentFrame()
{
    if (!current_) return;
    for (unsigned c = 0; c < ScriptFrame::kCommunications; ++c) {
        current_->touched[c].clear();
        current_->toRead[c].clear();
    }
}

bool ScriptManager::Execute(ScriptContext& context, bool nested)
{
    std::vector<DataModel::DataAbs*> touched;
    for (const auto& list : current_->touched) touched.insert(touched.end(), list.begin(), list.end());
    RestrictedAccess guard(std::move(touched));
    if (nested) return context.Run();
    ScriptBlock block(access_);
    return context.Run();
}

bool ScriptManager::RunScript(uint16_t index, uint16_t)
{
    auto it = loaded_.find(index);
    if (it != loaded_.end()) {
        if (depth_ >= kMaxDepth) return ReportTooDeep(index);
        ScriptInvocation invocation(*this);
        return it->second->Run();
    }
    return RunEventScript(index, true);
}

bool ScriptManager::GetArgumentTags(uint16_t key, std::vector<uint32_t>& out) const
{
    const std::vector<ScriptParameterBinding>* bindings = GetBindings(key);
    if (!bindings) return false;
    for (const ScriptParameterBinding& b : *bindings) out.push_back(b.argument);
    return true;
}

bool ScriptManager::CopyArguments(uint16_t key, bool in)
{
    const std::vector<ScriptParameterBinding>* bindings = GetBindings(key);
    if (!bindings) return false;
    for (const ScriptParameterBinding& b : *bindings) {
        if (!in && !b.copyBack) continue;
        Value* parameter = values_.GetValue(b.parameter);
        Value* argument = values_.GetValue(b.argument);
        if (!parameter || !argument) continue;
        if (in)
            argument->AssignTo(*parameter);
        else
            parameter->AssignTo(*argument);
    }
    return true;
}

bool ScriptManager::RunKeyScript(uint16_t key, bool nested)
{
    const uint16_t index = GetKeyScriptIndex(key);
    std::vector<uint32_t> arguments;
    if (!GetArgumentTags(key, arguments)) return false;
    QueueAndReadTags(arguments);
    if (!CopyArguments(key, true)) return false;
    if (!RunEventScript(index, nested)) return false;
    return CopyArguments(key, false);
}

bool ScriptManager::RunLoadedContext(uint16_t index, uint16_t key)
{
    if (depth_ >= kMaxDepth) return ReportTooDeep(index);
    std::vector<Value*> values;
    auto s = subscribedScripts_.find(index);
    if (s != subscribedScripts_.end()) values = s->second;
    auto k = subscribedKeys_.find(key);
    if (key != kNoKey && k != subscribedKeys_.end()) values.insert(values.end(), k->second.begin(), k->second.end());
    RestrictedAccess guard(DataOf(values));
    ScriptBlock block(access_);
    ScriptInvocation invocation(*this);
    const bool result = loaded_[index]->Run();
    return key == kNoKey ? result : result && CopyArguments(key, false);
}

bool ScriptManager::RunLoadedScript(uint16_t index)
{
    if (index >= count_) return false;
    if (!IsLoaded(index)) {
        SystemMessage::ScriptError("(Script  No. < ?? >)", SystemMessage::ActionContinue);
        return false;
    }
    return RunLoadedContext(index, kNoKey);
}

bool ScriptManager::RunLoadedKeyScript(uint16_t key)
{
    const uint16_t index = GetKeyScriptIndex(key);
    if (index == kNoScript || !IsLoaded(index)) {
        SystemMessage::ScriptError("(Script  No. < ?? >)", SystemMessage::ActionContinue);
        return false;
    }
    if (!CopyArguments(key, true)) return false;
    return RunLoadedContext(index, key);
}

std::vector<uint16_t> ScriptManager::WithCalled(uint16_t index) const
{
    std::vector<uint16_t> out{index};
    if (index < calledScripts_.size())
        for (uint16_t j : calledScripts_[index])
            if (j < count_) out.push_back(j);
    return out;
}

bool ScriptManager::LoadOne(uint16_t index)
{
    if (!IsLoaded(index)) {
        std::unique_ptr<ScriptContext> context = MakeContext(index);
        if (!context) return false;
        loaded_[index] = std::move(context);
    }
    ++loadCounts_[index];
    return true;
}

void ScriptManager::UnloadOne(uint16_t index)
{
    if (!IsLoaded(index)) return;
    if (loadCounts_[index] > 0) --loadCounts_[index];
    if (loadCounts_[index] == 0) loaded_.erase(index);
}

bool ScriptManager::LoadScript(uint16_t index)
{
    if (index >= table_.size()) return false;
    ScriptLoadErrorReport report(environment_, 1);
    const std::vector<uint16_t> scripts = WithCalled(index);
    for (uint16_t j : scripts)
        if (!LoadOne(j)) return false;
    report.Disarm();
    return true;
}

bool ScriptManager::UnloadScript(uint16_t index)
{
    if (index < table_.size())
        for (uint16_t j : WithCalled(index)) UnloadOne(j);
    return false;
}

bool ScriptManager::SubscribeScriptTags(uint16_t index, UpdateObserver* observer)
{
    if (index >= readTags_.size() || index >= watchedTags_.size()) return false;
    std::vector<Value*> subscribed;
    const std::vector<uint16_t> scripts = WithCalled(index);
    for (uint16_t j : scripts)
        for (uint32_t id : readTags_[j])
            if (Value* v = values_.GetValue(id)) {
                access_.Subscribe(v);
                subscribed.push_back(v);
            }
    for (uint16_t j : scripts)
        for (uint32_t id : watchedTags_[j])
            if (Value* v = values_.GetValue(id))
                if (v->GetData() && observer) v->GetData()->AddObserver(static_cast<DataModel::ObserverAbs*>(observer));
    subscribedScripts_[index] = std::move(subscribed);
    subscriptionsChanged_ = true;
    environment_.OnSubscriptionsChanged();
    return true;
}

bool ScriptManager::UnsubscribeScriptTags(uint16_t index, UpdateObserver* observer)
{
    if (index >= readTags_.size() || index >= watchedTags_.size()) return false;
    const std::vector<uint16_t> scripts = WithCalled(index);
    for (uint16_t j : scripts)
        for (uint32_t id : readTags_[j])
            if (Value* v = values_.GetValue(id)) access_.Unsubscribe(v);
    for (uint16_t j : scripts)
        for (uint32_t id : watchedTags_[j])
            if (Value* v = values_.GetValue(id))
                if (v->GetData() && observer)
                    v->GetData()->RemoveObserver(static_cast<DataModel::ObserverAbs*>(observer));
    subscribedScripts_.erase(index);
    subscriptionsChanged_ = true;
    environment_.OnSubscriptionsChanged();
    return true;
}

bool ScriptManager::SubscribeKeyTags(uint16_t key)
{
    if (key == kNoKey) return true;
    std::vector<uint32_t> arguments;
    if (!GetArgumentTags(key, arguments) || arguments.empty()) return false;
    std::vector<Value*> subscribed;
    for (uint32_t id : arguments)
        if (Value* v = values_.GetValue(id)) {
            access_.Subscribe(v);
            subscribed.push_back(v);
        }
    subscribedKeys_[key] = std::move(subscribed);
    subscriptionsChanged_ = true;
    environment_.OnSubscriptionsChanged();
    return true;
}

bool ScriptManager::UnsubscribeKeyTags(uint16_t key)
{
    if (key == kNoKey) return true;
    auto it = subscribedKeys_.find(key);
    if (it == subscribedKeys_.end()) return false;
    for (Value* v : it->second) access_.Unsubscribe(v);
    subscribedKeys_.erase(it);
    subscriptionsChanged_ = true;
    environment_.OnSubscriptionsChanged();
    return true;
}
