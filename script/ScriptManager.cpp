/*
 * Reads the tables of the compiled scripts from the project file, then runs scripts along one of
 * two paths. The file path reads the script's tags from the communications, builds a fresh context
 * from the byte code and executes it. The loaded path reuses a context kept under a load count and
 * reads nothing beforehand; its tags come from subscriptions. Both paths count nesting in one
 * shared depth, which also picks the frame that collects a run's tags. Deserialize() has to come
 * first, since the lookups and bounds checks work on what it fills. Scoped guards carry error
 * reports, restricted access and the script block, so early returns and exceptions end them too.
 */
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
  enum Kind { kNone = 0, kFileNotRead = 1, kOutOfMemory = 2, kBadScript = 3 };

  ScriptLoadErrorReport(ScriptEnvironmentAbs& environment, int kind) : m_environment(environment), m_kind(kind) {}
  // The message is posted at scope exit, so an early return before Disarm() reports without a call
  // of its own. The catch-all keeps a failing message from leaving the destructor, which would end
  // the process.
  ~ScriptLoadErrorReport() {
    try {
      switch (m_kind) {
        case kFileNotRead:
          SystemMessage::CannotReadFile(m_environment.GetProjectFilePath(), SystemMessage::ActionContinue);
          break;
        case kOutOfMemory: SystemMessage::OutOfMemory("Script Memory", SystemMessage::ActionContinue); break;
        case kBadScript: SystemMessage::ScriptError("(Script  No. < ?? >)", SystemMessage::ActionContinue); break;
        default: break;
      }
    } catch (...) {
    }
  }
  void Arm(int kind) { m_kind = kind; }
  void Disarm() { m_kind = kNone; }

 private:
  ScriptEnvironmentAbs& m_environment;
  int m_kind;
};

// Restricted data-model access for a set of data objects while it lives.
class RestrictedAccess {
 public:
  // A data object listed twice is set twice and reset twice. The destructor works on the list held
  // here, so later changes to the caller's frames do not alter what is reset.
  explicit RestrictedAccess(std::vector<DataModel::DataAbs*> data) : m_data(std::move(data)) {
    for (DataModel::DataAbs* d : m_data) d->SetRestrictedAccess(true);
  }
  ~RestrictedAccess() {
    for (DataModel::DataAbs* d : m_data) d->SetRestrictedAccess(false);
  }

 private:
  std::vector<DataModel::DataAbs*> m_data;
};

std::vector<DataModel::DataAbs*> DataOf(const std::vector<Value*>& values) {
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
  explicit ScriptBlock(ScriptTagAccess& access) : m_access(access) { m_access.BeginBlock(); }
  ~ScriptBlock() { m_access.EndBlock(); }

 private:
  ScriptTagAccess& m_access;
  // Built before BeginBlock() runs and destroyed after EndBlock() returns, so the hold spans the
  // whole block.
  DataModel::StoreHold m_hold;
};

// out must have room for count items. Zero items succeed without a look at the offset, so an empty
// table may carry any offset. Otherwise the range is checked before the reader is moved.
bool ReadArray(SectionReader& reader, uint32_t offset, uint32_t count, std::size_t itemSize, void* out) {
  if (count == 0) return true;
  if (!reader.Fits(offset, count, itemSize)) return false;
  reader.Seek(offset, kSection);
  return reader.TryRead(out, std::size_t(count) * itemSize);
}

// Decodes 16-bit items for a two-byte T and 32-bit items otherwise, so T has to be two or four
// bytes wide. Item 3 comes from byte 6 or byte 12. out changes only after the whole block was
// read.
template <class T>
bool ReadList(SectionReader& reader, uint32_t offset, uint32_t count, std::vector<T>& out) {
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
  // m_depth keeps the depth before this run, which is also the index of its frame: the outermost
  // run uses frame 0, a run inside it frame 1. Entering at depth 4 with four frames doubles them
  // to eight. Growing a deque at its end leaves references to its elements valid, so frame
  // pointers survive.
  explicit ScriptInvocation(ScriptManager& manager) : m_manager(manager), m_depth(manager.m_depth) {
    ++m_manager.m_depth;
    while (m_manager.m_frames.size() <= m_depth) m_manager.m_frames.resize(m_manager.m_frames.size() * 2);
    m_manager.m_current = &m_manager.m_frames[m_depth];
  }
  ~ScriptInvocation() {
    --m_manager.m_depth;
    m_manager.m_current = &m_manager.m_frames[m_depth];
  }

 private:
  ScriptManager& m_manager;
  unsigned m_depth;
};

