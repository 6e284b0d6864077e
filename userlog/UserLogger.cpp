/*
 * Builds the text of each log record and passes it through AddRecord, which stamps the current
 * user on it and sends it to the writer, to a collecting list or nowhere. Init must run first: it
 * starts the writer, fills the event table, applies the ignore lists and then switches logging on
 * if the environment asks for it. Numbered events go through LogEvent, while tag values, alarms,
 * system messages and free texts build their own columns. The recursive lock guards the writer
 * pointer, the user name, the collect mode with its list and the suppression value. At the end,
 * pending records have to be flushed before the writer is taken down, since a stopped writer takes
 * no more.
 */
#include "userlog/UserLogger.h"

#include "project/format/ValueFormatter.h"
#include "project/values/Value.h"
#include "sysmsg/SettingsTable.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/EnvironmentAbs.h"
#include "userlog/LogClock.h"
#include "utility/ClockTime.h"
#include "utility/FileStream.h"
#include "utility/StringFunctions.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace UL {

namespace {

std::atomic<UserLogger*> instance{nullptr};

// Must equal the number of entries in kEventTexts, gaps included.
constexpr int kEventCount = 41;
// LogEvent records events below this number as KindFunction and the rest, 39 and 40, as KindInfo.
constexpr int kFirstNonFunctionEvent = 38;
constexpr std::size_t kMaxIgnoreEntries = 1000;

// The index is the event number that callers pass as a literal, so an entry inserted or moved
// would give later events the wrong text. The texts are also what ignorefunc.txt is matched
// against, angle brackets included: a line "<copy recipe entry>" switches off event 19.
const char* const kEventTexts[kEventCount] = {
    "",
    "<Start Logging at Startup>",
    "<Start Logging>",
    "<Stop Logging>",
    "<Boot System>",
    "<Shut Down>",
    "<Restart Runtime>",
    "<Clear All Histories>",
    "<Clear History in Mask>",
    "<Clear System History>",
    "<Execute external>",
    "<Switch Summer/Winter Time>",
    "<Change System Time>",
    "<Load Recipe Start>",
    "<Load Recipe End>",
    "<Save Recipe>",
    "<Save Recipe and Load>",
    "<Clear Recipe>",
    "<Rename Recipe>",
    "<Copy Recipe Entry>",
    "<Paste Recipe Entry>",
    "<Recipe Copy to Next>",
    "<Recipe New to Next>",
    "<Recipe Save to Next>",
    "<Protect Recipe>",
    "<Restore Recipe>",
    "<User Login>",
    "<User Logout>",
    "<Auto Logout>",
    "<Change Group>",
    "<Change Password>",
    "<Delete User>",
    "<Lock User>",
    "<Unlock User>",
    "<New User>",
    "<Communication On/Off on Connection>",
    "<Persistent on Connection>",
    "<Quiet On/Off on Connection>",
    nullptr,  // 38 is no event
    "<Runtime Closed>",
    "<Client connect>",
};

// Replaces one character by one blank, so the length stays the same and a CR LF pair becomes two
// blanks.
std::string Field(const std::string& text) {
  std::string field = text;
  for (char& c : field)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return field;
}

}  // namespace

// An empty field still gets its TAB, which keeps later columns in place: "T1", "" and "5" give T1,
// TAB, TAB, 5.
std::string JoinFields(const std::vector<std::string>& fields) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) text += '\t';
    text += Field(fields[i]);
  }
  return text;
}

bool UserLogger::Create(EnvironmentAbs& environment, const PrefixCreator& prefixCreator) {
  if (instance.load()) return false;
  UserLogger* logger = new UserLogger(environment, prefixCreator);
  instance.store(logger);
  // Installed only after the instance is stored and fully constructed, because value changes may
  // arrive from here on.
  ValueChangeLogAbs::Install(logger);
  return true;
}

UserLogger* UserLogger::Instance() { return instance.load(); }

void UserLogger::Destroy() {
  // The exchange hands the pointer to one caller only, so a second Destroy finds null and returns.
  UserLogger* logger = instance.exchange(nullptr);
  if (!logger) return;
  // Taken out before the delete, so that no value change is sent to a destroyed logger. A
  // different log installed in the meantime is left alone.
  if (ValueChangeLogAbs::Installed() == logger) ValueChangeLogAbs::Install(nullptr);
  delete logger;
}

