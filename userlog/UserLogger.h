// The user action log: turns what operators and the runtime do (start and
// end, logins, recipe operations, clock changes, logged tag values, alarms,
// system messages, free texts) into records (user, kind, tab-separated
// columns) and hands them to its writer. One per process.
//
// Any thread may produce records. Fields never carry TAB, CR or LF into a
// record: they become blanks, so outside text cannot break the columns.
#pragma once

#include "project/values/ValueChangeLogAbs.h"
#include "userlog/LogWriter.h"
#include "utility/ClockTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Value;
class ValueFormatter;

namespace UL {

class EnvironmentAbs;

struct CollectedRecord {
  std::string user;
  uint8_t kind;
  std::string text;
};

class UserLogger : public ValueChangeLogAbs {
 public:
  // The display format that shows a value as a password.
  static constexpr uint8_t kPasswordFormat = 7;

  // Creates the process's logger (and installs it as the tag values' change
  // log) when none exists; false when one does.
  static bool Create(EnvironmentAbs& environment, const PrefixCreator& prefixCreator);
  static UserLogger* Instance();
  static bool Exists() { return Instance() != nullptr; }
  static void Destroy();

  // Without the project's user log setting: true and nothing else.
  bool Init();
  // Logs the end (39 when closed, else 5), writes what is pending and ends
  // the writer; a second call does nothing.
  void Stop(bool closed);
  void FlushIfDue(bool force);
  std::string GetCurrentFileName();
  bool StartLogging(bool atStartup);
  void StopLogging(bool silent);
  bool IsEnabled() const;

  void AddRecord(uint8_t kind, const std::string& text);
  void SetCollectMode(int32_t mode);
  std::size_t GetCollectedCount();
  CollectedRecord GetCollected(std::size_t index);
  void ClearCollected();
  void SetSuppression(int32_t suppression);
  int32_t GetSuppression() const;

  // Events.
  bool LogEvent(int event, const std::string& extra = std::string(), bool oneTab = false);
  void LogBootSystem();
  void LogRestartRuntime();
  void LogClearAllHistories() { LogEvent(7); }
  void LogClearHistoryInMask() { LogEvent(8); }
  void LogClearSystemHistory() { LogEvent(9); }
  void LogExecuteExternal(const std::string& program, const std::string& parameters);
  void LogSwitchSummerWinterTime() { LogEvent(11); }
  void LogChangeSystemTime(const KPN::Utility::ClockTime& before, const KPN::Utility::ClockTime& after);
  void LogLoadRecipeStart(const std::string& text) { LogEvent(13, text); }
  void LogLoadRecipeEnd(const std::string& text) { LogEvent(14, text); }
  void LogSaveRecipe(const std::string& text) { LogEvent(15, text); }
  void LogSaveRecipeAndLoad(const std::string& text) { LogEvent(16, text); }
  void LogClearRecipe(const std::string& text) { LogEvent(17, text); }
  void LogRenameRecipe(const std::string& before, const std::string& after);
  void LogCopyRecipeEntry(const std::string& text) { LogEvent(19, text); }
  void LogPasteRecipeEntry(const std::string& text) { LogEvent(20, text); }
  void LogRecipeCopyToNext(const std::string& text) { LogEvent(21, text); }
  void LogRecipeNewToNext(const std::string& text) { LogEvent(22, text); }
  void LogRecipeSaveToNext(const std::string& text) { LogEvent(23, text); }
  void LogProtectRecipe(const std::string& text) { LogEvent(24, text); }
  void LogRestoreRecipe(const std::string& text) { LogEvent(25, text); }
  void LogUserLogin(const std::string& name);
  void LogUserLogout() { LogLeave(27); }
  void LogAutoLogout() { LogLeave(28); }
  void LogChangeGroup(const std::string& name, int group);
  void LogChangePassword(const std::string& name) { LogEvent(30, name); }
  void LogDeleteUser(const std::string& name) { LogEvent(31, name); }
  void LogLockUser(const std::string& name) { LogEvent(32, name); }
  void LogUnlockUser(const std::string& name) { LogEvent(33, name); }
  void LogNewUser(const std::string& name) { LogEvent(34, name); }
  void LogCommunicationOnOff(int connection, bool on) { LogEvent(35, ConnectionText(connection, on)); }
  void LogPersistent(int connection, bool on) { LogEvent(36, ConnectionText(connection, on)); }
  void LogQuietOnOff(int connection, bool on) { LogEvent(37, ConnectionText(connection, on)); }
  void LogClientConnect(const std::string& text) { LogEvent(40, text); }
  std::string GetUser();

  // Tag values.
  bool ShouldLogTag(const Value* value);
  void LogTagChange(ValueFormatter& now, ValueFormatter& old);
  void LogStringTagChange(const Value& value, const std::string& before, const std::string& after);
  void LogTagValue(Value& value);
  void LogStringTagValue(const Value& value);

  // An alarm appended to the history: its tag's name, state character and
  // text; severity 0 error, 1 warning, 2 message.
  void LogAlarm(const std::string& tagName, char state, const std::string& text, int severity);
  void LogSystemMessage(int32_t id, const std::string& text);
  void LogText(const std::string& text);

  uint16_t GetIgnoredTagCount() const { return m_ignoredTags; }
  uint16_t GetIgnoredFunctionCount() const { return m_ignoredFunctions; }
  LogWriter* GetWriter() { return m_writer.get(); }

  bool ShouldLogValueChange(const Value& value) override { return ShouldLogTag(&value); }
  void LogValueChange(ValueFormatter& now, ValueFormatter& old) override { LogTagChange(now, old); }

 private:
  struct Event {
    std::string text;
    bool enabled;
  };

  UserLogger(EnvironmentAbs& environment, const PrefixCreator& prefixCreator);
  ~UserLogger() override;

  void FillEventTable();
  void ReadIgnoreLists();
  bool ReadIgnoreFile(const std::string& name, std::vector<std::string>& entries);
  void FlushAndWait();
  void StopWriter();
  void LogLeave(int event);
  bool FormatValue(const Value& value, ValueFormatter& formatter, std::string& unit, bool& password);
  static std::string ConnectionText(int connection, bool on);

  EnvironmentAbs& m_environment;
  PrefixCreator m_prefixCreator;
  mutable std::recursive_mutex m_lock;
  std::string m_user;
  std::unique_ptr<LogWriter> m_writer;
  uint16_t m_ignoredTags = 0;
  uint16_t m_ignoredFunctions = 0;
  bool m_stopped = false;
  bool m_initialised = false;
  int32_t m_suppression = 0;
  int32_t m_collectMode = 0;
  std::vector<CollectedRecord> m_collected;
  std::map<int, Event> m_events;
};

// Joins fields with TABs, each with its TAB, CR and LF turned into blanks.
std::string JoinFields(const std::vector<std::string>& fields);

}  // namespace UL