// m_current points to frame 0 even while no run is active, so tags can be queued ahead of an
// outermost run.
ScriptManager::ScriptManager(ScriptEnvironmentAbs& environment, ValueStoreAbs& values, ScriptTagAccess& access)
    : m_environment(environment), m_values(values), m_access(access), m_frames(4) {
  m_current = &m_frames[0];
  // The slot number is the kind GetRegister() selects, so this order has to stay. Its masks, bank
  // & 1 and kind & 3, match two banks of four.
  for (auto& bank : m_registers) {
    bank[0].reset(new NumericValue<std::uint64_t>(0));
    bank[1].reset(new NumericValue<std::int64_t>(0));
    bank[2].reset(new NumericValue<double>(0));
    bank[3].reset(new StringValue(kRegisterTextLength, DataModel::StrEncoding::Utf8));
  }
}

// Uninstalls only itself; another manager installed in the meantime stays in place.
ScriptManager::~ScriptManager() {
  if (HasInstalled() && &Installed() == this) Install(nullptr);
  // The contexts were built with a reference to this manager. Left to member destruction, they
  // would outlive the registers and frames, which are declared after them.
  m_loaded.clear();
  ClearCurrentFrame();
}

bool ScriptManager::Deserialize(SectionReader& reader, const uint8_t* header) {
  // Reading again replaces what an earlier read left.
  m_table.clear();
  m_readTags.clear();
  m_watchedTags.clear();
  m_calledScripts.clear();
  m_externIds.clear();
  m_keys.clear();
  m_bindings.clear();
  m_keyPositions.clear();
  m_keyScripts.clear();
  m_loaded.clear();
  // The count is set before the tables are read, so after a failed read it can exceed the size of
  // the lists. PrepareScript() and LoadScript() therefore test the sizes themselves.
  m_count = U16At(header, 384);
  m_nameTableOffset = U32At(header, 392);
  m_keyCount = U16At(header, 410);
  m_keyOffset = U32At(header, 412);
  m_loadCounts.assign(m_count, 0);
  if (!ReadScriptTable(reader, U32At(header, 388))) return false;

  const uint16_t externCount = U16At(header, 408);
  // Each four-byte record holds the script index first and the external id second, while the map
  // is keyed by the id. insert() keeps the first record of a repeated id.
  std::vector<uint8_t> bytes(std::size_t(externCount) * 4);
  if (!ReadArray(reader, U32At(header, 404), externCount, 4, bytes.data())) return false;
  for (uint16_t i = 0; i < externCount; ++i)
    m_externIds.insert(std::make_pair(U16At(bytes.data(), i * 4u + 2), U16At(bytes.data(), i * 4u)));

  bytes.assign(std::size_t(m_keyCount) * 4, 0);
  if (!ReadArray(reader, m_keyOffset, m_keyCount, 4, bytes.data())) return false;
  m_keys.resize(m_keyCount);
  for (uint16_t i = 0; i < m_keyCount; ++i) m_keys[i] = {U16At(bytes.data(), i * 4u), U16At(bytes.data(), i * 4u + 2)};

  m_bindings.assign(m_keyCount, {});
  // The binding lists follow the key array without offsets of their own, so each position results
  // from the sizes before it. With two keys at offset 1000 the first count is at 1008; if it is 2,
  // its records fill 1012 to 1035 and the next count is at 1036. The sum is 64 bits wide so that
  // it cannot wrap like a 32-bit offset.
  uint64_t at = uint64_t(m_keyOffset) + 4u * m_keyCount;
  for (uint16_t i = 0; i < m_keyCount; ++i) {
    // A count that does not fit in the data stays zero, which leaves no records to read for this
    // key.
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
    // A record is two tag ids and the copy-back byte at 8; its last three bytes are not used.
    m_bindings[i].resize(n);
    for (uint32_t b = 0; b < n; ++b)
      m_bindings[i][b] = {U32At(records.data(), b * 12u), U32At(records.data(), b * 12u + 4), records[b * 12u + 8]};
    // For a repeated key the last entry wins in both maps, so its script and its bindings come
    // from the same entry.
    m_keyPositions[m_keys[i].key] = i;
    m_keyScripts[m_keys[i].key] = m_keys[i].script;
  }
  return true;
}