UserLogger::UserLogger(EnvironmentAbs& environment, const PrefixCreator& prefixCreator)
    : m_environment(environment), m_prefixCreator(prefixCreator) {
  m_collected.reserve(10);
}

// Ends the writer without a closing record or a wait for pending ones; Stop does both.
UserLogger::~UserLogger() { StopWriter(); }

bool UserLogger::Init() {
  // Without a writer IsEnabled stays false, so the logging methods that ask it return early.
  if (!m_environment.IsUserLogConfigured()) return true;
  std::unique_ptr<LogWriter> writer(new LogWriter(m_environment));
  writer->Start();
  writer->Configure(m_environment.GetUserLogDirectoryText(), m_prefixCreator);
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Published under the lock only once it is started and configured, so other threads see either
    // no writer or a configured one.
    m_writer = std::move(writer);
  }
  // The table has to be filled before the ignore lists are read, since these switch off entries in
  // it. StartLogging in turn needs m_initialised set and the ignore counts ready for its text.
  FillEventTable();
  ReadIgnoreLists();
  m_initialised = true;
  if (m_environment.GetUserLoggerActive())
    StartLogging(true);
  else
    StopLogging(true);
  return true;
}

void UserLogger::FillEventTable() {
  m_events.clear();
  // Gaps are left out of the map, so LogEvent(38) finds nothing and returns false.
  for (int i = 0; i < kEventCount; ++i)
    if (kEventTexts[i]) m_events[i] = Event{kEventTexts[i], true};
}

// Gives the file's distinct lines in lower case. If the file cannot be opened, entries stays as it
// was, which for the caller means nothing is ignored.
bool UserLogger::ReadIgnoreFile(const std::string& name, std::vector<std::string>& entries) {
  KPN::Utility::FileStream file;
  if (!file.Open(m_environment.GetProjectDirectory() + "data/" + name, KPN::Utility::FileStream::ModeRead))
    return false;
  std::set<std::string> seen;
  std::string line;
  while (file.ReadLine(line)) {
    seen.insert(KPN::Utility::ToLower(line));
    // Counts distinct entries, so repeated lines, or lines differing only in case, do not use up
    // the limit. Reading ends here, but the entries gathered so far still apply.
    if (seen.size() > kMaxIgnoreEntries) {
      SystemMessage::Error("Too many ignore entries", SystemMessage::ActionContinue);
      break;
    }
  }
  entries.assign(seen.begin(), seen.end());
  return true;
}

void UserLogger::ReadIgnoreLists() {
  std::vector<std::string> functions, tags;
  ReadIgnoreFile("ignorefunc.txt", functions);
  ReadIgnoreFile("ignoretag.txt", tags);
  const std::set<std::string> functionSet(functions.begin(), functions.end());
  const std::set<std::string> tagSet(tags.begin(), tags.end());

  m_ignoredTags = 0;
  if (!tagSet.empty())
    for (std::size_t i = 0; i < m_environment.GetTagCount(); ++i) {
      Value* value = m_environment.GetTagValue(i);
      // Tags that are not logged anyway are passed over, so the count covers only tags that the
      // list really switched off.
      if (!value || !value->HasFlag(Value::FlagUserLogged)) continue;
      if (tagSet.count(KPN::Utility::ToLower(m_environment.GetTagName(*value)))) {
        value->SetUserLogged(false);
        ++m_ignoredTags;
      }
    }
  m_ignoredFunctions = 0;
  for (auto& event : m_events)
    if (functionSet.count(KPN::Utility::ToLower(event.second.text))) {
      event.second.enabled = false;
      ++m_ignoredFunctions;
    }
}

bool UserLogger::IsEnabled() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_writer && m_writer->IsActive() && m_initialised;
}

void UserLogger::AddRecord(uint8_t kind, const std::string& text) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Mode 0 writes, mode 1 collects in memory, and with any other mode the record is dropped. The
  // user name is cleaned here because it comes from outside like the other fields.
  if (m_collectMode == 0) {
    if (m_writer) m_writer->Add(Field(m_user), kind, text);
  } else if (m_collectMode == 1) {
    m_collected.push_back(CollectedRecord{Field(m_user), kind, text});
  }
}

