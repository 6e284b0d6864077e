// The one object that knows the project's compiled scripts: reads the script
// section at load (tables, not byte code), answers lookups by index, external
// id and call key, and runs scripts from the project file or kept loaded,
// with their read tags pre-read once per communication, nested runs in
// frames of their own, and the script block sent to the communications.
#pragma once

#include "script/ScriptManagerAbs.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ScriptContext;
class ScriptEnvironmentAbs;
class ScriptTagAccess;
class Value;
class ValueStoreAbs;
namespace DataModel {
class DataAbs;
}

struct ScriptTableEntry {
  uint32_t codeLength = 0;
  uint32_t codeOffset = 0;
  uint32_t readCount = 0;
  uint32_t readOffset = 0;
  uint32_t watchCount = 0;
  uint32_t watchOffset = 0;
  uint32_t calledCount = 0;
  uint32_t calledOffset = 0;
};

struct ScriptCallKey {
  uint16_t script = 0;
  uint16_t key = 0;
};

struct ScriptParameterBinding {
  uint32_t parameter = 0;  // the script's own tag
  uint32_t argument = 0;   // the caller's tag
  uint8_t copyBack = 0;
};

// The tags one invocation depth touched and still has to read, per
// communication.
struct ScriptFrame {
  static constexpr unsigned kCommunications = 8;
  std::vector<DataModel::DataAbs*> touched[kCommunications];
  std::vector<DataModel::DataAbs*> toRead[kCommunications];
};

class ScriptManager : public ScriptManagerAbs {
 public:
  // Scripts calling scripts deeper than this are refused.
  static constexpr unsigned kMaxDepth = 32;
  // Commands one run may execute before it is stopped (a script that
  // never ends must not hold the GUI thread for good).
  static constexpr uint64_t kDefaultCommandBudget = 10000000;
  static constexpr unsigned kRegisterTextLength = 255;

  // The environment, the value store and the tag access are not owned.
  ScriptManager(ScriptEnvironmentAbs& environment, ValueStoreAbs& values, ScriptTagAccess& access);
  ~ScriptManager() override;

  bool Deserialize(KPN::DeSer::SectionReader& reader, const uint8_t* header) override;

  uint16_t GetScriptIndex(uint16_t externalId) const override;
  bool RunLoadedKeyScript(uint16_t key) override;
  bool RunLoadedScript(uint16_t index) override;
  bool RunScript(uint16_t index, uint16_t callerIndex) override;
  bool RunEventScript(uint16_t index, bool nested) override;
  bool RunKeyScript(uint16_t key, bool nested) override;
  bool IsValidScriptIndex(uint16_t index) const override { return index < m_count; }
  std::string GetScriptName(uint16_t index) const override;
  uint16_t GetKeyScriptIndex(uint16_t key) const override;

  bool LoadScript(uint16_t index) override;
  bool UnloadScript(uint16_t index) override;
  bool PrepareScript(uint16_t index) override;
  bool SubscribeScriptTags(uint16_t index, UpdateObserver* observer) override;
  bool UnsubscribeScriptTags(uint16_t index, UpdateObserver* observer) override;
  bool SubscribeKeyTags(uint16_t key) override;
  bool UnsubscribeKeyTags(uint16_t key) override;
  bool AreSubscriptionsChanged() const override { return m_subscriptionsChanged; }
  void ClearSubscriptionsChanged() override { m_subscriptionsChanged = false; }

  void SetStartupMode(bool on) override { m_startupMode = on; }
  bool IsStartupMode() const override { return m_startupMode; }
  void NoteScreenChange() override { m_screenChangedAtStartup = true; }
  bool IsScreenChangedAtStartup() const override { return m_screenChangedAtStartup; }

  uint16_t GetScriptCount() const { return m_count; }
  bool IsLoaded(uint16_t index) const { return m_loaded.count(index) != 0; }
  uint16_t GetLoadCount(uint16_t index) const { return index < m_loadCounts.size() ? m_loadCounts[index] : 0; }
  const std::vector<ScriptTableEntry>& GetTable() const { return m_table; }
  const std::vector<ScriptParameterBinding>* GetBindings(uint16_t key) const;
  unsigned GetDepth() const { return m_depth; }
  void SetCommandBudget(uint64_t budget) { m_commandBudget = budget; }
  uint64_t GetCommandBudget() const { return m_commandBudget; }

  // What the interpreter uses.
  ScriptEnvironmentAbs& GetEnvironment() const { return m_environment; }
  ValueStoreAbs& GetValues() const { return m_values; }
  ScriptTagAccess& GetTagAccess() const { return m_access; }
  // Constant registers: bank 0 or 1, kind 0 unsigned, 1 signed, 2 double, 3 text.
  Value& GetRegister(unsigned bank, unsigned kind) const { return *m_registers[bank & 1][kind & 3]; }
  bool IsGatePassed() const { return m_gatePassed; }
  void SetGatePassed() { m_gatePassed = true; }

 private:
  friend class ScriptInvocation;

  bool ReadScriptTable(KPN::DeSer::SectionReader& reader, uint32_t offset);
  bool Execute(ScriptContext& context, bool nested);
  void QueueAndReadTags(const std::vector<uint32_t>& ids);
  bool IsTagReadByOuterRun(const Value& value) const;
  void QueueTag(Value& value, bool read);
  void ReadQueuedTags();
  void ClearCurrentFrame();
  bool CopyArguments(uint16_t key, bool in);
  bool GetArgumentTags(uint16_t key, std::vector<uint32_t>& out) const;
  bool ReportTooDeep(uint16_t index);
  std::unique_ptr<ScriptContext> MakeContext(uint16_t index) const;
  bool LoadOne(uint16_t index);
  void UnloadOne(uint16_t index);
  // The script and its called scripts (called indices beyond the count skipped).
  std::vector<uint16_t> WithCalled(uint16_t index) const;
  bool RunLoadedContext(uint16_t index, uint16_t key);

  ScriptEnvironmentAbs& m_environment;
  ValueStoreAbs& m_values;
  ScriptTagAccess& m_access;

  uint16_t m_count = 0;
  uint32_t m_nameTableOffset = 0;
  uint16_t m_keyCount = 0;
  uint32_t m_keyOffset = 0;
  std::vector<ScriptTableEntry> m_table;
  std::vector<std::vector<uint32_t>> m_readTags, m_watchedTags;
  std::vector<std::vector<uint16_t>> m_calledScripts;
  std::vector<uint16_t> m_loadCounts;
  std::map<uint16_t, uint16_t> m_externIds;
  std::vector<ScriptCallKey> m_keys;
  std::vector<std::vector<ScriptParameterBinding>> m_bindings;
  std::unordered_map<uint16_t, std::size_t> m_keyPositions;
  std::unordered_map<uint16_t, uint16_t> m_keyScripts;

  std::unordered_map<uint16_t, std::unique_ptr<ScriptContext>> m_loaded;
  std::unordered_map<uint16_t, std::vector<Value*>> m_subscribedScripts;
  std::unordered_map<uint16_t, std::vector<Value*>> m_subscribedKeys;
  std::deque<ScriptFrame> m_frames;
  ScriptFrame* m_current = nullptr;
  unsigned m_depth = 0;
  bool m_subscriptionsChanged = false;
  bool m_startupMode = false;
  bool m_screenChangedAtStartup = false;
  bool m_gatePassed = false;
  uint64_t m_commandBudget = kDefaultCommandBudget;
  std::unique_ptr<Value> m_registers[2][4];
};