// Reads the fixed 32-byte entries first, then follows the offsets in each to its three lists. The
// lists are appended in table order, so position i in each belongs to script i. A failure anywhere
// before the end posts the file error.
bool ScriptManager::ReadScriptTable(SectionReader& reader, uint32_t offset) {
  if (m_count == 0) return true;
  ScriptLoadErrorReport report(m_environment, ScriptLoadErrorReport::kFileNotRead);
  std::vector<uint8_t> bytes(std::size_t(m_count) * 32);
  if (!ReadArray(reader, offset, m_count, 32, bytes.data())) return false;
  m_table.resize(m_count);
  for (uint16_t i = 0; i < m_count; ++i) {
    const uint8_t* e = bytes.data() + i * 32u;
    m_table[i] = {U32At(e, 0),  U32At(e, 4),  U32At(e, 8),  U32At(e, 12),
                  U32At(e, 16), U32At(e, 20), U32At(e, 24), U32At(e, 28)};
  }
  for (const ScriptTableEntry& e : m_table) {
    std::vector<uint32_t> read, watched;
    std::vector<uint16_t> called;
    if (!ReadList(reader, e.readOffset, e.readCount, read)) return false;
    m_readTags.push_back(std::move(read));
    if (!ReadList(reader, e.watchOffset, e.watchCount, watched)) return false;
    m_watchedTags.push_back(std::move(watched));
    if (!ReadList(reader, e.calledOffset, e.calledCount, called)) return false;
    m_calledScripts.push_back(std::move(called));
  }
  report.Disarm();
  return true;
}

uint16_t ScriptManager::GetScriptIndex(uint16_t externalId) const {
  auto it = m_externIds.find(externalId);
  return it == m_externIds.end() ? kNoScript : it->second;
}

uint16_t ScriptManager::GetKeyScriptIndex(uint16_t key) const {
  auto it = m_keyScripts.find(key);
  return it == m_keyScripts.end() ? kNoScript : it->second;
}

// The pointer leads into m_bindings and holds until the next Deserialize(). Null means an unknown
// key; a known key without parameters gives an empty list.
const std::vector<ScriptParameterBinding>* ScriptManager::GetBindings(uint16_t key) const {
  auto it = m_keyPositions.find(key);
  return it == m_keyPositions.end() ? nullptr : &m_bindings[it->second];
}

// Opens the project file on each call to look up the text id, so it is not cheap. An index beyond
// the count asks for text 0xFFFFFFFF. If the file cannot be read, the name is empty and the file
// error is posted.
std::string ScriptManager::GetScriptName(uint16_t index) const {
  ScriptLoadErrorReport report(m_environment, ScriptLoadErrorReport::kFileNotRead);
  std::ifstream file(m_environment.GetProjectFilePath(), std::ios::binary);
  if (!file) return std::string();
  uint32_t textId = 0xFFFFFFFF;
  if (index < m_count) {
    uint8_t bytes[4];
    file.seekg(std::streamoff(m_nameTableOffset) + 4 * std::streamoff(index));
    if (!file.read(reinterpret_cast<char*>(bytes), 4)) return std::string();
    textId = U32At(bytes, 0);
  }
  report.Disarm();
  std::string name = m_environment.GetText(textId);
  // Spaces are cut at both ends and ASCII letters raised: "  start pump " becomes "START PUMP".
  // Other bytes, such as those of multi-byte UTF-8 characters, stay as they are. A name of spaces
  // alone becomes empty.
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return name;
}