void UserLogger::SetCollectMode(int32_t mode) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_collectMode = mode;
}

std::size_t UserLogger::GetCollectedCount() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_collected.size();
}

CollectedRecord UserLogger::GetCollected(std::size_t index) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // An index past the end throws std::out_of_range. The copy stays valid when the list later grows
  // or is cleared.
  return m_collected.at(index);
}

void UserLogger::ClearCollected() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_collected.clear();
}

void UserLogger::SetSuppression(int32_t suppression) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_suppression = suppression;
}

int32_t UserLogger::GetSuppression() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_suppression;
}

std::string UserLogger::GetUser() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_user;
}

void UserLogger::FlushIfDue(bool force) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // force skips the active and due checks, so records still pending after logging was switched off
  // can be written too.
  if (m_writer && m_initialised && (force || (m_writer->IsActive() && m_writer->IsFlushDue())))
    m_writer->RequestFlush();
}

std::string UserLogger::GetCurrentFileName() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_writer ? m_writer->GetCurrentFileName() : std::string();
}

// Does nothing and returns true when logging already runs or cannot run yet. An invalid directory
// stops a start by request, which reports it, but not the start at startup.
bool UserLogger::StartLogging(bool atStartup) {
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_writer || m_writer->IsActive() || !m_initialised) return true;
    if (m_writer->IsDirectoryInvalid() && !atStartup) {
      m_writer->ReportInvalidPath();
      return false;
    }
    // Has to come before the start record, because the writer ignores Add while inactive.
    m_writer->SetActive(true);
  }
  m_environment.SetUserLogStatus(true);
  m_environment.SetUserLoggerActive(true);
  const auto event = m_events.find(atStartup ? 1 : 2);
  if (event == m_events.end() || !event->second.enabled) return false;
  std::string text = event->second.text;
  // Appends the counts that are not zero in one pair of brackets. With 3 tags and 2 functions the
  // text ends in " (3 tag(s) ignored by ignoretag.txt, 2 function(s) ignored by ignorefunc.txt)";
  // with no tags, the function part opens the bracket itself.
  if (m_ignoredTags || m_ignoredFunctions) {
    if (m_ignoredTags) text += " (" + std::to_string(m_ignoredTags) + " tag(s) ignored by ignoretag.txt";
    if (m_ignoredFunctions)
      text += std::string(m_ignoredTags ? ", " : " (") + std::to_string(m_ignoredFunctions) +
              " function(s) ignored by ignorefunc.txt";
    text += ")";
  }
  AddRecord(KindInfo, text);
  return true;
}

void UserLogger::StopLogging(bool silent) {
  if (!IsEnabled()) return;
  // The stop record must be added while the writer is still active, or it would be ignored.
  if (!silent) {
    const auto event = m_events.find(3);
    if (event != m_events.end() && event->second.enabled) AddRecord(KindInfo, event->second.text);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_writer->RequestFlush();
  }
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_writer->SetActive(false);
  }
  m_environment.SetUserLogStatus(false);
  m_environment.SetUserLoggerActive(false);
}

// Returns true when logging is off and false only for an unknown or disabled event, so true does
// not prove that a record was made.
bool UserLogger::LogEvent(int event, const std::string& extra, bool oneTab) {
  if (!IsEnabled()) return true;
  const auto found = m_events.find(event);
  if (found == m_events.end() || !found->second.enabled) return false;
  std::string text = found->second.text;
  // By default extra goes into the third column, behind an empty second one: event 26 with "anna"
  // gives "<User Login>", TAB, TAB, "anna". With oneTab, extra already holds several columns
  // joined by TABs and starts in the second. It is then not cleaned, as that would remove its
  // separators, so the caller must build it with JoinFields.
  if (!extra.empty()) text += (oneTab ? "\t" : "\t\t") + (oneTab ? extra : Field(extra));
  AddRecord(event < kFirstNonFunctionEvent ? KindFunction : KindInfo, text);
  return true;
}

