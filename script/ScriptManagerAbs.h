// What runs the project's compiled scripts, as events, special functions,
// screens and buttons see it: run a script by index, by external id (through
// GetScriptIndex) or by call key, from the project file or kept loaded.
// ScriptManagerNull answers "no script" for a process that runs none.
#pragma once

#include <cstdint>
#include <string>

class UpdateObserver;
namespace KPN {
namespace DeSer {
class SectionReader;
}
}  // namespace KPN

class ScriptManagerAbs {
 public:
  static constexpr uint16_t kNoScript = 0xFFFF;
  static constexpr uint16_t kNoKey = 0xFFFF;

  virtual ~ScriptManagerAbs() = default;

  // Reads the script section of the project file (header as loaded);
  // false stops the project load.
  virtual bool Deserialize(KPN::DeSer::SectionReader&, const uint8_t* /*header*/) { return true; }
  // The process's script manager: a ScriptManagerNull until one is
  // installed. Install does not take ownership; null installs the null one.
  static ScriptManagerAbs& Installed();
  static void Install(ScriptManagerAbs* manager);
  // A manager other than the null one is installed.
  static bool HasInstalled();

  // Script index of an external id, kNoScript when unknown.
  virtual uint16_t GetScriptIndex(uint16_t externalId) const = 0;
  // Runs of a loaded script (no file access, no pre-read).
  virtual bool RunLoadedKeyScript(uint16_t key) = 0;
  virtual bool RunLoadedScript(uint16_t index) = 0;
  // A loaded script directly, otherwise a nested run from the file.
  virtual bool RunScript(uint16_t index, uint16_t callerIndex) = 0;
  // A run from the project file; nested runs share the caller's script block.
  virtual bool RunEventScript(uint16_t index, bool nested) = 0;
  // A run from the file with the call key's arguments copied in and back.
  virtual bool RunKeyScript(uint16_t key, bool nested) = 0;
  virtual bool IsValidScriptIndex(uint16_t index) const = 0;

  virtual std::string GetScriptName(uint16_t index) const = 0;
  // Script index of a call key, kNoScript when unknown.
  virtual uint16_t GetKeyScriptIndex(uint16_t key) const = 0;

  // Activation by an owner that runs the script often (an event's trigger).
  virtual bool LoadScript(uint16_t index) = 0;
  virtual bool UnloadScript(uint16_t index) = 0;
  virtual bool PrepareScript(uint16_t index) = 0;
  virtual bool SubscribeScriptTags(uint16_t index, UpdateObserver* observer) = 0;
  virtual bool UnsubscribeScriptTags(uint16_t index, UpdateObserver* observer) = 0;
  virtual bool SubscribeKeyTags(uint16_t key) = 0;
  virtual bool UnsubscribeKeyTags(uint16_t key) = 0;
  // Set by every (un)subscription; the event cycle commits and clears it.
  virtual bool AreSubscriptionsChanged() const = 0;
  virtual void ClearSubscriptionsChanged() = 0;

  // Start-up: a script that changes the screen while the start-up events
  // run keeps the boot from switching to the start screen.
  virtual void SetStartupMode(bool on) = 0;
  virtual bool IsStartupMode() const = 0;
  virtual void NoteScreenChange() = 0;
  virtual bool IsScreenChangedAtStartup() const = 0;
};

class ScriptManagerNull : public ScriptManagerAbs {
 public:
  uint16_t GetScriptIndex(uint16_t) const override { return kNoScript; }
  bool RunLoadedKeyScript(uint16_t) override { return false; }
  bool RunLoadedScript(uint16_t) override { return false; }
  bool RunScript(uint16_t, uint16_t) override { return false; }
  bool RunEventScript(uint16_t, bool) override { return false; }
  bool RunKeyScript(uint16_t, bool) override { return false; }
  bool IsValidScriptIndex(uint16_t) const override { return false; }
  std::string GetScriptName(uint16_t) const override { return std::string(); }
  uint16_t GetKeyScriptIndex(uint16_t) const override { return kNoScript; }
  bool LoadScript(uint16_t) override { return false; }
  bool UnloadScript(uint16_t) override { return false; }
  bool PrepareScript(uint16_t) override { return false; }
  bool SubscribeScriptTags(uint16_t, UpdateObserver*) override { return false; }
  bool UnsubscribeScriptTags(uint16_t, UpdateObserver*) override { return false; }
  bool SubscribeKeyTags(uint16_t key) override { return key == kNoKey; }
  bool UnsubscribeKeyTags(uint16_t key) override { return key == kNoKey; }
  bool AreSubscriptionsChanged() const override { return false; }
  void ClearSubscriptionsChanged() override {}
  void SetStartupMode(bool on) override { m_startup = on; }
  bool IsStartupMode() const override { return m_startup; }
  void NoteScreenChange() override {}
  bool IsScreenChangedAtStartup() const override { return false; }

 private:
  bool m_startup = false;
};