// index must lie within m_table; it is not checked here. Null means the file could not be opened.
std::unique_ptr<ScriptContext> ScriptManager::MakeContext(uint16_t index) const {
  std::ifstream file(m_environment.GetProjectFilePath(), std::ios::binary);
  if (!file) return nullptr;
  const ScriptTableEntry& e = m_table[index];
  // A length beyond the file's end is read as far as the file goes: the
  // interpreter stops where the code ends.
  file.seekg(0, std::ios::end);
  const uint64_t size = uint64_t(std::max<std::streamoff>(0, file.tellg()));
  // In a file of 1000 bytes, an offset of 900 with a length of 200 reads 100 bytes. An offset at
  // or past the end gives empty code; the comparison keeps the unsigned subtraction from wrapping.
  const uint64_t available = e.codeOffset < size ? size - e.codeOffset : 0;
  std::vector<uint8_t> code(std::size_t(std::min<uint64_t>(e.codeLength, available)), 0);
  file.seekg(std::streamoff(e.codeOffset));
  file.read(reinterpret_cast<char*>(code.data()), std::streamsize(code.size()));
  return std::unique_ptr<ScriptContext>(new ScriptContext(const_cast<ScriptManager&>(*this), index, std::move(code)));
}

// Returns false so that a caller can report and refuse in one statement. The refused run has not
// entered, so the depth shown counts the runs already active.
bool ScriptManager::ReportTooDeep(uint16_t index) {
  SystemMessage::ScriptError(GetScriptName(index) + " (Nesting < ?? > - Depth: " + std::to_string(m_depth) + ")",
                             SystemMessage::ActionContinue);
  return false;
}

bool ScriptManager::RunEventScript(uint16_t index, bool nested) {
  if (index >= m_count) return false;
  // A call at depth 31 still enters and raises the depth to 32; a call from inside that run is
  // refused.
  if (m_depth >= kMaxDepth) return ReportTooDeep(index);
  const bool timing = KPN::Utility::IsLogEnabled(kq::Logger::Log::Test, "Scripts");
  // The name costs a file read, so it is fetched only while timing is logged.
  const std::string name = timing ? GetScriptName(index) : std::string();
  if (timing) {
    KPN_LOG(kq::Logger::Log::Test, "Scripts") << "[MTSTART]: Script_RunEventScript_" << name << "\n";
  }
  bool result = false;
  {
    ScriptInvocation invocation(*this);
    ScriptLoadErrorReport report(m_environment, ScriptLoadErrorReport::kFileNotRead);
    {
      // Tests the file before PrepareScript(), so an unreadable project file causes no tag reads.
      std::ifstream probe(m_environment.GetProjectFilePath(), std::ios::binary);
      if (!probe) return false;
    }
    if (!PrepareScript(index)) return false;
    std::unique_ptr<ScriptContext> context = MakeContext(index);
    if (!context) return false;
    // From here on a false result comes from the run itself and must not be reported as an
    // unreadable file.
    report.Disarm();
    result = Execute(*context, nested);
  }
  if (timing) {
    KPN_LOG(kq::Logger::Log::Test, "Scripts") << "[MTSTOP]: Script_RunEventScript_" << name << "\n";
  }
  return result;
}

bool ScriptManager::PrepareScript(uint16_t index) {
  // In a file run this check comes before MakeContext() indexes the table, which has at least as
  // many entries as m_readTags.
  if (index >= m_readTags.size()) {
    ScriptLoadErrorReport report(m_environment, ScriptLoadErrorReport::kFileNotRead);
    return false;
  }
  if (m_readTags[index].empty()) return true;
  bool keyScript = false;
  for (const ScriptCallKey& k : m_keys) keyScript = keyScript || k.script == index;
  // For an outermost run, RunKeyScript() has queued the arguments in frame 0, the same frame the
  // run then uses. Clearing it would drop them from the data Execute() restricts, so a script that
  // has a call key keeps the frame's content.
  if (!keyScript) ClearCurrentFrame();
  QueueAndReadTags(m_readTags[index]);
  return true;
}

// Ids without a value are skipped. A tag that an enclosing run has touched is not read again, so a
// value that run has set is not replaced.
void ScriptManager::QueueAndReadTags(const std::vector<uint32_t>& ids) {
  for (uint32_t id : ids) {
    Value* value = m_values.GetValue(id);
    if (value && !IsTagReadByOuterRun(*value)) QueueTag(*value, true);
  }
  ReadQueuedTags();
}