void UserLogger::FlushAndWait() {
  // The raw pointer lets the wait run without the lock, so that other threads can go on adding
  // records meanwhile.
  LogWriter* writer;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_writer || !m_initialised) return;
    writer = m_writer.get();
    writer->RequestFlush();
  }
  // Only the GUI thread ends the writer, and it is the one waiting here.
  // Records added while an earlier write was running need a write of their
  // own, or they would be lost when the writer ends.
  const auto start = std::chrono::steady_clock::now();
  // Ends once no write is pending and the list is empty, or after 10 seconds, so a write that does
  // not finish cannot hold up the caller for ever.
  while ((writer->IsFlushPending() || writer->PendingCount() != 0) &&
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(10000)) {
    if (!writer->IsFlushPending()) writer->RequestFlush();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void UserLogger::StopWriter() {
  std::unique_ptr<LogWriter> writer;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Once swapped out, the writer can no longer be reached by AddRecord, which then drops
    // records. Stop runs outside the lock so that producers do not wait for the thread to end. A
    // second call finds null and does nothing.
    writer.swap(m_writer);
  }
  if (writer) writer->Stop();
}

void UserLogger::Stop(bool closed) {
  if (m_stopped) return;
  if (IsEnabled()) {
    LogEvent(closed ? 39 : 5);
    // Needed before StopWriter, which does not wait for pending records.
    FlushAndWait();
    m_stopped = true;
  }
  StopWriter();
}

void UserLogger::LogBootSystem() {
  LogEvent(4);
  FlushAndWait();
}

// Ends the writer as well, unlike LogBootSystem, so nothing is logged after this record.
void UserLogger::LogRestartRuntime() {
  LogEvent(6);
  FlushAndWait();
  StopWriter();
}

void UserLogger::LogExecuteExternal(const std::string& program, const std::string& parameters) {
  LogEvent(10, parameters.empty() ? program : program + " " + parameters);
}

void UserLogger::LogChangeSystemTime(const KPN::Utility::ClockTime& before, const KPN::Utility::ClockTime& after) {
  const uint32_t from = ToLinearSeconds(before), to = ToLinearSeconds(after);
  // Compared in whole linear seconds, so setting the same time again leaves no record.
  if (from == to) return;
  // IsEnabled is asked again because LogEvent also returns true when logging is off. The flush
  // gets the record written without waiting for the next due one.
  if (LogEvent(12, JoinFields({FormatLinear(from), FormatLinear(to)}), true) && IsEnabled()) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_writer) m_writer->RequestFlush();
  }
}

void UserLogger::LogRenameRecipe(const std::string& before, const std::string& after) {
  // The old name lands in the second column and the new one in the third, like the before and
  // after values of a tag change.
  LogEvent(18, JoinFields({before, after}), true);
}

void UserLogger::LogUserLogin(const std::string& name) {
  if (GetUser() == name) return;
  // Logged before m_user changes, so the login record carries the previous user and has the new
  // name in its text.
  LogEvent(26, name);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_user = name;
}

void UserLogger::LogLeave(int event) {
  if (GetUser().empty()) return;
  // Logged before the name is cleared, so the record still names the user who leaves. With nobody
  // logged in there is no record.
  LogEvent(event);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_user.clear();
}

void UserLogger::LogChangeGroup(const std::string& name, int group) {
  LogEvent(29, name + " (Group " + std::to_string(group) + ")");
}

std::string UserLogger::ConnectionText(int connection, bool on) {
  return " " + std::to_string(connection) + (on ? " (On)" : " (Off)");
}

// Accepts null and answers false. Only suppression value 1 blocks tags; other values have no
// effect here.
bool UserLogger::ShouldLogTag(const Value* value) {
  return value && IsEnabled() && value->HasFlag(Value::FlagUserLogged) && GetSuppression() != 1 &&
         !value->IsSystemValue() && !value->IsInternal();
}

// Sets the formatter up with the value's display format and returns its unit text; password tells
// the caller to mask the result.
bool UserLogger::FormatValue(const Value& value, ValueFormatter& formatter, std::string& unit, bool& password) {
  uint16_t conversion = ValueFormatter::NoConversion;
  uint8_t numberFormat = 0;
  m_environment.GetDisplayFormat(value, conversion, numberFormat);
  password = numberFormat == kPasswordFormat;
  // A password is formatted as a plain number and then masked.
  formatter.SetConversion(m_environment.GetConversionTable(), conversion, password ? 0 : numberFormat);
  formatter.GetConversionText(unit);
  return true;
}