// Searches the frames of the enclosing runs and leaves out the run's own at m_depth - 1: at depth
// 3 these are frames 0 and 1, at depth 1 none. The form f + 2 <= m_depth avoids a subtraction on
// an unsigned depth.
bool ScriptManager::IsTagReadByOuterRun(const Value& value) const {
  const uint8_t c = value.GetCommunicationIndex();
  if (c >= ScriptFrame::kCommunications || m_depth < 2) return false;
  const DataModel::DataAbs* data = value.GetData();
  for (unsigned f = 0; f + 2 <= m_depth; ++f) {
    const auto& touched = m_frames[f].touched[c];
    if (std::find(touched.begin(), touched.end(), data) != touched.end()) return true;
  }
  return false;
}

// Both lists hold a data object once, so two values sharing one cause a single read. touched
// outlives that read, because Execute() and the check for outer runs need it; toRead lasts until
// ReadQueuedTags() takes it.
void ScriptManager::QueueTag(Value& value, bool read) {
  const uint8_t c = value.GetCommunicationIndex();
  // Internal tags belong to no communication; indices a project cannot
  // have (8 to 254) are refused as well.
  if (c >= ScriptFrame::kCommunications || !value.GetData()) return;
  auto& touched = m_current->touched[c];
  if (std::find(touched.begin(), touched.end(), value.GetData()) == touched.end()) touched.push_back(value.GetData());
  if (read) {
    auto& toRead = m_current->toRead[c];
    if (std::find(toRead.begin(), toRead.end(), value.GetData()) == toRead.end()) toRead.push_back(value.GetData());
  }
}

void ScriptManager::ReadQueuedTags() {
  const unsigned n = std::min<unsigned>(m_access.GetCommunicationCount(), ScriptFrame::kCommunications);
  for (unsigned c = 0; c < n; ++c) {
    auto& toRead = m_current->toRead[c];
    if (toRead.empty()) continue;
    // The queue is copied and emptied before the read, so an exception from ReadSync() does not
    // leave these tags queued for a later run.
    const kq::Core::DataList list(toRead.begin(), toRead.end());
    toRead.clear();
    KPN_LOG(kq::Logger::Log::Debug, "Scripts")
        << "Reading " << list.size() << " tag(s) of communication " << c << " before a script run\n";
    // A run inside another's block reads what the PLC holds, also of a
    // tag the outer run set.
    for (DataModel::DataAbs* data : list) DataModel::StoreHold::Release(*data);
    m_access.ReadSync(c, list);
  }
}

void ScriptManager::ClearCurrentFrame() {
  if (!m_current) return;
  for (unsigned c = 0; c < ScriptFrame::kCommunications; ++c) {
    m_current->touched[c].clear();
    m_current->toRead[c].clear();
  }
}

// The touched data is collected up front, since scripts started by this one move m_current. A
// nested run opens no block and stays within its caller's. Otherwise the block is built after the
// guard and so ends first, while access is still restricted.
bool ScriptManager::Execute(ScriptContext& context, bool nested) {
  std::vector<DataModel::DataAbs*> touched;
  for (const auto& list : m_current->touched) touched.insert(touched.end(), list.begin(), list.end());
  RestrictedAccess guard(std::move(touched));
  if (nested) return context.Run();
  ScriptBlock block(m_access);
  return context.Run();
}

// A loaded script runs here without pre-read, guard or block of its own, so it depends on what the
// calling run has set up. It still counts as a nesting level.
bool ScriptManager::RunScript(uint16_t index, uint16_t) {
  auto it = m_loaded.find(index);
  if (it != m_loaded.end()) {
    if (m_depth >= kMaxDepth) return ReportTooDeep(index);
    ScriptInvocation invocation(*this);
    return it->second->Run();
  }
  return RunEventScript(index, true);
}

// Appends the callers' tags, not the script's own, and keeps what out already holds. A known key
// without bindings succeeds and adds nothing.
bool ScriptManager::GetArgumentTags(uint16_t key, std::vector<uint32_t>& out) const {
  const std::vector<ScriptParameterBinding>* bindings = GetBindings(key);
  if (!bindings) return false;
  for (const ScriptParameterBinding& b : *bindings) out.push_back(b.argument);
  return true;
}

// With parameter 20, argument 7 and copyBack set, the way in assigns tag 7 to tag 20 and the way
// back assigns 20 to 7. Without copyBack the second step is skipped. A binding whose tag has no
// value is passed over and does not fail the call.
bool ScriptManager::CopyArguments(uint16_t key, bool in) {
  const std::vector<ScriptParameterBinding>* bindings = GetBindings(key);
  if (!bindings) return false;
  for (const ScriptParameterBinding& b : *bindings) {
    if (!in && !b.copyBack) continue;
    Value* parameter = m_values.GetValue(b.parameter);
    Value* argument = m_values.GetValue(b.argument);
    if (!parameter || !argument) continue;
    if (in)
      argument->AssignTo(*parameter);
    else
      parameter->AssignTo(*argument);
  }
  return true;
}

// The arguments are read first because CopyArguments() hands their present values to the script's
// parameters. An unknown key ends the call before any read, and a failed run copies nothing back.
bool ScriptManager::RunKeyScript(uint16_t key, bool nested) {
  const uint16_t index = GetKeyScriptIndex(key);
  std::vector<uint32_t> arguments;
  if (!GetArgumentTags(key, arguments)) return false;
  QueueAndReadTags(arguments);
  if (!CopyArguments(key, true)) return false;
  if (!RunEventScript(index, nested)) return false;
  return CopyArguments(key, false);
}

// The script must be loaded, as both callers check; m_loaded[index] would otherwise insert a null
// context. The data to restrict comes from the subscriptions, because this path queues no tags in
// a frame.
bool ScriptManager::RunLoadedContext(uint16_t index, uint16_t key) {
  if (m_depth >= kMaxDepth) return ReportTooDeep(index);
  std::vector<Value*> values;
  auto s = m_subscribedScripts.find(index);
  if (s != m_subscribedScripts.end()) values = s->second;
  auto k = m_subscribedKeys.find(key);
  if (key != kNoKey && k != m_subscribedKeys.end()) values.insert(values.end(), k->second.begin(), k->second.end());
  RestrictedAccess guard(DataOf(values));
  ScriptBlock block(m_access);
  ScriptInvocation invocation(*this);
  const bool result = m_loaded[index]->Run();
  // The copy back happens before the guards above are destroyed, so its results are still stored
  // within the script block.
  return key == kNoKey ? result : result && CopyArguments(key, false);
}

// An index beyond the count fails silently, while an existing script that is not loaded posts a
// script error.
bool ScriptManager::RunLoadedScript(uint16_t index) {
  if (index >= m_count) return false;
  if (!IsLoaded(index)) {
    SystemMessage::ScriptError("(Script  No. < ?? >)", SystemMessage::ActionContinue);
    return false;
  }
  return RunLoadedContext(index, kNoKey);
}

bool ScriptManager::RunLoadedKeyScript(uint16_t key) {
  const uint16_t index = GetKeyScriptIndex(key);
  if (index == kNoScript || !IsLoaded(index)) {
    SystemMessage::ScriptError("(Script  No. < ?? >)", SystemMessage::ActionContinue);
    return false;
  }
  // Copied after the load check, so a call for an unloaded script leaves its parameters unchanged.
  if (!CopyArguments(key, true)) return false;
  return RunLoadedContext(index, key);
}

// Follows the stored list of this one script, not the lists of the scripts it calls, and keeps
// duplicates. With six scripts, script 2 calling 5 and 9 gives {2, 5}.
std::vector<uint16_t> ScriptManager::WithCalled(uint16_t index) const {
  std::vector<uint16_t> out{index};
  if (index < m_calledScripts.size())
    for (uint16_t j : m_calledScripts[index])
      if (j < m_count) out.push_back(j);
  return out;
}

// Only the first load builds a context; later ones raise the count. The count rises after the
// context exists, so a failed load leaves it unchanged.
bool ScriptManager::LoadOne(uint16_t index) {
  if (!IsLoaded(index)) {
    std::unique_ptr<ScriptContext> context = MakeContext(index);
    if (!context) return false;
    m_loaded[index] = std::move(context);
  }
  ++m_loadCounts[index];
  return true;
}

// Two loads need two unloads: the count drops from 2 to 1 with the context kept, then to 0, which
// destroys it.
void ScriptManager::UnloadOne(uint16_t index) {
  if (!IsLoaded(index)) return;
  if (m_loadCounts[index] > 0) --m_loadCounts[index];
  if (m_loadCounts[index] == 0) m_loaded.erase(index);
}