// Both formatters get the display settings of the current value, so before and after are shown
// alike; the unit is taken once. Whether the tag should be logged is not checked here but answered
// by ShouldLogTag.
void UserLogger::LogTagChange(ValueFormatter& now, ValueFormatter& old) {
  const Value* value = now.GetValue();
  if (!value) return;
  std::string unit, ignored;
  bool password = false;
  FormatValue(*value, now, unit, password);
  FormatValue(*value, old, ignored, password);
  std::string after = now.GetText(), before = old.GetText();
  if (password) {
    // Whatever its type, a value shown as a password is never written out.
    after = KPN::Utility::MaskText(after);
    before = KPN::Utility::MaskText(before);
  }
  AddRecord(KindTagChange, JoinFields({m_environment.GetTagName(*value), before, after, unit}));
}

// Checks ShouldLogTag itself, unlike LogTagChange, and skips unchanged texts. Strings have no unit
// column.
void UserLogger::LogStringTagChange(const Value& value, const std::string& before, const std::string& after) {
  if (!ShouldLogTag(&value) || before == after) return;
  uint16_t conversion = ValueFormatter::NoConversion;
  uint8_t numberFormat = 0;
  const bool found = m_environment.GetDisplayFormat(value, conversion, numberFormat);
  const bool password = found && numberFormat == kPasswordFormat;
  AddRecord(KindTagChange,
            JoinFields({m_environment.GetTagName(value), password ? KPN::Utility::MaskText(before) : before,
                        password ? KPN::Utility::MaskText(after) : after}));
}

void UserLogger::LogTagValue(Value& value) {
  if (!IsEnabled()) return;
  ValueFormatter formatter(&value, 0, nullptr, ValueFormatter::NoConversion, 0);
  std::string unit;
  bool password = false;
  FormatValue(value, formatter, unit, password);
  std::string text = formatter.GetText();
  if (password) text = KPN::Utility::MaskText(text);
  // The empty second column stands where a change has its old value, so the value and unit line up
  // with those of LogTagChange.
  AddRecord(KindTagLog, JoinFields({m_environment.GetTagName(value), "", text, unit}));
}

void UserLogger::LogStringTagValue(const Value& value) {
  if (!IsEnabled() || !value.IsString()) return;
  uint16_t conversion = ValueFormatter::NoConversion;
  uint8_t numberFormat = 0;
  const bool password =
      m_environment.GetDisplayFormat(value, conversion, numberFormat) && numberFormat == kPasswordFormat;
  const std::string text = value.ToString();
  AddRecord(KindTagLog,
            JoinFields({m_environment.GetTagName(value), "", password ? KPN::Utility::MaskText(text) : text}));
}

void UserLogger::LogAlarm(const std::string& tagName, char state, const std::string& text, int severity) {
  if (!IsEnabled()) return;
  // Any severity other than 0 or 1 counts as a message.
  const uint8_t kind = severity == 0 ? KindErrorLog : severity == 1 ? KindWarningLog : KindMessageLog;
  AddRecord(kind, JoinFields({tagName, "", std::string(1, state), text}));
}

void UserLogger::LogSystemMessage(int32_t id, const std::string& text) {
  if (!IsEnabled() || !m_environment.IsUserLogSystemMessages()) return;
  const SystemMessage::SettingsTable* settings = m_environment.GetMessageSettingsTable();
  const SystemMessage::SettingsTable::Record* record = settings ? settings->Find(id) : nullptr;
  // Here severity 2 means error, unlike in LogAlarm, where 0 does. An id without settings, or a
  // missing table, gives a plain message.
  AddRecord(record && record->severity == 2 ? KindErrorLog : KindMessageLog, Field(text));
}

void UserLogger::LogText(const std::string& text) {
  if (!IsEnabled()) return;
  // The three trailing TABs leave empty columns, so the line has four like a tag change with its
  // unit.
  AddRecord(KindInfo, "<" + Field(text) + ">\t\t\t");
}

}  // namespace UL