// The called scripts are loaded along with the script, so RunScript() finds them in m_loaded and
// needs no file access in the middle of a run.
bool ScriptManager::LoadScript(uint16_t index) {
  if (index >= m_table.size()) return false;
  ScriptLoadErrorReport report(m_environment, ScriptLoadErrorReport::kFileNotRead);
  const std::vector<uint16_t> scripts = WithCalled(index);
  for (uint16_t j : scripts)
    if (!LoadOne(j)) return false;
  report.Disarm();
  return true;
}

bool ScriptManager::UnloadScript(uint16_t index) {
  // Walks the same list as LoadScript(), duplicates included, so the counts fall as often as they
  // rose.
  if (index < m_table.size())
    for (uint16_t j : WithCalled(index)) UnloadOne(j);
  return false;
}

// Read tags are subscribed through the tag access, while watched tags get the observer on their
// data. A null observer skips the watched tags only. The subscribed values are kept because
// RunLoadedContext() restricts their data during a run.
bool ScriptManager::SubscribeScriptTags(uint16_t index, UpdateObserver* observer) {
  if (index >= m_readTags.size() || index >= m_watchedTags.size()) return false;
  std::vector<Value*> subscribed;
  const std::vector<uint16_t> scripts = WithCalled(index);
  for (uint16_t j : scripts)
    for (uint32_t id : m_readTags[j])
      if (Value* v = m_values.GetValue(id)) {
        m_access.Subscribe(v);
        subscribed.push_back(v);
      }
  for (uint16_t j : scripts)
    for (uint32_t id : m_watchedTags[j])
      if (Value* v = m_values.GetValue(id))
        if (v->GetData() && observer) v->GetData()->AddObserver(static_cast<DataModel::ObserverAbs*>(observer));
  m_subscribedScripts[index] = std::move(subscribed);
  // Set before the notification, so the environment already sees the change when it is called.
  m_subscriptionsChanged = true;
  m_environment.OnSubscriptionsChanged();
  return true;
}

// Walks the tables again rather than the stored values, so the caller has to pair it with an
// earlier subscription and pass the same observer.
bool ScriptManager::UnsubscribeScriptTags(uint16_t index, UpdateObserver* observer) {
  if (index >= m_readTags.size() || index >= m_watchedTags.size()) return false;
  const std::vector<uint16_t> scripts = WithCalled(index);
  for (uint16_t j : scripts)
    for (uint32_t id : m_readTags[j])
      if (Value* v = m_values.GetValue(id)) m_access.Unsubscribe(v);
  for (uint16_t j : scripts)
    for (uint32_t id : m_watchedTags[j])
      if (Value* v = m_values.GetValue(id))
        if (v->GetData() && observer) v->GetData()->RemoveObserver(static_cast<DataModel::ObserverAbs*>(observer));
  m_subscribedScripts.erase(index);
  m_subscriptionsChanged = true;
  m_environment.OnSubscriptionsChanged();
  return true;
}

// kNoKey succeeds without doing anything, so an owner without a call key needs no case of its own.
// An unknown key or one without arguments gives false.
bool ScriptManager::SubscribeKeyTags(uint16_t key) {
  if (key == kNoKey) return true;
  std::vector<uint32_t> arguments;
  if (!GetArgumentTags(key, arguments) || arguments.empty()) return false;
  std::vector<Value*> subscribed;
  for (uint32_t id : arguments)
    if (Value* v = m_values.GetValue(id)) {
      m_access.Subscribe(v);
      subscribed.push_back(v);
    }
  m_subscribedKeys[key] = std::move(subscribed);
  m_subscriptionsChanged = true;
  m_environment.OnSubscriptionsChanged();
  return true;
}

bool ScriptManager::UnsubscribeKeyTags(uint16_t key) {
  if (key == kNoKey) return true;
  auto it = m_subscribedKeys.find(key);
  if (it == m_subscribedKeys.end()) return false;
  // Uses the stored values, so exactly what SubscribeKeyTags() subscribed is released, a repeated
  // argument as often as it was added.
  for (Value* v : it->second) m_access.Unsubscribe(v);
  m_subscribedKeys.erase(it);
  m_subscriptionsChanged = true;
  m_environment.OnSubscriptionsChanged();
  return true;
}
